// Sign-in grants and tokens of the local service. A sign-in opens a session; its refresh token
// rotates on every use and a revoke ends the session with all its tokens.
import { createHash, randomBytes } from "node:crypto";

const CODE_LIFE_MS = 10 * 60_000;

export interface AuthorizationRequest {
  challenge: string;
  redirectUri: string;
  state: string;
  deviceName: string;
  platform: string;
}

interface Grant {
  challenge: string;
  redirectUri: string;
  expires: number;
  deviceName: string;
}

export interface TokenPair {
  accessToken: string;
  refreshToken: string;
  expiresIn: number;
}

const token = (bytes = 24) => randomBytes(bytes).toString("base64url");

/** base64url of SHA-256 of the verifier's characters: the S256 challenge. */
export const s256 = (verifier: string) =>
  createHash("sha256").update(verifier, "ascii").digest("base64url");

export class Sessions {
  /** Lifetime of the access tokens handed out, in seconds. */
  expiresIn: number;
  readonly #pending = new Map<string, AuthorizationRequest>();
  readonly #codes = new Map<string, Grant>();
  readonly #access = new Map<string, { session: string; expires: number }>();
  readonly #refresh = new Map<string, string>();
  readonly #devices = new Map<string, string>();
  readonly #now: () => number;

  constructor(expiresIn = 3600, now: () => number = Date.now) {
    this.expiresIn = expiresIn;
    this.#now = now;
  }

  /** Keeps an authorisation request until the person approves or refuses it; its id. */
  holdRequest(request: AuthorizationRequest): string {
    const id = token(12);
    this.#pending.set(id, request);
    return id;
  }

  /** Takes a held request out: each can be answered once. */
  takeRequest(id: string): AuthorizationRequest | undefined {
    const request = this.#pending.get(id);
    this.#pending.delete(id);
    return request;
  }

  /** A one-time code bound to the request's challenge and redirect. */
  issueCode(request: AuthorizationRequest): string {
    const code = token(18);
    this.#codes.set(code, {
      challenge: request.challenge,
      redirectUri: request.redirectUri,
      expires: this.#now() + CODE_LIFE_MS,
      deviceName: request.deviceName,
    });
    return code;
  }

  /** Trades a code for tokens when the verifier and redirect match; null otherwise. */
  exchange(
    code: string,
    verifier: string,
    redirectUri: string,
  ): TokenPair | null {
    const grant = this.#codes.get(code);
    this.#codes.delete(code); // spent even by a wrong verifier, so it cannot be guessed at
    if (!grant || grant.expires < this.#now()) return null;
    if (s256(verifier) !== grant.challenge || redirectUri !== grant.redirectUri)
      return null;
    const session = token(9);
    this.#devices.set(session, grant.deviceName);
    return this.#mint(session);
  }

  /** New tokens for a live refresh token, which is spent; null for an unknown one. */
  refresh(refreshToken: string): TokenPair | null {
    const session = this.#refresh.get(refreshToken);
    if (!session) return null;
    this.#refresh.delete(refreshToken);
    return this.#mint(session);
  }

  /** Ends the session of the refresh token with every token of it. Unknown tokens are ignored. */
  revoke(refreshToken: string): boolean {
    const session = this.#refresh.get(refreshToken);
    if (!session) return false;
    for (const [t, s] of this.#refresh)
      if (s === session) this.#refresh.delete(t);
    for (const [t, a] of this.#access)
      if (a.session === session) this.#access.delete(t);
    this.#devices.delete(session);
    return true;
  }

  /** The session of a valid, unexpired access token. */
  sessionOf(accessToken: string): string | null {
    const entry = this.#access.get(accessToken);
    if (!entry) return null;
    if (entry.expires <= this.#now()) {
      this.#access.delete(accessToken);
      return null;
    }
    return entry.session;
  }

  /** How many sessions are signed in now. */
  get signedIn(): number {
    return this.#devices.size;
  }

  #mint(session: string): TokenPair {
    const pair = {
      accessToken: token(),
      refreshToken: token(),
      expiresIn: this.expiresIn,
    };
    this.#access.set(pair.accessToken, {
      session,
      expires: this.#now() + pair.expiresIn * 1000,
    });
    this.#refresh.set(pair.refreshToken, session);
    return pair;
  }
}
