#!/usr/bin/python3
"""What a user waits for: a PDF's first page, opened as a tab and in its own item window, from
the case folder and from the service, against `pdftoppm` drawing the same page in the same run.

    bench/pdf-first-page.py [program ...]

Two documents are written by code: a dense text PDF (300 pages of set text) and a scan (30
pages, each a 300 dpi JPEG made by pdftoppm from a text page). Each is kept in the case folder
and uploaded to the local service. Every opening is the first of a fresh program start (the
session restored), so the opening a user sees is the one counted; `pdftoppm -f 1 -l 1` at the
scale the viewer drew runs right after each opening. The document is opened PAUSE seconds (env
OZT_BENCH_PAUSE, 4) after the case window shows, as a user reading the list would, so whatever
the program readies once at rest is ready. With several programs (say, a build of the
old code and one of the new) their runs take turns. Prints per program and case the median of
RUNS (env OZT_BENCH_RUNS, 5) openings against the median pdftoppm, the steps of the page's own
marks (window and page to the view, or to the spare window being taken; file found, pdf.js
opened, page drawn), and the PSS of the web process that worked hardest on the opening (the one
that drew the page) after the page is drawn. The program runs in a private display, bus and keychain."""

import os
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
sys.path.insert(0, os.path.join(ROOT, "e2e", "desktop"))
from desktop import App, DesktopSession, LocalService, TestBrowser, wait_for  # noqa: E402
from documents import FIRST_PAGE_DRAWN  # noqa: E402
from test_shell import pick_in_dialog  # noqa: E402
from test_main_window import CASE, CASE_ID, sign_in  # noqa: E402

RUNS = int(os.environ.get("OZT_BENCH_RUNS", "5"))
PAUSE = float(os.environ.get("OZT_BENCH_PAUSE", "4"))
TEXT_PAGES, SCAN_PAGES = 300, 30

MARKS = (
    "const m = {}; for (const e of performance.getEntriesByType('mark')) m[e.name] = e.startTime;"
    "const n = performance.getEntriesByType('navigation')[0];"
    "const c = document.querySelector('.pdf-pages canvas[aria-label=\"Page 1\"]');"
    "return {origin: performance.timeOrigin, now: performance.now(), marks: m,"
    "  loaded: n ? n.domContentLoadedEventEnd : 0, width: c ? c.width : 0};"
)


def pdf_bytes(pages):
    """A PDF of the given page contents ((content stream, {name: xobject}) each), letter size."""
    objects = []

    def add(body):
        objects.append(body)
        return len(objects)

    catalog, tree = add(b""), add(b"")
    font = add(b"<< /Type /Font /Subtype /Type1 /BaseFont /Times-Roman >>")
    kids = []
    for content, images in pages:
        named = " ".join(f"/{name} {add(body)} 0 R" for name, body in images.items())
        stream = add(b"<< /Length %d >>\nstream\n%s\nendstream" % (len(content), content))
        kids.append(add(f"<< /Type /Page /Parent {tree} 0 R /MediaBox [0 0 612 792] "
                        f"/Resources << /Font << /F1 {font} 0 R >> /XObject << {named} >> >> "
                        f"/Contents {stream} 0 R >>".encode()))
    objects[catalog - 1] = f"<< /Type /Catalog /Pages {tree} 0 R >>".encode()
    objects[tree - 1] = (f"<< /Type /Pages /Kids [{' '.join(f'{k} 0 R' for k in kids)}] "
                         f"/Count {len(kids)} >>").encode()
    out = bytearray(b"%PDF-1.4\n%\xe2\xe3\xcf\xd3\n")
    offsets = []
    for i, body in enumerate(objects, 1):
        offsets.append(len(out))
        out += b"%d 0 obj\n" % i + body + b"\nendobj\n"
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    for at in offsets:
        out += b"%010d 00000 n \n" % at
    out += b"trailer\n<< /Size %d /Root %d 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (
        len(objects) + 1, catalog, xref)
    return bytes(out)


WORDS = ("the carrier shall deliver goods consignee within days after notice of arrival any claim "
         "for loss damage must be made in writing freight charges invoice warehouse receipt "
         "pursuant to section agreement party hereto liability limited").split()


def text_page(n, pages):
    """A page of set text: 58 lines of 11-point type, as a brief or a contract is."""
    lines = [f"BT /F1 14 Tf 72 740 Td (Exhibit 14 - Freight agreement, page {n} of {pages}) Tj ET"]
    for i in range(58):
        words = [WORDS[(n * 31 + i * 7 + k * 3) % len(WORDS)] for k in range(14)]
        lines.append(f"BT /F1 11 Tf 72 {716 - i * 11.4:.1f} Td ({' '.join(words)}) Tj ET")
    return ("\n".join(lines)).encode()


def write_text_pdf(path):
    with open(path, "wb") as f:
        f.write(pdf_bytes([(text_page(n, TEXT_PAGES), {}) for n in range(1, TEXT_PAGES + 1)]))


def write_scan_pdf(path, tmp):
    """Each page a 300 dpi colour JPEG of a text page, as a scanner makes them."""
    source = os.path.join(tmp, "scan-source.pdf")
    with open(source, "wb") as f:
        f.write(pdf_bytes([(text_page(n, SCAN_PAGES), {}) for n in range(1, SCAN_PAGES + 1)]))
    prefix = os.path.join(tmp, "scan")
    subprocess.run(["pdftoppm", "-r", "300", "-jpeg", "-jpegopt", "quality=70", source, prefix],
                   check=True)
    pages = []
    for n in range(1, SCAN_PAGES + 1):
        jpeg_path = next(os.path.join(tmp, p) for p in sorted(os.listdir(tmp))
                         if p.startswith("scan-") and p.endswith(".jpg")
                         and int(p[5:-4]) == n)
        with open(jpeg_path, "rb") as f:
            jpeg = f.read()
        image = (b"<< /Type /XObject /Subtype /Image /Width 2550 /Height 3300 /ColorSpace "
                 b"/DeviceRGB /BitsPerComponent 8 /Filter /DCTDecode /Length %d >>\nstream\n"
                 % len(jpeg)) + jpeg + b"\nendstream"
        pages.append((b"q 612 0 0 792 0 0 cm /Im1 Do Q", {"Im1": image}))
    with open(path, "wb") as f:
        f.write(pdf_bytes(pages))


def web_processes(pid):
    """The program's web processes (children named WebKitWebProcess)."""
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                stat = f.read()
        except OSError:
            continue
        name = stat[stat.index("(") + 1:stat.rindex(")")]
        ppid = int(stat.rsplit(")", 1)[1].split()[1])
        if ppid == pid and name.startswith("WebKitWebProces"):
            found.append(int(entry))
    return set(found)


def cpu_ticks(pids):
    """Each process's CPU so far (user and system, in clock ticks)."""
    out = {}
    for pid in pids:
        try:
            with open(f"/proc/{pid}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
            out[pid] = int(fields[11]) + int(fields[12])
        except OSError:
            pass
    return out


def pss_mib(pid):
    try:
        with open(f"/proc/{pid}/smaps_rollup") as f:
            for line in f:
                if line.startswith("Pss:"):
                    return int(line.split()[1]) / 1024.0
    except OSError:
        pass
    return float("nan")


def pdftoppm_ms(path, width, tmp):
    dpi = 72.0 * width / 612.0
    t = time.perf_counter()
    subprocess.run(["pdftoppm", "-f", "1", "-l", "1", "-r", f"{dpi:.2f}", "-png", path,
                    os.path.join(tmp, "ref")], check=True)
    return (time.perf_counter() - t) * 1000.0


OPEN_TAB = (
    "const [id, code] = arguments;"
    "const tab = [...document.querySelectorAll('.tabstrip [role=tab]')]"
    "  .find(t => t.textContent.includes('Evidence'));"
    "if (!tab) return 'no evidence tab';"
    "tab.dispatchEvent(new MouseEvent('mousedown', {bubbles: true}));"
    "return new Promise(resolve => { const look = () => {"
    "  const input = document.querySelector('.toolbar .filter input');"
    "  const row = document.querySelector(`[role=grid] [data-id=\"${id}\"]`);"
    "  if (input && input.value !== code) {"
    "    Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(input, code);"
    "    input.dispatchEvent(new Event('input', {bubbles: true})); }"
    "  if (!row) return setTimeout(look, 20);"
    "  performance.clearMarks(); performance.mark('bench-open');"
    "  row.dispatchEvent(new MouseEvent('dblclick', {bubbles: true}));"
    "  resolve(true); }; look(); });"
)


def open_case(app):
    assert app.invoke("open_case", {"matterId": CASE_ID, "title": CASE})[0] == "ok"
    case = app.handle_where(lambda u: "view=case" in u, 30)
    app.switch(case)
    assert wait_for(lambda: app.js("return !!document.querySelector('.statusbar')"), 30)
    return case


def one_opening(binary, env, home, doc, how):
    """Starts the program, opens the case and the document once; answers the figures."""
    app = App(binary, env, home)
    try:
        assert wait_for(lambda: app.js("return document.body.innerText.includes(arguments[0])",
                                       CASE), 60), app.text()[:300]
        case = open_case(app)
        time.sleep(PAUSE)
        before = cpu_ticks(web_processes(app.pid()))
        if how == "window":
            started = app.js("return Date.now();")
            assert app.invoke("open_item", {"matterId": CASE_ID, "kind": "evidence",
                                            "id": doc["id"], "title": doc["code"]})[0] == "ok"
            app.switch(app.handle_where(lambda u: "view=item" in u, 30))
        else:
            opened = app.js(OPEN_TAB, doc["id"], doc["code"])
            assert opened is True, opened
        assert wait_for(lambda: app.js(FIRST_PAGE_DRAWN), 120, 0.01), app.text()[:300]
        assert wait_for(lambda: app.js(
            "return performance.getEntriesByName('pdf-first-page').length > 0"), 30)
        got = app.js(MARKS)
        m = got["marks"]
        if how == "window":  # from the call in the case window to the item page's marks
            base = got["origin"] - started
            # A spare window's page loaded long before: its view starts when it is taken.
            view = base + m.get("window-taken", got["loaded"])
        else:  # in the case window's own clock, from the double-click
            base = -m["bench-open"]
            view = 0.0
        after = cpu_ticks(web_processes(app.pid()))
        shown = max(after, key=lambda p: after[p] - before.get(p, 0))
        return {
            "total": base + m["pdf-first-page"],
            "window": view,
            "found": base + m["document-found"] - view,
            "opened": m["pdf-opened"] - m["document-found"],
            "drawn": m["pdf-first-page"] - m["pdf-opened"],
            "width": got["width"],
            "pss": pss_mib(shown),
        }
    finally:
        app.quit()


def prepare(binary, env, tmp, service):
    """Signs in once, gives the case a folder, keeps and uploads both documents."""
    home = tempfile.mkdtemp(prefix="home-", dir=tmp)
    app = App(binary, env, home)
    try:
        sign_in(app, service)
        open_case(app)
        folders = tempfile.mkdtemp(prefix="cases-", dir=env["TMPDIR"])
        root = os.path.join(folders, "Bench case")
        os.makedirs(os.path.join(root, "Evidence"))
        assert pick_in_dialog(app, {"directory": True, "multiple": False,
                                    "defaultPath": folders}, root) == ["ok", root]
        app.js("localStorage.setItem(arguments[0], arguments[1]); return true;",
               f"zr.drive.{CASE_ID}", root)
        assert app.invoke("drive_allow", {"root": root})[0] == "ok"
        docs = {}
        for name, write in (("text", write_text_pdf),
                            ("scan", lambda p: write_scan_pdf(p, tmp))):
            path = os.path.join(root, "Evidence", f"{name} exhibit.pdf")
            write(path)
            added = app.invoke("drive_add", {"root": root, "subfolder": "Evidence", "file": path})
            assert added[0] == "ok", added
            registered = app.invoke("api_request", {
                "method": "POST", "path": f"/api/v1/matters/{CASE_ID}/evidence/register",
                "body": {"filename": f"{name} exhibit.pdf", "size": added[1]["size"],
                         "sha256": added[1]["sha256"], "mimeType": "application/pdf",
                         "relativePath": added[1]["relativePath"]}})
            assert registered[0] == "ok", registered
            code = registered[1]["code"]
            docs[(name, "folder")] = {"id": code.lower(), "code": code, "path": path}
            uploaded = app.invoke("api_upload", {"id": f"up-bench-{name}", "matterId": CASE_ID,
                                                 "file": path,
                                                 "fields": {"custodian": None, "source": None}})
            assert uploaded[0] == "ok", uploaded
            code = uploaded[1]["code"]
            docs[(name, "service")] = {"id": code.lower(), "code": code, "path": path}
        return home, docs
    finally:
        app.quit()


def main():
    binaries = [os.path.abspath(b) for b in sys.argv[1:]] or [os.path.join(ROOT, "build", "brivel-ozt")]
    tmp = tempfile.mkdtemp(prefix="ozt-pdf-bench-")
    session = DesktopSession(os.path.join(tmp, "session"))
    service = None
    try:
        TestBrowser(tmp, session.env)
        service = LocalService(session.env, ["--pace", "0"])
        env = dict(session.env, OZT_SERVER=service.origin)
        home, docs = prepare(binaries[0], env, tmp, service)
        cases = [(doc, source, how) for doc in ("text", "scan") for source in ("folder", "service")
                 for how in ("tab", "window")]
        # OZT_BENCH_CASES="text window" keeps the cases whose names hold every word given.
        wanted = os.environ.get("OZT_BENCH_CASES", "").split()
        cases = [c for c in cases if all(w in c for w in wanted)]
        results = {(b, c): [] for b in binaries for c in cases}
        refs = {c: [] for c in cases}
        loads = []
        for run in range(RUNS):
            for c in cases:
                for binary in (binaries if run % 2 == 0 else binaries[::-1]):
                    doc = docs[(c[0], c[1])]
                    got = one_opening(binary, env, home, doc, c[2])
                    results[(binary, c)].append(got)
                    refs[c].append(pdftoppm_ms(doc["path"], got["width"], tmp))
            loads.append(os.getloadavg()[0])
        sizes = {d: os.path.getsize(docs[(d, "folder")]["path"]) / 2**20 for d in ("text", "scan")}
        print(f"PDF first page: median of {RUNS} first openings per program, pdftoppm after each"
              f" opening; load average (1 min) {min(loads):.1f} to {max(loads):.1f} on"
              f" {os.cpu_count()} cores")
        print(f"text PDF {TEXT_PAGES} pages {sizes['text']:.1f} MiB; scan {SCAN_PAGES} pages"
              f" {sizes['scan']:.1f} MiB")
        med = statistics.median
        for c in cases:
            ref = med(refs[c])
            print(f"{c[0]:4s} {c[1]:7s} {c[2]:6s}  pdftoppm {ref:6.0f} ms")
            for binary in binaries:
                rs = results[(binary, c)]
                total = med(r["total"] for r in rs)
                print(f"   {os.path.relpath(binary, ROOT) if binary.startswith(ROOT) else binary}:"
                      f" {total:6.0f} ms = {total / ref:5.2f}x  (window/view {med(r['window'] for r in rs):.0f},"
                      f" found {med(r['found'] for r in rs):.0f}, pdf.js {med(r['opened'] for r in rs):.0f},"
                      f" drawn {med(r['drawn'] for r in rs):.0f} ms; web process PSS"
                      f" {med(r['pss'] for r in rs):.0f} MiB)")
    finally:
        if service:
            service.close()
        session.close()


if __name__ == "__main__":
    main()
