"""The document reader in the real program: a case-folder PDF found and copied from the keyboard,
a Word file of the case folder shown as its text, a large PDF read by ranges in a new item window,
and small hostile files that must not take a window's memory."""

import os
import time

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys

from desktop import wait_for
from documents import (FIRST_PAGE_DRAWN, blank_png, inflating_pdf, pdf_of_pages,
                       web_processes_pss, write_pdf)
from test_documents import open_evidence_window
from test_evidence_area import open_case_with_folder
from test_intake import sha256_of
from test_main_window import CASE_ID

GIB = 1 << 30


def register(app, root, name, data=None, mime="application/pdf"):
    """Puts a file (bytes, or already written) into the case folder's Evidence as an item; its code."""
    os.makedirs(os.path.join(root, "Evidence"), exist_ok=True)
    path = os.path.join(root, "Evidence", name)
    if data is not None:
        with open(path, "wb") as f:
            f.write(data)
    registered = app.invoke("api_request", {
        "method": "POST", "path": f"/api/v1/matters/{CASE_ID}/evidence/register",
        "body": {"filename": name, "size": os.path.getsize(path), "sha256": sha256_of(path),
                 "mimeType": mime, "relativePath": f"Evidence/{name}"}})
    assert registered[0] == "ok", registered
    return registered[1]["code"]


def keys(app, *sequence):
    chain = ActionChains(app.driver)
    for key in sequence:
        if isinstance(key, tuple):  # a chord: modifier, key
            chain.key_down(key[0]).send_keys(key[1]).key_up(key[0])
        else:
            chain.send_keys(key)
    chain.perform()


FIND_COUNT = "return document.querySelector('.pdf-find-count')?.textContent ?? null"
ZOOM = "return document.querySelector('.pdf-zoom')?.textContent ?? null"


def test_a_word_found_in_a_case_folder_pdf_is_copied_and_pasted_back_into_find(new_app, service, tmp_dir):
    app = new_app()
    case, root = open_case_with_folder(app, service, tmp_dir, "Calder reading")
    os.makedirs(os.path.join(root, "Evidence"))
    write_pdf(os.path.join(root, "Evidence", "Site survey.pdf"), "Site survey", 12)
    code = register(app, root, "Site survey.pdf")

    open_evidence_window(app, code.lower(), code)
    assert wait_for(lambda: app.js(FIRST_PAGE_DRAWN), 60), app.text()[:400]
    assert app.js("return document.activeElement?.classList.contains('pdf-pages')")
    keys(app, (Keys.CONTROL, "f"), "Page")
    assert wait_for(lambda: app.js(FIND_COUNT) == "1 of 12", 30), app.js(FIND_COUNT)
    keys(app, Keys.ENTER, Keys.ENTER)
    assert wait_for(lambda: app.js(FIND_COUNT) == "3 of 12", 10), app.js(FIND_COUNT)
    assert app.js("return document.querySelector('.pdf-page-entry input').value") == "3"
    keys(app, Keys.ESCAPE)

    # The heading's second word, selected in the text layer, copied, and pasted into find.
    selected = app.js("""
        const span = [...document.querySelectorAll('.textLayer span')]
          .find(s => s.textContent === 'Site survey');
        if (!span) return null;
        const range = document.createRange();
        range.setStart(span.firstChild, 5);
        range.setEnd(span.firstChild, 11);
        getSelection().removeAllRanges();
        getSelection().addRange(range);
        return String(getSelection());""")
    assert selected == "survey"
    keys(app, (Keys.CONTROL, "c"), (Keys.CONTROL, "f"), (Keys.CONTROL, "v"))
    assert wait_for(lambda: app.js("return document.querySelector('.pdf-find input')?.value")
                    == "survey", 10)
    # Found once on every page, from the page in view on.
    assert wait_for(lambda: (app.js(FIND_COUNT) or "").endswith(" of 12"), 30), app.js(FIND_COUNT)
    app.screenshot("reader-find.png")
    keys(app, Keys.ESCAPE)

    # The menu holds Ctrl+0 for the navigator; while the reader has the keys it resets the zoom.
    fitted = app.js(ZOOM)
    app.js("document.querySelector('.pdf-bar [aria-label=\"Zoom In\"]').click(); return true;")
    assert wait_for(lambda: app.js(ZOOM) != fitted, 10)
    assert app.js("return document.activeElement?.classList.contains('pdf-pages')")
    app.click_menu("view.navigator")
    assert wait_for(lambda: app.js(ZOOM) == fitted, 10), (app.js(ZOOM), fitted)
    app.close_current()


def docx(paragraphs):
    """A Word file holding the given paragraphs."""
    import io
    import zipfile
    from xml.sax.saxutils import escape
    body = "".join(f"<w:p><w:r><w:t>{escape(p)}</w:t></w:r></w:p>" for p in paragraphs)
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("[Content_Types].xml", '<?xml version="1.0"?><Types/>')
        z.writestr("word/document.xml",
                   '<?xml version="1.0" encoding="UTF-8"?><w:document xmlns:w="http://schemas.'
                   'openxmlformats.org/wordprocessingml/2006/main"><w:body>'
                   f"{body}</w:body></w:document>")
    return out.getvalue()


DOCX = "application/vnd.openxmlformats-officedocument.wordprocessingml.document"
SHOWN_TEXT = "return document.querySelector('.document-text')?.textContent ?? null"


def test_a_word_file_in_the_case_folder_shows_as_its_paragraphs(new_app, service, tmp_dir):
    app = new_app()
    case, root = open_case_with_folder(app, service, tmp_dir, "Calder word")
    code = register(app, root, "Witness statement.docx",
                    docx(["Statement of R. Calder", "I saw the pallets at 6 & 7 a.m.", ""]), DOCX)
    long_code = register(app, root, "Transcript.docx", docx(["Q. And then? A. Nothing." * 10] * 2000),
                         DOCX)

    open_evidence_window(app, code.lower(), code)
    assert wait_for(lambda: app.js(SHOWN_TEXT) is not None, 30), app.text()[:400]
    assert app.js(SHOWN_TEXT) == "Statement of R. Calder\nI saw the pallets at 6 & 7 a.m.\n\n"
    assert "can’t be shown" not in app.text()
    app.screenshot("reader-docx.png")
    app.close_current()

    # Past the extractor's cut the page says that only the beginning is shown.
    app.switch(case)
    open_evidence_window(app, long_code.lower(), long_code)
    assert wait_for(lambda: app.js(SHOWN_TEXT) is not None, 30), app.text()[:400]
    assert len(app.js(SHOWN_TEXT).encode()) <= 400_000
    assert "Only the beginning of this file’s text is shown." in app.text()
    app.close_current()


def scan_pdf(path, pages, image_bytes=1_000_000):
    """A PDF of `pages` pages, each one uncompressed grey image of about `image_bytes`, like a scan."""
    from documents import _pdf
    side = int(image_bytes ** 0.5)
    objects = [b"<< /Type /Catalog /Pages 2 0 R >>", b""]
    kids = []
    for n in range(pages):
        pixels = bytes((x * 7 + n) % 251 for x in range(side)) * side
        objects.append(b"<< /Type /XObject /Subtype /Image /Width %d /Height %d /ColorSpace "
                       b"/DeviceGray /BitsPerComponent 8 /Length %d >>\nstream\n%s\nendstream"
                       % (side, side, len(pixels), pixels))
        content = b"q 612 0 0 792 0 0 cm /Im0 Do Q"
        objects.append(b"<< /Length %d >>\nstream\n%s\nendstream" % (len(content), content))
        objects.append(b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources "
                       b"<< /XObject << /Im0 %d 0 R >> >> /Contents %d 0 R >>"
                       % (len(objects) - 1, len(objects)))
        kids.append(b"%d 0 R" % len(objects))
    objects[1] = b"<< /Type /Pages /Kids [%s] /Count %d >>" % (b" ".join(kids), pages)
    with open(path, "wb") as f:
        f.write(_pdf(objects))


def bytes_read(pid):
    with open(f"/proc/{pid}/io") as f:
        return next(int(line.split()[1]) for line in f if line.startswith("rchar:"))


def test_a_new_item_window_reads_a_large_pdf_by_ranges(new_app, service, tmp_dir):
    app = new_app()
    case, root = open_case_with_folder(app, service, tmp_dir, "Calder scan")
    os.makedirs(os.path.join(root, "Evidence"))
    path = os.path.join(root, "Evidence", "Scan.pdf")
    scan_pdf(path, 24)
    size = os.path.getsize(path)
    code = register(app, root, "Scan.pdf")
    # A daily check: the second opening does not hash the file again, so what the program reads
    # then is what the window asked for.
    settings = f"/api/v1/matters/{CASE_ID}/files-settings"
    assert app.invoke("api_request", {"method": "PATCH", "path": settings,
                                      "body": {"fingerprintCheck": "DAILY"}})[0] == "ok"
    try:
        open_evidence_window(app, code.lower(), code)
        assert wait_for(lambda: app.js(FIRST_PAGE_DRAWN), 60), app.text()[:400]
        app.close_current()
        app.switch(case)
        before = bytes_read(app.pid())
        open_evidence_window(app, code.lower(), code)
        assert wait_for(lambda: app.js(FIRST_PAGE_DRAWN), 60), app.text()[:400]
        read = bytes_read(app.pid()) - before
        # Page 1 and the pages drawn ahead of it: a few of the 24 pages, never the whole file.
        assert read < size / 4, f"read {read} bytes of a {size}-byte file for its first page"
        app.close_current()
    finally:
        app.switch(case)
        app.invoke("api_request", {"method": "PATCH", "path": settings,
                                   "body": {"fingerprintCheck": "OPEN"}})


PDF_SHOWN = "return !!document.querySelector('.pdf-pages')"


def test_no_small_hostile_file_takes_a_window_past_a_gigabyte(new_app, service, tmp_dir):
    app = new_app()
    case, root = open_case_with_folder(app, service, tmp_dir, "Calder hostile")
    cases = [
        # name, bytes, type, what the window then shows
        ("wide-then-tall.pdf", pdf_of_pages([(14400, 1)] + [(1, 300)] * 300),
         "application/pdf", PDF_SHOWN),
        ("inflating.pdf", inflating_pdf(1 << 30), "application/pdf", PDF_SHOWN),
        ("huge.png", blank_png(16000, 16000), "image/png",
         "return document.body.innerText.includes('This image is too large to show here.')"),
        ("narrow.pdf", pdf_of_pages([(1, 560)] * 20), "application/pdf", PDF_SHOWN),
    ]
    outcome = {}
    for name, data, mime, said in cases:
        app.switch(case)
        code = register(app, root, name, data, mime)
        baseline = web_processes_pss(app.pid())
        open_evidence_window(app, code.lower(), code)
        peak, until = 0, time.monotonic() + 12
        while time.monotonic() < until and peak < 2 * GIB:  # past 2 GiB, stop before it goes on
            peak = max(peak, web_processes_pss(app.pid()) - baseline)
            time.sleep(0.1)
        shown = peak < 2 * GIB and wait_for(lambda: app.js(said), 20)
        outcome[name] = (f"{peak / (1 << 20):.0f} MiB", peak < GIB, shown)
        app.close_current()
        # The window's web process is gone before the next file's baseline is taken.
        wait_for(lambda: web_processes_pss(app.pid()) < baseline + (64 << 20), 10)
    print(outcome)
    assert [name for name, (_, small, shown) in outcome.items() if not (small and shown)] == [], \
        outcome
