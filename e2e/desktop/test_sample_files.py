"""The trial firm's documents: the files the local service makes for the sample case, opened in
the real program as a newcomer would, one kept on the service and others in the case folder."""

import os
import subprocess

from desktop import wait_for
from documents import FIRST_PAGE_DRAWN
from test_documents import open_evidence_window
from test_main_window import CASE, CASE_ID, sign_in
from test_shell import pick_in_dialog


def pdf_words(path):
    return " ".join(subprocess.run(["pdftotext", path, "-"], capture_output=True, text=True,
                                   check=True).stdout.split())


def test_the_complaint_and_the_case_folder_documents_open_with_their_words(new_app, service):
    app = new_app()
    sign_in(app, service)
    assert app.invoke("open_case", {"matterId": CASE_ID, "title": CASE})[0] == "ok"
    case = app.handle_where(lambda u: "view=case" in u)

    # The complaint is kept on the service: fetched into the session directory and drawn.
    open_evidence_window(app, "cal-0101", "CAL-0101 · Complaint")
    assert wait_for(lambda: app.js(FIRST_PAGE_DRAWN), 60), app.text()[:400]
    assert "holds no file" not in app.text()
    session_dir = os.path.join(app.env["TMPDIR"], f"brivel-ozt-{app.pid()}")
    fetched = [n for n in os.listdir(session_dir) if n.endswith(".pdf")]
    assert len(fetched) == 1, os.listdir(session_dir)
    words = pdf_words(os.path.join(session_dir, fetched[0]))
    for said in ("COMPLAINT", "CALDER FREIGHT CO., Plaintiff,", "Count I — Breach of Contract",
                 "Invoice 88-1203"):
        assert said in words, said
    app.screenshot("sample-complaint.png")
    app.click_menu("view.theme.dark")
    app.screenshot("sample-complaint-dark.png")
    app.click_menu("view.theme.light")
    app.close_current()

    # The service wrote the case folder: picked as this case's folder, its files check out
    # against their registered fingerprints and read back through the program's own reader.
    app.switch(case)
    root = service.case_folder
    assert pick_in_dialog(app, {"directory": True, "multiple": False, "defaultPath": root},
                          root) == ["ok", root]
    app.js("localStorage.setItem(arguments[0], arguments[1]); return true;", f"zr.drive.{CASE_ID}",
           root)
    open_evidence_window(app, "cal-0103", "CAL-0103 · Master freight services agreement")
    assert wait_for(lambda: app.js(FIRST_PAGE_DRAWN), 60), app.text()[:400]
    assert "has changed" not in app.text()
    app.close_current()
    app.switch(case)
    for relative, said in (("Evidence/Master services agreement.pdf", "60 loads a month"),
                           ("Evidence/Rate schedule amendment 2.docx", "Early termination fee")):
        text = app.invoke("drive_text", {"root": root, "relativePath": relative})
        assert text[0] == "ok", text
        assert said in " ".join(text[1].split()), relative
