"""Desktop tests of the case and item windows against the local service, mixed into `Tests`."""

import os

import service_session

CALDER = "sample-calder-freight"
CALDER_NAME = "Calder Freight v. Norwood Logistics"


def _wait_for(predicate, limit=15.0, step=0.1):
    import time

    deadline = time.monotonic() + limit
    while time.monotonic() < deadline:
        try:
            value = predicate()
        except Exception:  # a window mid-load answers nothing useful yet
            value = None
        if value:
            return value
        time.sleep(step)
    return None


# Page-side helpers, run in the current window.
TAB_NAMES = (
    "return [...document.querySelectorAll('.tabstrip [role=tab]')].map(t => t.textContent);"
)
ACTIVE_TAB = (
    "const t = document.querySelector('.tabstrip [role=tab][aria-selected=\"true\"]');"
    "return t ? t.textContent : null;"
)
HAS_TEXT = "return document.body.innerText.includes(arguments[0]);"


class CaseWindowTests:
    """Needs from `Tests`: d, tmp, record (the recording browser's file), main and the helpers."""

    def _focus(self, handle, command, args):
        """Brings a window to the front the way the program does, by its opening command."""
        self.d.switch(handle)
        assert self.invoke(command, args)[0] == "ok"
        assert _wait_for(lambda: self.d.js("return document.hasFocus()"), 5), "window not focused"

    def test_case_and_item_windows_against_the_local_service(self):
        service = service_session.LocalService(os.path.join(self.tmp, "service-case.log"))
        try:
            self.to_main()
            service_session.sign_in(self.d, service.origin, self.record)
            self.d.js("location.reload(); return true;")
            # The cases list, live: open a case from it as a user would, by a double-click.
            row = _wait_for(lambda: self.d.js(
                "return [...document.querySelectorAll('[role=row]')].some(r =>"
                " r.textContent.includes(arguments[0]));", CALDER_NAME), 30)
            assert row, "the cases list did not show the case"
            self.d.js(
                "const r = [...document.querySelectorAll('[role=row]')].find(r =>"
                " r.textContent.includes(arguments[0]));"
                "r.dispatchEvent(new MouseEvent('dblclick', {bubbles: true})); return true;",
                CALDER_NAME)
            case = self.handle_where(lambda u: f"view=case&matter={CALDER}" in u, 15)
            assert _wait_for(lambda: self.d.js(TAB_NAMES) == ["Overview", "Evidence"], 20), \
                self.d.js(TAB_NAMES)
            assert _wait_for(lambda: self.d.js(HAS_TEXT, "Connected"), 10)
            title = _wait_for(lambda: self.shell("window.title")[1] ==
                              f"{CALDER_NAME} — Overview", 10)
            assert title, self.shell("window.title")

            # An item window from the evidence list: the first row, Ctrl+Enter.
            self.d.js(
                "document.querySelectorAll('.tabstrip [role=tab]')[1]"
                ".dispatchEvent(new MouseEvent('mousedown', {bubbles: true})); return true;")
            assert _wait_for(lambda: self.d.js(
                "return !!document.querySelector('.tab-body:not([hidden]) [role=grid] [data-id]')"), 15)
            self.d.js(
                "const g = document.querySelector('.tab-body:not([hidden]) [role=grid]');"
                "const key = (k, o = {}) => g.dispatchEvent(new KeyboardEvent('keydown',"
                " {key: k, bubbles: true, cancelable: true, ...o}));"
                "key('ArrowDown'); key('Enter', {ctrlKey: true}); return true;")
            item = self.handle_where(lambda u: "view=item" in u and "kind=evidence" in u, 15)
            item_url = self.d.url()
            assert _wait_for(lambda: self.d.js(
                "const h = document.querySelector('.item-window .title');"
                "return h && h.textContent.endsWith(arguments[0]);", " — " + CALDER_NAME), 15), \
                self.d.js("return document.body.innerText")

            # A menu click reaches every window; only the focused one acts on it.
            self._focus(case, "open_case", {"matterId": CALDER, "title": CALDER_NAME})
            tabs_before = self.d.js(TAB_NAMES)
            self.d.switch(item)
            assert self.d.js("return document.hasFocus()") is False
            self.d.switch(case)
            self.click_menu("case.facts")
            assert _wait_for(lambda: self.d.js(ACTIVE_TAB) == "Facts", 10), self.d.js(TAB_NAMES)
            self.d.switch(item)
            assert self.d.url() == item_url
            item_args = {"matterId": CALDER, "kind": "evidence", "id": "cal-0101",
                         "title": "CAL-0101 · Complaint"}
            self._focus(item, "open_item", item_args)
            self.click_menu("file.close_tab")
            assert _wait_for(lambda: item not in self.d.handles(), 10), "the item window stayed"
            self.d.switch(case)
            assert self.d.js(TAB_NAMES) == tabs_before + ["Facts"], self.d.js(TAB_NAMES)

            # A case the user is not on.
            self.to_main()
            assert self.invoke("open_case", {"matterId": "no-such-case", "title": "Gone"})[0] == "ok"
            self.handle_where(lambda u: "matter=no-such-case" in u, 15)
            assert _wait_for(lambda: self.d.js(HAS_TEXT, "You’re not on this case"), 20), \
                self.d.js("return document.body.innerText")
            self.close_current()
            self.d.switch(case)
            self.close_current()
        finally:
            service.stop()
            self.to_main()
            self.invoke("auth_sign_out")
            self.d.js("localStorage.removeItem('zr.backend'); location.reload(); return true;")
