"""The local service for the desktop tests and benchmarks, and signing the program in to it.

The program opens its sign-in page with xdg-open, which runs $BROWSER: `recording_browser` makes a
browser that only writes the address down, and `sign_in` then does what a person would do in it
(open the page, press Approve, follow the redirect to the program's loopback listener).
"""

import os
import re
import subprocess
import time
import urllib.error
import urllib.parse
import urllib.request

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
WEB = os.path.join(ROOT, "web")


class LocalService:
    """`npm run service` on a free port of 127.0.0.1; `origin` once it listens."""

    def __init__(self, log_path, pace="0"):
        self.log = open(log_path, "w")
        tsx = os.path.join(WEB, "node_modules", ".bin", "tsx")
        self.proc = subprocess.Popen(
            [tsx, "service/main.ts", "--port", "0", "--pace", pace],
            cwd=WEB, stdout=subprocess.PIPE, stderr=self.log, text=True,
        )
        first = self.proc.stdout.readline().strip()
        if not first.startswith("listening "):
            self.stop()
            raise RuntimeError(f"the local service did not start: {first!r}")
        self.origin = first.split(" ", 1)[1]
        # Keep reading its request log so that a full pipe never stalls it.
        self._drain = subprocess.Popen(["cat"], stdin=self.proc.stdout, stdout=self.log)

    def get(self, path):
        with urllib.request.urlopen(self.origin + path, timeout=30) as answer:
            return answer.read()

    def stop(self):
        self.proc.terminate()
        try:
            self.proc.wait(10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
        if getattr(self, "_drain", None):
            self._drain.wait(5)
        self.log.close()


def recording_browser(folder):
    """A $BROWSER that appends each address it is given to a file; answers (program, file)."""
    record = os.path.join(folder, "browser-addresses")
    program = os.path.join(folder, "recording-browser")
    with open(program, "w") as f:
        f.write(f'#!/bin/sh\nprintf "%s\\n" "$1" >> "{record}"\n')
    os.chmod(program, 0o755)
    return program, record


def make_default_browser(data_home, program):
    """Makes `program` the default web browser under `data_home`: with a display, xdg-open asks
    the desktop's default handler (Debian's Chromium, here) before it looks at $BROWSER."""
    apps = os.path.join(data_home, "applications")
    os.makedirs(apps, exist_ok=True)
    with open(os.path.join(apps, "ozt-recording-browser.desktop"), "w") as f:
        f.write(f"[Desktop Entry]\nType=Application\nName=Recording browser\nExec={program} %u\nNoDisplay=true\n")
    with open(os.path.join(apps, "mimeapps.list"), "w") as f:
        f.write("[Default Applications]\n")
        for scheme in ("http", "https"):
            f.write(f"x-scheme-handler/{scheme}=ozt-recording-browser.desktop\n")


class _NoRedirect(urllib.request.HTTPRedirectHandler):
    def redirect_request(self, *args, **kwargs):
        return None


def approve(address):
    """Opens the sign-in page, presses Approve and follows the redirect to the loopback listener."""
    with urllib.request.urlopen(address, timeout=30) as answer:
        page = answer.read().decode()
    request_id = re.search(r'name="request" value="([^"]+)"', page).group(1)
    origin = "{0.scheme}://{0.netloc}".format(urllib.parse.urlsplit(address))
    opener = urllib.request.build_opener(_NoRedirect)
    body = urllib.parse.urlencode({"request": request_id}).encode()
    try:
        opener.open(origin + "/desktop/authorize/approve", data=body, timeout=30)
        raise RuntimeError("the approval did not redirect")
    except urllib.error.HTTPError as error:
        if error.code not in (302, 303):
            raise
        callback = error.headers["Location"]
    with urllib.request.urlopen(callback, timeout=30) as answer:
        answer.read()


def sign_in(driver, origin, record, limit=30.0):
    """Signs the program in to the service at `origin` from the current window's page."""
    seen = open(record).read().split() if os.path.exists(record) else []
    driver.js(
        "localStorage.setItem('zr.server', arguments[0]); localStorage.setItem('zr.backend', 'live');"
        "window.__signIn = null; window.__ozt.invoke('auth_sign_in', {server: arguments[0]})"
        ".then(v => window.__signIn = ['ok', v], e => window.__signIn = ['err', e]); return true;",
        origin,
    )
    deadline = time.monotonic() + limit
    address = None
    while address is None and time.monotonic() < deadline:
        lines = open(record).read().split() if os.path.exists(record) else []
        fresh = [line for line in lines[len(seen):] if "/desktop/authorize" in line]
        address = fresh[0] if fresh else None
        time.sleep(0.05)
    if address is None:
        raise RuntimeError("the program did not open its sign-in page")
    approve(address)
    while time.monotonic() < deadline:
        outcome = driver.js("return window.__signIn")
        if outcome is not None:
            if outcome[0] != "ok":
                raise RuntimeError(f"sign-in failed: {outcome[1]!r}")
            return
        time.sleep(0.05)
    raise RuntimeError("the sign-in did not finish")


def service_token(origin):
    """An access token for `origin` by the same browser sign-in, done without the program."""
    import base64
    import hashlib
    import secrets
    import json

    verifier = secrets.token_urlsafe(48)
    challenge = base64.urlsafe_b64encode(hashlib.sha256(verifier.encode()).digest()).rstrip(b"=").decode()
    redirect = "http://127.0.0.1:9/callback"  # never called: the code is read off the redirect
    query = urllib.parse.urlencode({
        "response_type": "code", "client_id": "brivel-ozt-desktop", "code_challenge": challenge,
        "code_challenge_method": "S256", "state": "bench", "redirect_uri": redirect,
    })
    with urllib.request.urlopen(f"{origin}/desktop/authorize?{query}", timeout=30) as answer:
        page = answer.read().decode()
    request_id = re.search(r'name="request" value="([^"]+)"', page).group(1)
    opener = urllib.request.build_opener(_NoRedirect)
    try:
        opener.open(origin + "/desktop/authorize/approve",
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
