"""Desktop tests of evidence intake against the local service: files dropped on a case window go
to the case folder and to the service, and the status bar follows them. Mixed into the runner's
`Tests`, whose helpers (invoke, handle_where, pick_in_dialog, drag_files) they use."""

import base64
import hashlib
import os
import time

import service_session

MATTER = "sample-calder-freight"
PNG = base64.b64decode(  # 1x1
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg=="
)

# Clicks the first element matching `selector` whose text is `text`, once it is enabled.
CLICK = """
const [selector, text] = arguments;
const hit = [...document.querySelectorAll(selector)].find(e => e.textContent.trim() === text);
if (!hit || hit.disabled) return false;
hit.click();
return true;
"""
STATUS = "return document.querySelector('.statusbar')?.textContent ?? ''"
DIALOG = "return document.querySelector('[role=dialog]')?.textContent ?? ''"


def _wait(predicate, limit=10.0):
    end = time.monotonic() + limit
    while True:
        value = predicate()
        if value or time.monotonic() > end:
            return value
        time.sleep(0.05)


def _sha(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


class IntakeTests:
    def test_dropped_files_reach_the_case_folder_and_the_service(self):
        work = os.path.join(self.tmp, "intake")
        root = os.path.join(work, "Calder case folder")
        os.makedirs(root)
        paths = {}
        for name, size in (("scan.png", 200_000), ("ledger.csv", 300_000), ("letter.txt", 100_000)):
            paths[name] = os.path.join(work, name)
            with open(paths[name], "wb") as f:
                # The picture decodes; the bytes after it make each run's files new to the service.
                f.write((PNG if name.endswith(".png") else b"") + os.urandom(size))
        service = service_session.LocalService(os.path.join(self.tmp, "intake-service.log"))
        case = None
        try:
            self.to_main()
            service_session.sign_in(self.d, service.origin, self.browser_record)
            assert self.invoke("open_case", {"matterId": MATTER, "title": "Calder Freight"})[0] == "ok"
            case = self.handle_where(lambda u: "view=case" in u)
            assert _wait(lambda: self.d.js("return !!document.querySelector('.statusbar')"), 30), "no case window"

            # The case folder, picked in the folder dialog (which admits it) and stored for the
            # case as the settings would; the add dialog then offers it for the first file.
            picked = self.pick_in_dialog({"directory": True, "multiple": False, "defaultPath": work}, root)
            assert picked == ["ok", root], picked
            self.d.js("localStorage.setItem(arguments[0], arguments[1]); return true;", f"zr.drive.{MATTER}", root)
            self.drag_files([paths["scan.png"]], self.d.rect())
            assert _wait(lambda: "Keep on" in self.d.js(DIALOG)), "no add dialog"
            # The service is held from here, so that the first file is still being registered
            # when the next two are queued and the status bar counts all three in one batch.
            service.hold()
            try:
                assert _wait(lambda: self.d.js(CLICK, "button", "Add")), "the folder was not offered"
                self.drag_files([paths["ledger.csv"], paths["letter.txt"]], self.d.rect())
                assert _wait(lambda: self.d.js(CLICK, "label", "Upload to Brivel OZT")), "no destination"
                assert self.d.js(CLICK, "button", "Add")
                assert _wait(lambda: "Uploading" in self.d.js(STATUS)), self.d.js(STATUS)
            finally:
                service.release()
            assert _wait(lambda: "3 added" in self.d.js(STATUS), 60), self.d.js(STATUS)

            kept = os.path.join(root, "Evidence", "scan.png")
            with open(kept, "rb") as f, open(paths["scan.png"], "rb") as g:
                assert f.read() == g.read()
            assert self.load_image(kept) == "loaded 1"  # the web view shows it from the folder
            listed = self.invoke("api_request", {"method": "GET", "body": None,
                                                 "path": f"/api/v1/matters/{MATTER}/evidence?limit=200"})
            assert listed[0] == "ok", listed
            rows = {row["title"]: row for row in listed[1]["items"]}
            assert rows["scan"]["location"] == "FIRM_DRIVE" and rows["scan"]["path"] == "Evidence/scan.png"
            for name in ("ledger", "letter"):
                assert rows[name]["location"] == "ZARDEN", rows[name]
                assert rows[name]["sha256"] == _sha(paths[name + (".csv" if name == "ledger" else ".txt")])
        finally:
            if case:
                self.d.switch(case)
                self.d.js("localStorage.removeItem('zr.backend'); localStorage.removeItem('zr.server');")
                self.invoke("auth_sign_out")
                # Destroyed, not closed: after a failure a close would stop at the uploads question.
                self.d.js("setTimeout(() => window.__ozt.shell('window.destroy'), 50); return true;")
                _wait(lambda: case not in self.d.handles(), 5)
            service.stop()
