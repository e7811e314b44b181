// The browser sign-in of the local service: the authorisation page with one-click approval,
// and the token, refresh and revoke endpoints the program calls.
import { sampleBuilders } from "../shared/sample";
import {
  badRequest,
  failure,
  html,
  json,
  noContent,
  redirect,
  type Answer,
  type ServiceRequest,
} from "./answers";
import type { ServiceState } from "./state";

const CLIENT_ID = "brivel-ozt-desktop";
const escape = (text: string) =>
  text.replace(
    /[&<>"']/g,
    (c) =>
      ({ "&": "&amp;", "<": "&lt;", ">": "&gt;", '"': "&quot;", "'": "&#39;" })[
        c
      ]!,
  );

/** Only the program's own loopback listener may receive a code. */
function loopbackCallback(uri: string): boolean {
  try {
    const url = new URL(uri);
    return (
      url.protocol === "http:" &&
      url.hostname === "127.0.0.1" &&
      url.port !== "" &&
      url.pathname === "/callback"
    );
  } catch {
    return false;
  }
}

function withQuery(uri: string, pairs: Record<string, string>): string {
  const url = new URL(uri);
  for (const [name, value] of Object.entries(pairs))
    url.searchParams.set(name, value);
  return url.toString();
}

function page(title: string, body: string): string {
  return `<!doctype html><html lang="en"><meta charset="utf-8"><title>${title}</title>
<meta name="viewport" content="width=device-width">
<style>
body{font:15px system-ui,sans-serif;color:#1b2733;background:#f3f5f7;display:flex;align-items:center;justify-content:center;min-height:90vh;margin:0}
main{background:#fff;border:1px solid #d8dee4;border-radius:10px;padding:28px 32px;max-width:420px}
h1{font-size:20px;margin:0 0 12px}p{margin:8px 0;line-height:1.45}.muted{color:#5b6773;font-size:13px}
form{display:inline}button{font:inherit;padding:8px 18px;border-radius:6px;border:1px solid #b9c3cc;background:#fff;cursor:pointer;margin:16px 8px 0 0}
button.primary{background:#1f5fbf;border-color:#1f5fbf;color:#fff}
</style><main>${body}</main></html>`;
}

/** GET /desktop/authorize: checks the request and asks the person to approve it. */
export function authorizePage(
  request: ServiceRequest,
  state: ServiceState,
): Answer {
  const q = request.query;
  const redirectUri = q.get("redirect_uri") ?? "";
  const challenge = q.get("code_challenge") ?? "";
  const stateText = q.get("state") ?? "";
  const valid =
    q.get("response_type") === "code" &&
    q.get("client_id") === CLIENT_ID &&
    q.get("code_challenge_method") === "S256" &&
    /^[A-Za-z0-9_-]{43}$/.test(challenge) &&
    stateText !== "" &&
    loopbackCallback(redirectUri);
  if (!valid)
    return html(
      page(
        "Brivel OZT",
        "<h1>This sign-in request is not valid</h1><p>Start the sign-in again from Brivel OZT.</p>",
      ),
      400,
    );
  const deviceName = q.get("device_name") ?? "";
  const id = state.sessions.holdRequest({
    challenge,
    redirectUri,
    state: stateText,
    deviceName,
    platform: q.get("platform") ?? "",
  });
  const me = sampleBuilders.me();
  const firm = sampleBuilders.firmDetails().name;
  const device = deviceName ? ` on “${escape(deviceName)}”` : "";
  const hidden = `<input type="hidden" name="request" value="${id}">`;
  return html(
    page(
      "Sign in to Brivel OZT",
      `<h1>Sign in to Brivel OZT</h1>
<p>Brivel OZT${device} wants to sign in as <b>${escape(me.name)}</b> of ${escape(firm)}.</p>
<p class="muted">Local service for trying the program: the firm and its cases are fictional.</p>
<form id="approve" method="post" action="/desktop/authorize/approve">${hidden}<button class="primary" type="submit" autofocus>Approve</button></form>
<form id="deny" method="post" action="/desktop/authorize/deny">${hidden}<button type="submit">Cancel</button></form>`,
    ),
  );
}

function decision(
  request: ServiceRequest,
  state: ServiceState,
  approved: boolean,
): Answer {
  const id =
    new URLSearchParams(request.body.toString("utf8")).get("request") ?? "";
  const held = state.sessions.takeRequest(id);
  if (!held)
    return html(
      page(
        "Brivel OZT",
        "<h1>This sign-in was already answered</h1><p>Start the sign-in again from Brivel OZT.</p>",
      ),
      400,
    );
  if (!approved)
    return redirect(
      withQuery(held.redirectUri, {
        error: "access_denied",
        state: held.state,
      }),
    );
  return redirect(
    withQuery(held.redirectUri, {
      code: state.sessions.issueCode(held),
      state: held.state,
    }),
  );
}

export const approve = (request: ServiceRequest, state: ServiceState) =>
  decision(request, state, true);
export const deny = (request: ServiceRequest, state: ServiceState) =>
  decision(request, state, false);

function textMember(body: unknown, key: string): string | null {
  if (typeof body !== "object" || body === null) return null;
  const value = (body as Record<string, unknown>)[key];
  return typeof value === "string" ? value : null;
}

const refused = () =>
  failure(
    400,
    "invalid_grant",
    "The sign-in could not be completed. Sign in again.",
  );

/** POST /api/v1/auth/token: a code and its PKCE verifier for a token pair. */
export function tokenExchange(
  request: ServiceRequest,
  state: ServiceState,
): Answer {
  const body = request.json();
  const code = textMember(body, "code");
  const verifier = textMember(body, "codeVerifier");
  const redirectUri = textMember(body, "redirectUri");
  if (
    code === null ||
    verifier === null ||
    redirectUri === null ||
    textMember(body, "grantType") !== "authorization_code"
  )
    throw badRequest(
      "A code, its verifier and the redirect address are needed.",
    );
  const pair = state.sessions.exchange(code, verifier, redirectUri);
  return pair ? json(pair) : refused();
}

/** POST /api/v1/auth/refresh: a refresh token for a new pair; the old one is spent. */
export function tokenRefresh(
  request: ServiceRequest,
  state: ServiceState,
): Answer {
  const refreshToken = textMember(request.json(), "refreshToken");
  if (refreshToken === null) throw badRequest("A refresh token is needed.");
  const pair = state.sessions.refresh(refreshToken);
  return pair ? json(pair) : failure(401, "invalid_token", "Signed out.");
}

/** POST /api/v1/auth/revoke: ends the session of the refresh token. */
export function tokenRevoke(
  request: ServiceRequest,
  state: ServiceState,
): Answer {
  const refreshToken = textMember(request.json(), "refreshToken");
  if (refreshToken !== null) state.sessions.revoke(refreshToken);
  return noContent();
}
