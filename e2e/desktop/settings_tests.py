"""Desktop tests of the settings window against the local service, mixed into the runner's Tests.

The program signs in to the local service as a person would, then opens the settings window from
the application menu and, as the firm-drive chip does, at a pane and a case; a theme chosen there
reaches every open window, and another device is signed out on the service.
"""

import os

import service_session

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "out")


def _wait(predicate, limit=15.0, step=0.1):
    import time

    end = time.monotonic() + limit
    while True:
        value = predicate()
        if value or time.monotonic() > end:
            return value
        time.sleep(step)


# Finds a button (or radio, or switch) by its text or accessible name and clicks it.
CLICK = """
const [text, scope] = arguments;
const root = scope ? document.querySelector(scope) : document;
if (!root) return false;
const hit = [...root.querySelectorAll('button')].find(b =>
  !b.disabled && ((b.getAttribute('aria-label') || b.textContent).trim() === text));
if (!hit) return false;
hit.click();
return true;
"""


class SettingsTests:
    def _text_shown(self, text):
        return _wait(lambda: self.d.js("return document.body.innerText.includes(arguments[0])", text))

    def _click(self, text, scope=None):
        assert _wait(lambda: self.d.js(CLICK, text, scope)), f"no button {text!r}"

    def _theme(self):
        return self.d.js("return document.documentElement.getAttribute('data-theme')")

    def test_settings_window_against_the_local_service(self):
        self.to_main()
        service = service_session.LocalService(os.path.join(self.tmp, "service-settings.log"))
        try:
            service_session.sign_in(self.d, service.origin, self.browser_record)
            self._settings_from_the_menu(service.origin)
            self._settings_at_a_pane_and_a_case()
            self._theme_reaches_every_window()
            self._sign_out_another_device(service)
        finally:
            self.to_main()
            self.invoke("auth_sign_out")
            self.d.js("localStorage.removeItem('zr.backend'); localStorage.removeItem('zr.theme'); return true;")
            for handle in self.d.handles():
                if handle != self.main:
                    self.d.switch(handle)
                    self.close_current()
            self.to_main()
            service.stop()

    def _settings_from_the_menu(self, origin):
        self.click_menu("app.preferences")
        self.handle_where(lambda u: u == "ozt://localhost/index.html?view=prefs")
        assert self._text_shown(origin), "the General pane does not name the signed-in server"
        assert self.d.js("return document.title") == "General"
        version = self.d.js("return [...document.querySelectorAll('.prefs-row')]"
                            ".find(r => r.innerText.startsWith('Version')).innerText")
        assert version.split()[-1] == "0.1.34", version

    def _settings_at_a_pane_and_a_case(self):
        self.to_main()
        answer = self.invoke("open_prefs", {"pane": "files", "matterId": "sample-brightwater-supply"})
        assert answer == ["ok", None], answer
        self.handle_where(lambda u: u.endswith("view=prefs&pane=files&matter=sample-brightwater-supply"))
        assert self._text_shown("For the firm"), "the firm's file settings did not load from the service"
        focused = _wait(lambda: self.d.js("return document.querySelector('.prefs-case.hl')?.innerText"))
        assert focused and focused.startswith("Brightwater Supply Agreement"), focused
        assert self.d.js("return document.title") == "Files"
        os.makedirs(OUT, exist_ok=True)
        self.d.screenshot(os.path.join(OUT, "settings-files.png"))

    def _theme_reaches_every_window(self):
        self.to_main()
        assert self.invoke("open_case", {"matterId": "sample-calder-freight", "title": "Calder"})[0] == "ok"
        case = self.handle_where(lambda u: "view=case" in u)
        prefs = self.handle_where(lambda u: "view=prefs" in u)
        self.d.switch(prefs)
        self._click("General", ".prefs-tools")
        for theme, label in (("dark", "Dark"), (None, "System")):
            self.d.switch(prefs)
            self._click(label, "[role=radiogroup][aria-label=Appearance]")
            for handle in (prefs, case, self.main):
                self.d.switch(handle)
                seen = _wait(lambda: self._theme() == theme, 5)
                assert seen, f"{self.d.url()} shows {self._theme()!r}, not {theme!r}"
        self.d.switch(case)
        self.close_current()

    def _sign_out_another_device(self, service):
        prefs = self.handle_where(lambda u: "view=prefs" in u)
        self.d.switch(prefs)
        self._click("Devices", ".prefs-tools")
        assert self._text_shown("Courtroom laptop")
        row = "[...document.querySelectorAll('.prefs-case')].find(r => r.innerText.includes('Courtroom laptop'))"
        self.d.js(f"{row}.querySelector('button').click(); return true;")
        assert self._text_shown("Sign out Courtroom laptop?")
        self._click("Sign Out", "[role=dialog]")
        assert self._text_shown("Signed out Courtroom laptop")
        assert _wait(lambda: not self.d.js("return document.body.innerText.includes('Courtroom laptop\\n')"), 5)
        log = os.path.join(self.tmp, "service-settings.log")
        assert _wait(lambda: "DELETE /api/v1/devices/dev-3 200" in open(log).read(), 5), open(log).read()[-800:]
        self.d.screenshot(os.path.join(OUT, "settings-devices.png"))
