"""Evidence intake against the local service: files dropped on a case window go to the case
folder and to the service, two at a time, and the status bar and the close question follow them."""

import hashlib
import os
import signal

from desktop import wait_for
from test_main_window import CASE_ID, sign_in
from test_shell import PNG, drag_files, load_image, pick_in_dialog

STATUS = "return document.querySelector('.statusbar')?.textContent ?? ''"
DIALOG = "return document.querySelector('[role=dialog]')?.textContent ?? ''"


def sha256_of(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def hold(service, on):
    """Stops or resumes the local service where it stands; requests wait meanwhile."""
    os.killpg(service.process.pid, signal.SIGSTOP if on else signal.SIGCONT)


def test_dropped_files_reach_the_case_folder_and_the_service(new_app, service, tmp_dir):
    root = os.path.join(tmp_dir, "Calder case folder")
    os.makedirs(root)
    paths = {}
    for name, size in (("scan.png", 200_000), ("ledger.csv", 300_000), ("letter.txt", 100_000)):
        paths[name] = os.path.join(tmp_dir, name)
        with open(paths[name], "wb") as f:
            # The picture still decodes; the bytes after it make each run's files new to the service.
            f.write((PNG if name.endswith(".png") else b"") + os.urandom(size))
    app = new_app()
    sign_in(app, service)
    assert app.invoke("open_case", {"matterId": CASE_ID, "title": "Calder Freight"})[0] == "ok"
    app.handle_where(lambda u: "view=case" in u)
    assert wait_for(lambda: app.js("return !!document.querySelector('.statusbar')"), 30), app.text()[:300]

    # The case folder, picked in the folder dialog (which admits it) and stored for the case as
    # the settings window would; the add dialog then keeps the first file there.
    assert pick_in_dialog(app, {"directory": True, "multiple": False, "defaultPath": tmp_dir}, root) == ["ok", root]
    app.js("localStorage.setItem(arguments[0], arguments[1]); return true;", f"zr.drive.{CASE_ID}", root)
    rect = app.driver.get_window_rect()
    drag_files(app, tmp_dir, [paths["scan.png"]], rect)
    assert wait_for(lambda: "Keep on" in app.js(DIALOG)), app.text()[:300]
    # Held from here, so the first file is still being registered when the other two are queued
    # and the status bar counts all three in one batch.
    hold(service, True)
    try:
        app.click("Add")
        drag_files(app, tmp_dir, [paths["ledger.csv"], paths["letter.txt"]], rect)
        assert wait_for(lambda: "Add 2 files to evidence" in app.js(DIALOG)), app.text()[:300]
        app.click("Upload to Brivel OZT", "label")
        app.click("Add")
        assert wait_for(lambda: "Uploading 1 of 3" in app.js(STATUS)), app.js(STATUS)
    finally:
        hold(service, False)
    assert wait_for(lambda: "3 added" in app.js(STATUS), 60), app.js(STATUS)

    kept = os.path.join(root, "Evidence", "scan.png")
    assert sha256_of(kept) == sha256_of(paths["scan.png"])
    assert load_image(app, kept) == "loaded 1"  # the web view shows it from the folder
    listed = app.invoke("api_request", {"method": "GET", "body": None,
                                        "path": f"/api/v1/matters/{CASE_ID}/evidence?limit=200"})
    assert listed[0] == "ok", listed
    rows = {row["title"]: row for row in listed[1]["items"]}
    assert (rows["scan"]["location"], rows["scan"]["path"]) == ("FIRM_DRIVE", "Evidence/scan.png")
    for title, name in (("ledger", "ledger.csv"), ("letter", "letter.txt")):
        assert (rows[title]["location"], rows[title]["sha256"]) == ("ZARDEN", sha256_of(paths[name]))


def test_the_close_question_ends_when_the_uploads_do(new_app, service, tmp_dir):
    memo = os.path.join(tmp_dir, "memo.txt")
    with open(memo, "wb") as f:
        f.write(os.urandom(150_000))  # new to the service on every run
    app = new_app()
    sign_in(app, service)
    assert app.invoke("open_case", {"matterId": CASE_ID, "title": "Calder Freight"})[0] == "ok"
    case = app.handle_where(lambda u: "view=case" in u)
    assert wait_for(lambda: app.js("return !!document.querySelector('.statusbar')"), 30), app.text()[:300]
    drag_files(app, tmp_dir, [memo], app.driver.get_window_rect())
    assert wait_for(lambda: "Keep on" in app.js(DIALOG)), app.text()[:300]
    app.click("Upload to Brivel OZT", "label")
    hold(service, True)  # the upload waits on the service while the window is asked to close
    try:
        app.click("Add")
        assert wait_for(lambda: "Uploading 1 of 1" in app.js(STATUS)), app.js(STATUS)
        assert app.shell("window.close")[0] == "ok"
        assert wait_for(lambda: "Close this window?" in app.x_window_names(), 10), app.x_window_names()
        assert case in app.handles(), "the window closed without asking"
    finally:
        hold(service, False)
    # The upload ends, and with it the question: the window closes as it was asked to.
    assert wait_for(lambda: case not in app.handles(), 60), app.x_window_names()
    assert "Close this window?" not in app.x_window_names()
