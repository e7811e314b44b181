#!/usr/bin/python3
"""A long PDF's first page in the evidence item window against pdftoppm, in the same run.

    bench/pdf-first-page.py [path-to-brivel-ozt]

A 300-page PDF is written into a case folder and registered as evidence on the local service.
Prints (median of 5 openings, each a fresh item window):
  - opening its item to its first page drawn, against `pdftoppm -f 1 -l 1 -r <dpi>` of the same
    file at the scale the viewer drew it (median of 5), and the ratio;
  - that time taken apart by the page's own marks: the window and page up to the view mounting,
    the file found (access and fingerprint checks, its address), pdf.js opened (chunk, worker,
    the file's head and cross-references), the first page drawn;
  - the canvases' memory after paging through every page, against what 300 drawn pages take.
The program runs in a private display, bus and keychain (the desktop tests' pieces)."""

import os
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
sys.path.insert(0, os.path.join(ROOT, "e2e", "desktop"))
from desktop import App, DesktopSession, LocalService, TestBrowser, wait_for  # noqa: E402
from documents import FIRST_PAGE_DRAWN, write_pdf  # noqa: E402
from test_evidence_area import open_case_with_folder  # noqa: E402

CASE_ID = "sample-calder-freight"
PAGES = 300
RUNS = 5

MARKS = (
    "const m = {}; for (const e of performance.getEntriesByType('mark')) m[e.name] = e.startTime;"
    "const n = performance.getEntriesByType('navigation')[0];"
    "return {origin: performance.timeOrigin, marks: m, loaded: n ? n.domContentLoadedEventEnd : 0,"
    "  width: document.querySelector('.pdf-pages canvas[aria-label=\"Page 1\"]').width};"
)
PAGE_THROUGH = (
    "const box = document.querySelector('.pdf-pages'); let most = 0;"
    "const bytes = () => [...box.querySelectorAll('canvas')].reduce((s, c) => s + c.width * c.height * 4, 0);"
    "for (let top = 0; top <= box.scrollHeight; top += box.clientHeight) {"
    "  box.scrollTop = top; box.dispatchEvent(new Event('scroll'));"
    "  await new Promise(r => setTimeout(r, 20)); most = Math.max(most, bytes()); }"
    "await new Promise(r => setTimeout(r, 500));"
    "const c = box.querySelector('canvas[data-drawn]');"
    "return {most, end: bytes(), page: c ? c.width * c.height * 4 : 0,"
    "  kept: box.querySelectorAll('canvas').length};"
)


def median(values):
    return statistics.median(values)


def main():
    binary = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "brivel-ozt"))
    tmp = tempfile.mkdtemp(prefix="ozt-pdf-bench-")
    session = DesktopSession(os.path.join(tmp, "session"))
    service = None
    app = None
    try:
        TestBrowser(tmp, session.env)
        service = LocalService(session.env, ["--pace", "0"])
        env = dict(session.env, OZT_SERVER=service.origin)
        app = App(binary, env, tempfile.mkdtemp(prefix="app-", dir=tmp))
        folders = tempfile.mkdtemp(prefix="cases-", dir=env["TMPDIR"])
        case, root = open_case_with_folder(app, service, folders, "Bench case")
        os.makedirs(os.path.join(root, "Evidence"))
        path = os.path.join(root, "Evidence", "Long exhibit.pdf")
        sha = write_pdf(path, "Long exhibit", PAGES)
        registered = app.invoke("api_request", {
            "method": "POST", "path": f"/api/v1/matters/{CASE_ID}/evidence/register",
            "body": {"filename": "Long exhibit.pdf", "size": os.path.getsize(path), "sha256": sha,
                     "mimeType": "application/pdf", "relativePath": "Evidence/Long exhibit.pdf"}})
        assert registered[0] == "ok", registered
        evidence_id = registered[1]["code"].lower()

        steps = {k: [] for k in ("window", "found", "opened", "drawn", "total")}
        width = 0
        memory = None
        for run in range(RUNS + 1):  # the first opening warms the caches and is not counted
            app.switch(case)
            started = app.js("return Date.now();")
            app.invoke("open_item", {"matterId": CASE_ID, "kind": "evidence", "id": evidence_id,
                                     "title": "Long exhibit"})
            app.switch(app.handle_where(lambda u: "view=item" in u, 30))
            assert wait_for(lambda: app.js(FIRST_PAGE_DRAWN), 120, 0.02), app.text()[:300]
            assert wait_for(lambda: app.js(
                "return performance.getEntriesByName('pdf-first-page').length > 0"), 30)
            got = app.js(MARKS)
            m = got["marks"]
            width = got["width"]
            opened_at = got["origin"] - started
            if run > 0:
                steps["window"].append(opened_at + got["loaded"])
                steps["found"].append(m["document-found"] - got["loaded"])
                steps["opened"].append(m["pdf-opened"] - m["document-found"])
                steps["drawn"].append(m["pdf-first-page"] - m["pdf-opened"])
                steps["total"].append(opened_at + m["pdf-first-page"])
            if run == RUNS:
                app.driver.set_script_timeout(600)
                memory = app.js("return (async () => {" + PAGE_THROUGH + "})();")
            app.close_current()

        dpi = 72.0 * width / 612.0
        ref = []
        out = os.path.join(tmp, "page")
        for _ in range(RUNS):
            t = time.perf_counter()
            subprocess.run(["pdftoppm", "-f", "1", "-l", "1", "-r", f"{dpi:.2f}", "-png", path, out],
                           check=True)
            ref.append((time.perf_counter() - t) * 1000.0)
        load = os.getloadavg()[0]
        total, reference = median(steps["total"]), median(ref)
        print(f"load average (1 min): {load:.2f}; {PAGES} pages, drawn {width} px wide ({dpi:.1f} dpi)")
        print(f"first page: {total:.0f} ms / pdftoppm {reference:.0f} ms = {total / reference:.2f}x")
        for name, label in (("window", "item window and page to the view"),
                            ("found", "file found (checks, address)"),
                            ("opened", "pdf.js opened (chunk, worker, xref)"),
                            ("drawn", "first page drawn")):
            print(f"  {label:38s} {median(steps[name]):7.0f} ms")
        every = memory["page"] * PAGES
        print(f"canvases after paging through: {memory['end'] / 2**20:.1f} MiB ({memory['kept']} kept,"
              f" at most {memory['most'] / 2**20:.1f} MiB) / all {PAGES} drawn {every / 2**20:.0f} MiB"
              f" = {memory['end'] / every:.4f}")
    finally:
        if app:
            app.quit()
        if service:
            service.close()
        session.close()


if __name__ == "__main__":
    main()
