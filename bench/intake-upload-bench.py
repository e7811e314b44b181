#!/usr/bin/python3
"""Evidence intake against the local service: twenty 50 MiB files dropped on one case window.

    bench/intake-upload-bench.py [path-to-brivel-ozt] [files] [MiB]

Needs Xvfb, dbus and gnome-keyring like the desktop tests, whose pieces (e2e/desktop/desktop.py)
it runs on: a private display, bus and keychain, the local service and the test browser.

Prints, in one run:
  - the queue's wall time, from pressing "Add" to the status bar's "<n> added" (two at a time,
    each file fingerprinted, started, sent in 4 MiB chunks and completed by the program);
  - curl doing the same protocol for the same files two at a time (sha256sum, start, one PUT of
    the whole file, complete) against a fresh local service;
  - their ratio (program / curl);
  - the page's main-thread time in "upload" progress events: from the first listener to the end
    of the render the queue's change starts, summed over every event, and its share of the wall
    time. The page's clock is coarse, so that sum is an estimate over many events.
The service keeps what it receives in memory, so each side gets a service of its own.
"""

import base64
import concurrent.futures
import hashlib
import json
import os
import re
import secrets
import shutil
import subprocess
import sys
import tempfile
import time
import urllib.error
import urllib.parse
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, ".."))
sys.path.insert(0, os.path.join(ROOT, "e2e", "desktop"))
from desktop import App, DesktopSession, LocalService, TestBrowser, wait_for  # noqa: E402
from test_shell import drag_files  # noqa: E402

MATTER = "sample-calder-freight"


def make_files(folder, count, mib):
    paths = []
    for i in range(count):
        path = os.path.join(folder, f"exhibit-{i + 1:02d}.bin")
        with open(path, "wb") as f:
            for _ in range(mib):
                f.write(os.urandom(1 << 20))
        paths.append(path)
    return paths


class _NoRedirect(urllib.request.HTTPRedirectHandler):
    def redirect_request(self, *args, **kwargs):
        return None


def service_token(origin):
    """An access token for curl, by the service's browser sign-in done here by hand."""
    verifier = secrets.token_urlsafe(48)
    challenge = base64.urlsafe_b64encode(hashlib.sha256(verifier.encode()).digest()).rstrip(b"=").decode()
    redirect = "http://127.0.0.1:9/callback"  # never called: the code is read off the redirect
    query = urllib.parse.urlencode({
        "response_type": "code", "client_id": "brivel-ozt-desktop", "code_challenge": challenge,
        "code_challenge_method": "S256", "state": "bench", "redirect_uri": redirect,
    })
    with urllib.request.urlopen(f"{origin}/desktop/authorize?{query}", timeout=30) as answer:
        request_id = re.search(r'name="request" value="([^"]+)"', answer.read().decode()).group(1)
    try:
        urllib.request.build_opener(_NoRedirect).open(
            origin + "/desktop/authorize/approve",
            data=urllib.parse.urlencode({"request": request_id}).encode(), timeout=30)
        raise RuntimeError("the approval did not redirect")
    except urllib.error.HTTPError as error:
        location = error.headers["Location"]
    code = urllib.parse.parse_qs(urllib.parse.urlsplit(location).query)["code"][0]
    body = json.dumps({"grantType": "authorization_code", "code": code, "codeVerifier": verifier,
                       "redirectUri": redirect}).encode()
    request = urllib.request.Request(origin + "/api/v1/auth/token", data=body, method="POST",
                                     headers={"content-type": "application/json"})
    with urllib.request.urlopen(request, timeout=30) as answer:
        return json.loads(answer.read())["accessToken"]


def curl_one(origin, token, path):
    auth = ["-H", f"authorization: Bearer {token}"]
    sha = subprocess.check_output(["sha256sum", path], text=True).split()[0]
    start = json.dumps({"filename": os.path.basename(path), "size": os.path.getsize(path),
                        "sha256": sha, "mimeType": "application/octet-stream"})
    base = f"{origin}/api/v1/matters/{MATTER}/uploads"
    answer = json.loads(subprocess.check_output(
        ["curl", "-sSf", *auth, "-H", "content-type: application/json", "-d", start, base]))
    upload = f"{base}/{answer['uploadId']}"
    subprocess.check_call(["curl", "-sSf", "-o", "/dev/null", *auth, "-X", "PUT", "-H",
                           "content-type: application/octet-stream", "--data-binary", f"@{path}",
                           f"{upload}?offset=0"])
    subprocess.check_call(["curl", "-sSf", "-o", "/dev/null", *auth, "-H",
                           "content-type: application/json", "-d", "{}", f"{upload}/complete"])


def curl_reference(session, paths):
    service = LocalService(session.env, ["--pace", "0"])
    try:
        token = service_token(service.origin)
        began = time.monotonic()
        with concurrent.futures.ThreadPoolExecutor(2) as pool:
            for done in [pool.submit(curl_one, service.origin, token, p) for p in paths]:
                done.result()
        return time.monotonic() - began
    finally:
        service.close()


# Listeners on both sides of the queue's own: the first notes when an event arrives, the last
# (added once the queue listens) notes when the render its change started has run.
INSTRUMENT = """
window.__bench = {events: 0, ms: 0, t0: 0, after: false};
const b = window.__bench;
return window.__ozt.listen('upload', () => {
  b.t0 = performance.now();
  if (!b.after) {
    b.after = true;
    window.__ozt.listen('upload', () => queueMicrotask(() => { b.events += 1; b.ms += performance.now() - b.t0; }));
  }
}).then(() => true);
"""

CLICK_TEXT = """
const [selector, text] = arguments;
const hit = [...document.querySelectorAll(selector)].find(e => e.textContent.trim() === text);
if (!hit) return false;
hit.click();
return true;
"""


def program_run(session, workspace, paths, binary):
    service = LocalService(session.env, ["--pace", "0"])
    session.env["OZT_SERVER"] = service.origin
    TestBrowser(workspace, session.env)  # approves the sign-in with one click
    app = App(binary, session.env, tempfile.mkdtemp(prefix="app-", dir=workspace))
    try:
        app.wait_text("Sign in with your browser")
        app.click("Sign in with your browser")
        app.wait_text("Calder Freight v. Norwood Logistics", 30)
        assert app.invoke("open_case", {"matterId": MATTER, "title": "Calder Freight"})[0] == "ok"
        app.handle_where(lambda u: "view=case" in u)
        if not wait_for(lambda: app.js("return !!document.querySelector('.statusbar')"), 30):
            raise RuntimeError("the case window did not load")
        app.js(INSTRUMENT)
        drag_files(app, workspace, paths, app.driver.get_window_rect())
        if not wait_for(lambda: app.js(CLICK_TEXT, "label", "Upload to Brivel OZT"), 10):
            raise RuntimeError("the add-to-evidence dialog did not open")
        began = time.monotonic()
        app.click("Add")
        want = f"{len(paths)} added"
        status = "return document.querySelector('.statusbar').textContent"
        if not wait_for(lambda: want in app.js(status), 900, 0.1):
            raise RuntimeError("the uploads did not finish: " + app.js(status))
        return time.monotonic() - began, app.js("return window.__bench")
    finally:
        app.quit()
        service.close()


def main():
    binary = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "brivel-ozt"))
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 20
    mib = int(sys.argv[3]) if len(sys.argv) > 3 else 50
    workspace = tempfile.mkdtemp(prefix="ozt-intake-bench-")
    session = DesktopSession(os.path.join(workspace, "session"))
    try:
        print(f"load average {os.getloadavg()[0]:.1f} on {os.cpu_count()} cores")
        files = os.path.join(workspace, "files")
        os.makedirs(files)
        paths = make_files(files, count, mib)
        reference = curl_reference(session, paths)
        wall, events = program_run(session, workspace, paths, binary)
        print(f"{count} files of {mib} MiB, two at a time")
        print(f"  program queue: {wall:.2f} s")
        print(f"  curl:          {reference:.2f} s")
        print(f"  ratio:         {wall / reference:.2f}")
        share = 100 * events["ms"] / (wall * 1000)
        print(f"  progress events: {events['events']} handled in {events['ms']:.0f} ms of main thread "
              f"({share:.2f} % of the wall time)")
    finally:
        session.close()
        shutil.rmtree(workspace, ignore_errors=True)


if __name__ == "__main__":
    main()
