#pragma once

namespace ozt::server {

// The managed session state: one lock around the signed-in server and its access token.
// TODO: the session, its FIFO lock and the access token arrive with the service session work;
// until then nothing holds a session.
class AuthState {};

} // namespace ozt::server
