"""An evidence item's document in the real program against the local service: a PDF kept in the
case folder drawn page by page, and a photograph kept on the service, fetched into the session
directory, which sign-out removes."""

import os

from desktop import wait_for
from documents import FIRST_PAGE_DRAWN, write_pdf
from test_evidence_area import open_case_with_folder
from test_main_window import CASE_ID


def open_evidence_window(app, evidence_id, title):
    assert app.invoke("open_item", {"matterId": CASE_ID, "kind": "evidence", "id": evidence_id,
                                    "title": title})[0] == "ok"
    app.switch(app.handle_where(lambda u: "view=item" in u and f"id={evidence_id}" in u))


def test_a_case_folder_pdf_and_a_service_photograph_show_in_their_item_windows(
        new_app, service, tmp_dir):
    app = new_app()
    case, root = open_case_with_folder(app, service, tmp_dir, "Calder documents")
    os.makedirs(os.path.join(root, "Evidence"))
    path = os.path.join(root, "Evidence", "Site survey.pdf")
    sha = write_pdf(path, "Site survey", 12)
    registered = app.invoke("api_request", {
        "method": "POST", "path": f"/api/v1/matters/{CASE_ID}/evidence/register",
        "body": {"filename": "Site survey.pdf", "size": os.path.getsize(path), "sha256": sha,
                 "mimeType": "application/pdf", "relativePath": "Evidence/Site survey.pdf"}})
    assert registered[0] == "ok", registered
    code = registered[1]["code"]

    open_evidence_window(app, code.lower(), code)
    assert wait_for(lambda: app.js(FIRST_PAGE_DRAWN), 60), app.text()[:400]
    assert "has changed" not in app.text()
    app.screenshot("evidence-pdf.png")
    app.close_current()

    # A service row: its file lands in this process's session directory and shows from there.
    app.switch(case)
    open_evidence_window(app, "cal-0205", "CAL-0205")
    loaded = "const i = document.querySelector('.document img'); return i ? i.naturalWidth : 0;"
    assert wait_for(lambda: app.js(loaded) > 0, 30), app.text()[:400]
    session_dir = os.path.join(app.env["TMPDIR"], f"brivel-ozt-{app.pid()}")
    assert [n for n in os.listdir(session_dir) if n.endswith(".png")], os.listdir(session_dir)
    app.screenshot("evidence-photo.png")
    app.close_current()

    app.switch(case)
    assert app.invoke("auth_sign_out") == ["ok", None]
    assert wait_for(lambda: not os.path.exists(session_dir), 15), os.listdir(session_dir)
