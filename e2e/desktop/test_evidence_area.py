"""The evidence area's ways into the upload queue and the case folder, against the local service:
a picked file kept in the case folder, opened after it changed there, then its original sent to
the service; and sign-outs that close every window of the session with uploads still running."""

import os

from desktop import wait_for
from test_intake import DIALOG, STATUS, sha256_of
from test_main_window import CASE, CASE_ID, sign_in
from test_shell import answer_dialog, drag_files, pick_in_dialog

SHOWN = ".tab-body:not([hidden])"
NOTICES = "return document.querySelector('.notices')?.textContent ?? ''"
# The list may hold more rows than it draws: the filter brings the row in.
FILTER = (
    f"const f = document.querySelector('{SHOWN} input[placeholder=Filter]');"
    "Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(f, arguments[0]);"
    "f.dispatchEvent(new Event('input', {bubbles: true})); return true;"
)
ROW_MENU = (
    f"const row = [...document.querySelectorAll('{SHOWN} [role=grid] [data-id]')]"
    ".find(r => r.textContent.includes(arguments[0]));"
    "if (!row) return false;"
    "const at = {bubbles: true, cancelable: true, button: 2, clientX: 300, clientY: 200};"
    "row.dispatchEvent(new MouseEvent('mousedown', at));"
    "row.dispatchEvent(new MouseEvent('contextmenu', at));"
    "return true;"
)


def open_case_with_folder(app, service, tmp_dir, name):
    """Signs in, opens the case and gives it a case folder picked in the folder dialog."""
    root = os.path.join(tmp_dir, name)
    os.makedirs(root)
    sign_in(app, service)
    assert app.invoke("open_case", {"matterId": CASE_ID, "title": CASE})[0] == "ok"
    case = app.handle_where(lambda u: "view=case" in u)
    assert wait_for(lambda: app.js("return !!document.querySelector('.statusbar')"), 30), app.text()[:300]
    assert pick_in_dialog(app, {"directory": True, "multiple": False, "defaultPath": tmp_dir}, root) == ["ok", root]
    app.js("localStorage.setItem(arguments[0], arguments[1]); return true;", f"zr.drive.{CASE_ID}", root)
    return case, root


def evidence_rows(app):
    listed = app.invoke("api_request", {"method": "GET", "body": None,
                                        "path": f"/api/v1/matters/{CASE_ID}/evidence?limit=200"})
    assert listed[0] == "ok", listed
    return {row["title"]: row for row in listed[1]["items"]}


def test_a_picked_file_kept_in_the_case_folder_then_opened_changed_and_uploaded(new_app, service, tmp_dir):
    app = new_app()
    case, root = open_case_with_folder(app, service, tmp_dir, "Calder picked")
    picked = os.path.join(tmp_dir, "invoice-copy.txt")
    with open(picked, "wb") as f:
        f.write(b"Invoice 4471, Calder Freight\n" + os.urandom(4000).hex().encode())

    # The Evidence tab, and its "Add Files…": the file dialog answers with the file.
    app.js("document.querySelectorAll('.tabstrip [role=tab]')[1]"
           ".dispatchEvent(new MouseEvent('mousedown', {bubbles: true})); return true;")
    assert wait_for(lambda: app.js(f"return !!document.querySelector('{SHOWN} [role=grid] [data-id]')"), 20)
    app.click("Add Files…")
    answer_dialog(app, "^Add Files to Evidence$", picked)
    assert wait_for(lambda: "Add 1 file to evidence" in app.js(DIALOG), 10), app.text()[:300]
    assert wait_for(lambda: "Keep on" in app.js(DIALOG), 10), app.js(DIALOG)
    app.click("Add")
    assert wait_for(lambda: "1 added" in app.js(STATUS), 30), app.js(STATUS)
    kept = os.path.join(root, "Evidence", "invoice-copy.txt")
    assert sha256_of(kept) == sha256_of(picked)
    row = evidence_rows(app)["invoice-copy"]
    assert (row["location"], row["path"]) == ("FIRM_DRIVE", "Evidence/invoice-copy.txt")

    # Edited on the drive after it was registered: opening it says so and tells the service.
    with open(kept, "ab") as f:
        f.write(b"\nAmended by hand.\n")
    code = row["code"]
    app.js(FILTER, code)
    assert wait_for(lambda: app.js(ROW_MENU, code), 20), "the new row is not listed"
    mark = len(service.requests())
    app.click("Open File", "[role=menuitem]")
    assert wait_for(lambda: "has changed since it was added to evidence" in app.js(NOTICES), 15), app.js(NOTICES)
    assert wait_for(lambda: any(f"/evidence/{row['id']}/fingerprint-mismatch" in r
                                for r in service.requests()[mark:]), 10), service.requests()[mark:]

    # Its original, from the case folder to the service, through the queue; the opened file took
    # a tab of its own, so back to the list first.
    app.js("document.querySelectorAll('.tabstrip [role=tab]')[1]"
           ".dispatchEvent(new MouseEvent('mousedown', {bubbles: true})); return true;")
    assert wait_for(lambda: app.js(ROW_MENU, code), 10), "the list did not come back"
    app.click("Upload to Brivel OZT", "[role=menuitem]")
    assert wait_for(lambda: any(r.get("sha256") == sha256_of(kept) and r["location"] == "ZARDEN"
                                for r in evidence_rows(app).values()), 30), app.js(STATUS)


def queue_long_additions(app, tmp_dir, root):
    """Drops two large files of the case folder on the window: fingerprinting them keeps both
    additions running for a good while, with no service to hold up."""
    paths = []
    for n in (1, 2):
        path = os.path.join(root, f"scan-archive-{n}-{os.urandom(3).hex()}.bin")
        with open(path, "wb") as f:
            f.truncate(3 << 29)  # sparse: takes no room, yet every byte is hashed
        paths.append(path)
    drag_files(app, tmp_dir, paths, app.driver.get_window_rect())
    assert wait_for(lambda: "Add 2 files to evidence" in app.js(DIALOG), 10), app.text()[:300]
    assert wait_for(lambda: "Keep on" in app.js(DIALOG), 10), app.js(DIALOG)
    app.click("Add")
    assert wait_for(lambda: "Uploading 1 of 2" in app.js(STATUS), 10), app.js(STATUS)


def focus_case(app):
    """Brings the case window to the front the way the program does, so menu clicks reach it."""
    assert app.invoke("open_case", {"matterId": CASE_ID, "title": CASE})[0] == "ok"
    assert wait_for(lambda: app.js("return document.hasFocus()"), 5), "the case window took no focus"


def session_windows(app):
    return [h for h in app.handles() if h != app.main]


def test_sign_outs_close_every_window_of_the_session_with_uploads_running(new_app, service, tmp_dir):
    app = new_app()
    case, root = open_case_with_folder(app, service, tmp_dir, "Calder idle")
    queue_long_additions(app, tmp_dir, root)
    # The settings window comes after the drop, which it would otherwise have caught.
    assert app.invoke("open_prefs", {"pane": None, "matterId": CASE_ID})[0] == "ok"
    app.handle_where(lambda u: "view=prefs" in u)
    app.switch(case)

    # Idle: the native sign-out asks the windows to close; none may stop to ask the user.
    app.js("window.__ozt.invoke('lock_idle'); return true;")
    assert wait_for(lambda: session_windows(app) == [], 15), app.urls()
    app.to_main()
    app.wait_text("Signed out after 15 minutes without activity")

    # By hand, from the case window: it and the settings window go.
    case, root = open_case_with_folder(app, service, tmp_dir, "Calder sign-out")
    queue_long_additions(app, tmp_dir, root)
    assert app.invoke("open_prefs", {"pane": None, "matterId": CASE_ID})[0] == "ok"
    app.handle_where(lambda u: "view=prefs" in u)
    app.switch(case)
    focus_case(app)
    app.click_menu("file.sign_out")
    assert wait_for(lambda: session_windows(app) == [], 15), app.urls()
    app.to_main()
    app.wait_text("Sign in with your browser")
