#!/usr/bin/python3
"""A real firm's size, in the real program: a case of 10,000 and 20,000 evidence rows, and a
firm-drive document opened from a case folder of 100,000 files.

    bench/firm-size.py [program ...]

- The big case: a proxy in front of the local service answers the sample case's evidence pages
  (200 rows by cursor) from a case of N rows and passes every other request on. Each run starts
  the program (session restored), opens the case and its Evidence tab; the page notes when the
  first row shows and when every row is in. Against: the same pages fetched straight from the
  same proxy, one after another, in the same run. Prints the first rows after the first page's
  answer, and all rows (from the first page asked) against the straight fetch.
  The Evidence tab is clicked once a WebDriver poll has seen the tab strip and a second script
  has come back, some 250 ms after the strip is drawn: about a person's own reaction time, and
  the reading earlier runs gave (OZT_FIRM_CLICK=poll, the default). OZT_FIRM_CLICK=early clicks
  in the first task after the frame that draws the strip, the fastest click there can be, which
  shows what the list costs while it still grows; "both" runs each way and prints both readings.
- The big folder: the same one-page PDF kept in two case folders, one of 10 files and one of
  100,000; the case's folder is switched between them and the document opened in an item window.
  Prints the file found (the opening's checks) and the first page drawn, 100,000 against 10.
With several programs their runs take turns. Median of RUNS (env OZT_BENCH_RUNS, 5). OZT_FIRM_PARTS
("list,folder" by default) names the parts to run."""

import http.client
import http.server
import json
import os
import statistics
import sys
import tempfile
import threading
import time
import urllib.parse

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
sys.path.insert(0, os.path.join(ROOT, "e2e", "desktop"))
from desktop import App, DesktopSession, LocalService, TestBrowser, wait_for  # noqa: E402
from documents import FIRST_PAGE_DRAWN, write_pdf  # noqa: E402
from test_main_window import CASE, CASE_ID, sign_in  # noqa: E402
from test_shell import pick_in_dialog  # noqa: E402

RUNS = int(os.environ.get("OZT_BENCH_RUNS", "5"))
PARTS = set(os.environ.get("OZT_FIRM_PARTS", "list,folder").split(","))
CLICK = os.environ.get("OZT_FIRM_CLICK", "poll")
CLICKS = ("early", "poll") if CLICK == "both" else (CLICK,)
assert set(CLICKS) <= {"early", "poll"}, "OZT_FIRM_CLICK: early, poll or both"
SIZES = (10_000, 20_000)
BIG_FOLDER = 100_000
EVIDENCE = f"/api/v1/matters/{CASE_ID}/evidence"


def rows(n):
    kinds = ["application/pdf", "message/rfc822", "text/csv", "image/jpeg"]
    return [{"id": f"big-{i:05d}", "code": f"BIG-{i:05d}", "title": f"Exhibit {i} of the big case",
             "mimeType": kinds[i % 4], "dateCreated": f"2023-{1 + i % 12:02d}-{1 + i % 28:02d}",
             "location": "ZARDEN", "path": None, "custodian": "Records", "byteSize": 1000 + i}
            for i in range(n)]


class Proxy:
    """The local service with a case of `size` evidence rows; notes when each evidence page left."""

    def __init__(self, upstream):
        self.upstream = urllib.parse.urlsplit(upstream)
        self.size = SIZES[0]
        self.pages = {}
        self.build_pages()
        self.asked = []  # wall ms when each evidence page was asked
        self.sent = []  # wall ms when each evidence page's answer was written
        proxy = self

        class Handler(http.server.BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.1"
            # The head and the body go out in two writes: without this a kept connection waits
            # for the client's delayed acknowledgement before the body (some 40 ms an answer),
            # which servers in front of a real service do not do.
            disable_nagle_algorithm = True

            def log_message(self, *args):
                pass

            def do_any(self):
                length = int(self.headers.get("Content-Length") or 0)
                body = self.rfile.read(length) if length else None
                split = urllib.parse.urlsplit(self.path)
                if self.command == "GET" and split.path == EVIDENCE:
                    proxy.asked.append(time.time() * 1000.0)
                    cursor = urllib.parse.parse_qs(split.query).get("cursor", ["0"])[0]
                    data = proxy.page(int(cursor))
                    self.send_response(200)
                    self.send_header("Content-Type", "application/json")
                    self.send_header("Content-Length", str(len(data)))
                    self.end_headers()
                    self.wfile.write(data)
                    proxy.sent.append(time.time() * 1000.0)
                    return
                conn = http.client.HTTPConnection(proxy.upstream.hostname, proxy.upstream.port,
                                                  timeout=120)
                headers = {k: v for k, v in self.headers.items()
                           if k.lower() not in ("host", "connection")}
                conn.request(self.command, self.path, body=body, headers=headers)
                answer = conn.getresponse()
                data = answer.read()
                self.send_response(answer.status)
                for k, v in answer.getheaders():
                    if k.lower() not in ("transfer-encoding", "connection", "content-length"):
                        self.send_header(k, v)
                self.send_header("Content-Length", str(len(data)))
                self.end_headers()
                self.wfile.write(data)
                conn.close()

            do_GET = do_POST = do_PUT = do_PATCH = do_DELETE = do_any

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.origin = f"http://127.0.0.1:{self.server.server_address[1]}"
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def page(self, start):
        return self.pages[(self.size, start)]

    def build_pages(self):
        """Every page of every size, written once: the proxy answers at the speed of a socket."""
        for size in SIZES:
            every = rows(size)
            for start in range(0, size, 200):
                end = min(start + 200, size)
                self.pages[(size, start)] = json.dumps({
                    "items": every[start:end],
                    "nextCursor": str(end) if end < size else None, "total": size}).encode()

    def straight(self):
        """Every page fetched as the program asks them, a connection each; answers ms."""
        started = time.perf_counter()
        cursor = None
        while True:
            conn = http.client.HTTPConnection("127.0.0.1", self.server.server_address[1])
            query = "limit=200&sort=code&order=asc" + (f"&cursor={cursor}" if cursor else "")
            conn.request("GET", f"{EVIDENCE}?{query}")
            page = json.loads(conn.getresponse().read())
            conn.close()
            cursor = page["nextCursor"]
            if not cursor:
                return (time.perf_counter() - started) * 1000.0

    def close(self):
        self.server.shutdown()


# Notes, in wall-clock ms, when the first row shows and when the toolbar counts every row with
# nothing more loading, both only once the Evidence tab is clicked: before, the list sits in a
# hidden tab. Runs every frame until every row is in.
WATCH_ROWS = (
    "const want = arguments[0]; window.__seen = {};"
    "const look = () => {"
    "  if (!__seen.first && __seen.clicked && document.querySelector('[role=grid] [data-id]'))"
    "    __seen.first = Date.now();"
    "  const count = document.querySelector('.toolbar .count');"
    "  if (!__seen.all && __seen.clicked && count"
    "      && count.textContent.replace(/\\D/g, '') === String(want)"
    "      && !document.body.innerText.includes('Loading more')) __seen.all = Date.now();"
    "  if (!__seen.all) requestAnimationFrame(look); };"
)

# The rows' watch, then the Evidence tab opened at once (the tab strip is there); the rows are
# looked for as the click is noted, as they always were.
WATCH_LIST = WATCH_ROWS + (
    "const tab = [...document.querySelectorAll('.tabstrip [role=tab]')]"
    "  .find(t => t.textContent.includes('Evidence'));"
    "__seen.clicked = Date.now(); look();"
    "tab.dispatchEvent(new MouseEvent('mousedown', {bubbles: true})); return true;"
)

# The rows' watch, set as soon as the case window's page has a body: it clicks the Evidence tab
# in the first task after the frame that draws the tab strip, as a user would who clicks as soon
# as the tab shows, with no poll or script round trip between.
WATCH_EARLY = WATCH_ROWS + (
    "look();"
    "const go = () => { const tab = [...document.querySelectorAll('.tabstrip [role=tab]')]"
    "  .find(t => t.textContent.includes('Evidence')); if (!tab) return false;"
    "  requestAnimationFrame(() => setTimeout(() => { __seen.clicked = Date.now();"
    "    tab.dispatchEvent(new MouseEvent('mousedown', {bubbles: true})); }, 0));"
    "  return true; };"
    "if (!go()) { const mo = new MutationObserver(() => { if (go()) mo.disconnect(); });"
    "  mo.observe(document, {childList: true, subtree: true}); }"
    "return true;"
)


def open_case(app):
    assert app.invoke("open_case", {"matterId": CASE_ID, "title": CASE})[0] == "ok"
    case = app.handle_where(lambda u: "view=case" in u, 30)
    app.switch(case)
    return case


def big_case_run(binary, env, home, proxy, size, click):
    proxy.size = size
    proxy.sent.clear()
    proxy.asked.clear()
    app = App(binary, env, home)
    try:
        assert wait_for(lambda: app.js("return document.body.innerText.includes(arguments[0])",
                                       CASE), 60), app.text()[:300]
        opened = time.time() * 1000.0
        open_case(app)
        if click == "early":
            assert wait_for(lambda: app.js("return !!document.body"), 30, 0.005)
            app.js(WATCH_EARLY, size)
        else:
            assert wait_for(lambda: app.js("return !!document.querySelector('.tabstrip')"), 30)
            app.js(WATCH_LIST, size)
        assert wait_for(lambda: app.js("return window.__seen.all || 0"), 120, 0.05), app.text()[:300]
        seen = app.js("return window.__seen")
        # Rows can show only once both the first page and the tab are there.
        return {"first": seen["first"] - max(proxy.sent[0], seen["clicked"]),
                "all": seen["all"] - proxy.asked[0],
                "wait": seen["all"] - opened,
                "pages": len(proxy.sent)}
    finally:
        app.quit()


def make_folder(root, files):
    os.makedirs(os.path.join(root, "Evidence"), exist_ok=True)
    made = 1  # the document itself
    n = 0
    while made < files:
        folder = os.path.join(root, "Archive", f"{n // 1000:03d}")
        os.makedirs(folder, exist_ok=True)
        open(os.path.join(folder, f"scan-{n:06d}.txt"), "wb").close()
        made += 1
        n += 1


def folder_run(binary, env, home, doc, roots):
    """One start: opens the document in an item window with each folder, in turn."""
    app = App(binary, env, home)
    out = {}
    try:
        assert wait_for(lambda: app.js("return document.body.innerText.includes(arguments[0])",
                                       CASE), 60), app.text()[:300]
        case = open_case(app)
        assert wait_for(lambda: app.js("return !!document.querySelector('.statusbar')"), 30)
        for name, root in roots:
            app.switch(case)
            app.js("localStorage.setItem(arguments[0], arguments[1]); return true;",
                   f"zr.drive.{CASE_ID}", root)
            started = app.js("return Date.now();")
            assert app.invoke("open_item", {"matterId": CASE_ID, "kind": "evidence",
                                            "id": doc["id"], "title": doc["code"]})[0] == "ok"
            app.switch(app.handle_where(lambda u: "view=item" in u, 30))
            assert wait_for(lambda: app.js(FIRST_PAGE_DRAWN), 120, 0.01), app.text()[:300]
            assert wait_for(lambda: app.js(
                "return performance.getEntriesByName('pdf-first-page').length > 0"), 30)
            got = app.js("const m = {}; for (const e of performance.getEntriesByType('mark'))"
                         " m[e.name] = e.startTime;"
                         "const n = performance.getEntriesByType('navigation')[0];"
                         "return {origin: performance.timeOrigin, m,"
                         " loaded: n ? n.domContentLoadedEventEnd : 0};")
            out[name] = {"found": got["m"]["document-found"] - got["loaded"],
                         "total": got["origin"] + got["m"]["pdf-first-page"] - started}
            app.close_current()
        return out
    finally:
        app.quit()


def main():
    binaries = [os.path.abspath(b) for b in sys.argv[1:]] or [os.path.join(ROOT, "build", "brivel-ozt")]
    tmp = tempfile.mkdtemp(prefix="ozt-firm-bench-")
    session = DesktopSession(os.path.join(tmp, "session"))
    service = proxy = None
    try:
        TestBrowser(tmp, session.env)
        service = LocalService(session.env, ["--pace", "0"])
        proxy = Proxy(service.origin)
        env = dict(session.env, OZT_SERVER=proxy.origin)
        home = tempfile.mkdtemp(prefix="home-", dir=tmp)
        folders = tempfile.mkdtemp(prefix="cases-", dir=env["TMPDIR"])
        roots = [("10 files", os.path.join(folders, "Small")),
                 (f"{BIG_FOLDER:,} files", os.path.join(folders, "Big"))]
        app = App(binaries[0], env, home)
        try:
            sign_in(app, proxy)
            open_case(app)
            doc = None
            if "folder" not in PARTS:
                roots = []
            sha = None
            for (_, root), files in zip(roots, (10, BIG_FOLDER)):
                make_folder(root, files)
                sha = write_pdf(os.path.join(root, "Evidence", "Notice.pdf"), "Notice", 1)
                assert pick_in_dialog(app, {"directory": True, "multiple": False,
                                            "defaultPath": folders}, root) == ["ok", root]
                assert app.invoke("drive_allow", {"root": root})[0] == "ok"
            if roots:
                registered = app.invoke("api_request", {
                    "method": "POST", "path": f"/api/v1/matters/{CASE_ID}/evidence/register",
                    "body": {"filename": "Notice.pdf", "size": os.path.getsize(
                        os.path.join(roots[0][1], "Evidence", "Notice.pdf")), "sha256": sha,
                        "mimeType": "application/pdf", "relativePath": "Evidence/Notice.pdf"}})
                assert registered[0] == "ok", registered
                code = registered[1]["code"]
                doc = {"id": code.lower(), "code": code}
        finally:
            app.quit()

        big = {(b, s, c): [] for b in binaries for s in SIZES for c in CLICKS}
        straight = {s: [] for s in SIZES}
        folder = {b: [] for b in binaries}
        loads = []
        for run in range(RUNS):
            order = binaries if run % 2 == 0 else binaries[::-1]
            for size in SIZES if "list" in PARTS else ():
                for binary in order:
                    for click in CLICKS:
                        big[(binary, size, click)].append(
                            big_case_run(binary, env, home, proxy, size, click))
                        straight[size].append(proxy.straight())
            for binary in order if roots else ():
                folder[binary].append(folder_run(binary, env, home, doc,
                                                 roots if run % 2 == 0 else roots[::-1]))
            loads.append(os.getloadavg()[0])

        med = statistics.median
        name = lambda b: os.path.relpath(b, ROOT) if b.startswith(ROOT) else b  # noqa: E731
        print(f"firm size: median of {RUNS} runs per program; load average (1 min)"
              f" {min(loads):.1f} to {max(loads):.1f} on {os.cpu_count()} cores")
        for size in SIZES if "list" in PARTS else ():
            ref = med(straight[size])
            print(f"case of {size:,} rows ({size // 200} pages): straight fetch {ref:.0f} ms")
            for b, click in ((b, c) for b in binaries for c in CLICKS):
                rs = big[(b, size, click)]
                first, every = med(r["first"] for r in rs), med(r["all"] for r in rs)
                wait = med(r["wait"] for r in rs)
                how = f" [{click} click]" if len(CLICKS) > 1 else ""
                print(f"   {name(b)}{how}: first rows {first:.0f} ms after the first page's answer;"
                      f" all rows {every:.0f} ms = {every / ref:.2f}x the straight fetch;"
                      f" case window opened to every row shown {wait:.0f} ms")
        for b in binaries if roots else ():
            rs = folder[b]
            small, large = roots[0][0], roots[1][0]
            f_small, f_large = med(r[small]["found"] for r in rs), med(r[large]["found"] for r in rs)
            t_small, t_large = med(r[small]["total"] for r in rs), med(r[large]["total"] for r in rs)
            print(f"folder {name(b)}: file found {f_large:.0f} ms ({large}) / {f_small:.0f} ms"
                  f" ({small}) = {f_large / f_small:.2f}; first page {t_large:.0f} / {t_small:.0f} ms"
                  f" = {t_large / t_small:.2f}")
    finally:
        if proxy:
            proxy.close()
        if service:
            service.close()
        session.close()


if __name__ == "__main__":
    main()
