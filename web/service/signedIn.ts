// For the local service's tests: a service on a free port and an access token it has issued.
import { startLocalService, type LocalService } from "./server";
import { s256 } from "./sessions";

/** Starts the service without pacing and signs a test device in, straight through its sessions. */
export async function signedInService(): Promise<{
  service: LocalService;
  token: string;
}> {
  const service = await startLocalService({ pace: 0 });
  const verifier = "v".repeat(50);
  const request = {
    challenge: s256(verifier),
    redirectUri: "http://127.0.0.1:1/cb",
    state: "s",
    deviceName: "Test",
    platform: "linux",
  };
  const token = service.state.sessions.exchange(
    service.state.sessions.issueCode(request),
    verifier,
    request.redirectUri,
  )!.accessToken;
  return { service, token };
}
