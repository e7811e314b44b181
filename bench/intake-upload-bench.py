#!/usr/bin/env python3
"""Evidence intake against the local service: twenty 50 MiB files dropped on one case window.

    bench/intake-upload [path-to-brivel-ozt] [files] [MiB]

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

import concurrent.futures
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, ".."))
sys.path.insert(0, os.path.join(ROOT, "e2e", "desktop"))
import service_session  # noqa: E402

MATTER = "sample-calder-freight"


def load_e2e():
    import importlib.machinery
    import importlib.util
    loader = importlib.machinery.SourceFileLoader("desktop_e2e", os.path.join(ROOT, "e2e", "desktop", "run"))
    spec = importlib.util.spec_from_loader("desktop_e2e", loader)
    module = importlib.util.module_from_spec(spec)
    loader.exec_module(module)
    return module


def make_files(folder, count, mib):
    paths = []
    for i in range(count):
        path = os.path.join(folder, f"exhibit-{i + 1:02d}.bin")
        with open(path, "wb") as f:
            for _ in range(mib):
                f.write(os.urandom(1 << 20))
        paths.append(path)
    return paths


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


def curl_reference(tmp, paths):
    service = service_session.LocalService(os.path.join(tmp, "service-curl.log"))
    try:
        token = service_session.service_token(service.origin)
        began = time.monotonic()
        with concurrent.futures.ThreadPoolExecutor(2) as pool:
            for done in [pool.submit(curl_one, service.origin, token, p) for p in paths]:
                done.result()
        return time.monotonic() - began
    finally:
        service.stop()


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


def program_run(tmp, paths, binary, e2e):
    env_tmp = os.path.join(tmp, "program")
    os.makedirs(env_tmp)
    data, config = os.path.join(env_tmp, "data"), os.path.join(env_tmp, "config")
    browser, record = service_session.recording_browser(env_tmp, data, config)
    env = dict(os.environ, TMPDIR=env_tmp, XDG_DATA_HOME=data, XDG_CONFIG_HOME=config,
               XDG_CACHE_HOME=os.path.join(env_tmp, "cache"), BROWSER=browser)
    service = service_session.LocalService(os.path.join(tmp, "service-program.log"))
    port = e2e.free_port()
    driver_log = open(os.path.join(tmp, "webdriver.log"), "w")
    server = subprocess.Popen(["WebKitWebDriver", f"--port={port}"], env=env, stdout=driver_log,
                              stderr=subprocess.STDOUT)
    d = e2e.Driver(port)
    try:
        if not e2e.wait_for(lambda: e2e._status_ready(d), 20, 0.1):
            raise RuntimeError("WebKitWebDriver did not start")
        d.start(binary)
        tests = e2e.Tests(d, env_tmp, binary, server.pid)
        tests.main = d.handles()[0]
        d.switch(tests.main)
        e2e.wait_for(lambda: d.js("return document.readyState") == "complete")
        service_session.sign_in(d, service.origin, record)
        assert tests.invoke("open_case", {"matterId": MATTER, "title": "Calder Freight"})[0] == "ok"
        tests.handle_where(lambda u: "view=case" in u)
        if not e2e.wait_for(lambda: d.js("return !!document.querySelector('.statusbar')"), 30):
            raise RuntimeError("the case window did not load")
        d.js(INSTRUMENT)
        tests.drag_files(paths, d.rect())
        if not e2e.wait_for(lambda: d.js(CLICK_TEXT, "label", "Upload to Brivel OZT"), 10):
            raise RuntimeError("the add-to-evidence dialog did not open")
        began = time.monotonic()
        d.js(CLICK_TEXT, "button", "Add")
        want = f"{len(paths)} added"
        if not e2e.wait_for(lambda: want in d.js("return document.querySelector('.statusbar').textContent"), 900, 0.1):
            raise RuntimeError("the uploads did not finish: " + d.js("return document.querySelector('.statusbar').textContent"))
        wall = time.monotonic() - began
        return wall, d.js("return window.__bench")
    finally:
        d.quit()
        server.terminate()
        server.wait(10)
        driver_log.close()
        service.stop()


def main():
    binary = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "brivel-ozt"))
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 20
    mib = int(sys.argv[3]) if len(sys.argv) > 3 else 50
    tmp = tempfile.mkdtemp(prefix="ozt-intake-bench-")
    try:
        print(f"load average {os.getloadavg()[0]:.1f} on {os.cpu_count()} cores")
        files = os.path.join(tmp, "files")
        os.makedirs(files)
        paths = make_files(files, count, mib)
        reference = curl_reference(tmp, paths)
        wall, events = program_run(tmp, paths, binary, load_e2e())
        print(f"{count} files of {mib} MiB, two at a time")
        print(f"  program queue: {wall:.2f} s")
        print(f"  curl:          {reference:.2f} s")
        print(f"  ratio:         {wall / reference:.2f}")
        share = 100 * events["ms"] / (wall * 1000)
        print(f"  progress events: {events['events']} handled in {events['ms']:.0f} ms of main thread "
              f"({share:.2f} % of the wall time)")
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    main()
