"""The main window against the local service: first start, browser sign-in, the cases list,
opening a case, sign-out and idle sign-out; and the transfer commands speaking to the service.
Each test starts the program afresh."""

import os
import tempfile
import time

from desktop import App, wait_for

CASE = "Calder Freight v. Norwood Logistics"
CASE_ID = "sample-calder-freight"
IDLE_MESSAGE = "Signed out after 15 minutes without activity. Sign in again to carry on."
# Moves a page's clock forward: the idle watch reads Date.now for its own last activity too, so
# only a later "now" in every window (not an older stored time) makes the session idle.
SKIP_AHEAD = "const ahead = arguments[0], real = Date.now.bind(Date); Date.now = () => real() + ahead;"


def sign_in(app, service):
    app.wait_text("Sign in with your browser")
    app.click("Sign in with your browser")
    app.wait_text(CASE, 30)


def requests_since(service, mark):
    return service.requests()[mark:]


def test_first_start_shows_the_sign_in_screen_without_asking_the_server(new_app, service):
    mark = len(service.requests())
    app = new_app()
    app.wait_text("Sign in with your browser")
    assert "Sign in" in app.text()
    # The local service is the default server, so there is no server field to fill in.
    assert app.js("return document.getElementById('server')") is None
    time.sleep(1)  # a launch flow that did call would have done so by now
    assert requests_since(service, mark) == []


def test_browser_sign_in_reaches_the_cases_list_and_sign_out_revokes(new_app, service, browser):
    app = new_app()
    app.wait_text("Sign in with your browser")
    app.screenshot("main-sign-in.png")
    browser.forget()
    mark = len(service.requests())
    browser.mode = "ignore"
    app.click("Sign in with your browser")
    app.wait_text("Finish signing in in your browser.")
    visit = wait_for(browser.visits, 10)
    assert visit and visit[0]["url"].startswith(service.origin + "/desktop/authorize?"), visit
    app.click("Cancel")
    app.wait_text("Sign in with your browser")

    browser.forget()
    browser.mode = "approve"
    app.click("Sign in with your browser")
    app.wait_text(CASE, 30)
    assert wait_for(browser.visits, 5)[0]["outcome"] == "signed in"
    text = app.text()
    assert "Cases" in text and "Harrow Vance LLP" in text and "Sign out" in text
    app.wait_text("New Case")  # the firm may open cases
    rows = app.js("return [...document.querySelectorAll('.case-row:not(.hd) .name-text')]"
                  ".map(e => e.textContent)")
    # Open cases by name, the closed one last.
    assert rows == ["Brightwater Supply Agreement", CASE, "Okafor v. Lindqvist Dental"], rows
    seen = requests_since(service, mark)
    for wanted in ("POST /api/v1/auth/token 200", "GET /api/v1/matters 200", "GET /api/v1/firms 200"):
        assert wanted in seen, seen
    assert app.js("return localStorage.getItem('zr.backend')") == "live"

    app.screenshot("main-cases-light.png")
    app.click_menu("view.theme.dark")
    assert wait_for(lambda: app.js("return document.documentElement.getAttribute('data-theme')") == "dark", 5)
    app.screenshot("main-cases-dark.png")
    app.click_menu("view.theme.system")

    mark = len(service.requests())
    app.click("Sign out")
    app.wait_text("Sign in with your browser")
    assert "POST /api/v1/auth/revoke 204" in requests_since(service, mark)
    assert app.js("return localStorage.getItem('zr.backend')") is None
    app.click_menu("view.theme.dark")
    wait_for(lambda: app.js("return document.documentElement.getAttribute('data-theme')") == "dark", 5)
    app.screenshot("main-sign-in-dark.png")
    app.click_menu("view.theme.system")


def test_a_restart_restores_the_session_to_the_cases_list_asking_each_thing_once(
        binary, session, service, browser, workspace):
    root = tempfile.mkdtemp(prefix="app-", dir=workspace)
    browser.mode = "approve"
    first = App(binary, session.env, root)
    try:
        sign_in(first, service)
    finally:
        first.quit()
    mark = len(service.requests())
    again = App(binary, session.env, root)  # the same data home: local storage says "live"
    try:
        again.wait_text(CASE, 30)
        time.sleep(1)  # anything asked twice would have gone out by now
        seen = [line.rsplit(" ", 1)[0] for line in requests_since(service, mark)]
        # The version check before the restore's one refresh, the list's two queries after it.
        assert seen[:2] == ["GET /api/v1/meta", "POST /api/v1/auth/refresh"], seen
        assert sorted(seen[2:4]) == ["GET /api/v1/firms", "GET /api/v1/matters"], seen
        for wanted in set(seen[:4]):
            assert seen.count(wanted) == 1, seen
    finally:
        again.quit()


def open_case_by_double_click(app):
    # Dispatched by the page: a WebDriver pointer action would wait on the window it hides.
    app.js("const row = document.querySelector(`.case-row[data-id='${arguments[0]}']`);"
           "for (const type of ['mousedown', 'mouseup', 'click', 'mousedown', 'mouseup', 'click', 'dblclick'])"
           "  row.dispatchEvent(new MouseEvent(type, {bubbles: true, detail: type === 'dblclick' ? 2 : 1}));",
           CASE_ID)
    return app.handle_where(lambda u: u.endswith(f"view=case&matter={CASE_ID}"))


def test_a_case_opens_in_its_window_and_main_returns_when_it_closes(new_app, service):
    app = new_app()
    sign_in(app, service)
    case = open_case_by_double_click(app)
    assert wait_for(lambda: not app.main_visible(), 5), "main stayed visible beside the case"
    app.switch(case)
    app.close_current()
    assert wait_for(app.main_visible, 5), "main did not come back"
    app.to_main()
    assert CASE in app.text()


def test_idle_sign_out_closes_the_case_window_and_main_says_why(new_app, service):
    app = new_app()
    sign_in(app, service)
    case = open_case_by_double_click(app)
    # The case window's view loads after its page: a clock moved before its idle watch mounts
    # would make the window open, which counts as activity, 16 minutes later.
    app.switch(case)
    app.wait_text(CASE, 30)
    mark = len(service.requests())
    for handle in (case, app.main):
        app.switch(handle)
        app.js(SKIP_AHEAD, 16 * 60 * 1000)
    # The next 5-second tick of a watch finds 16 minutes without activity; a hidden page's
    # timers may run late, so allow for more than one tick.
    assert wait_for(lambda: case not in app.handles(), 60, 0.2), "the case window stayed open"
    assert wait_for(app.main_visible, 5), "main was not brought back"
    app.to_main()
    app.wait_text(IDLE_MESSAGE)
    assert "Sign in with your browser" in app.text()
    assert "POST /api/v1/auth/revoke 204" in requests_since(service, mark)

    # Signing in again starts a fresh watch: the cases list counts as activity, so the old quiet
    # stretch (still 16 minutes on main's clock) does not sign the user out again.
    before = app.js("return Date.now()")
    mark = len(service.requests())
    sign_in(app, service)
    assert int(app.js("return localStorage.getItem('brivel.lastActivity')")) >= before
    time.sleep(6)  # past a watch's 5-second tick: nothing may happen, so nothing to wait on
    assert "Sign out" in app.text() and IDLE_MESSAGE not in app.text()
    assert not any("/auth/revoke" in r for r in requests_since(service, mark))


def test_transfers_reach_the_local_service_through_the_program(new_app, service, session):
    app = new_app()
    sign_in(app, service)
    folder = os.path.join(session.env["TMPDIR"], "brivel-ozt-770077")  # inside the file scope
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, "Raman deposition.txt")
    with open(path, "w") as f:
        f.write("Deposition of Priya Raman, 14 May 2024.\n" * 200_000)  # 8 MB: two chunks
    fields = {"custodian": "Priya Raman", "source": None}
    mark = len(service.requests())
    added = app.invoke("api_upload", {"id": "up-1", "matterId": CASE_ID, "file": path, "fields": fields})
    assert added[0] == "ok" and added[1]["code"].startswith("CAL-"), added
    again = app.invoke("api_upload", {"id": "up-2", "matterId": CASE_ID, "file": path, "fields": fields})
    assert again == ["ok", {"code": added[1]["code"], "duplicateOf": added[1]["id"]}], again
    puts = [r for r in requests_since(service, mark) if r.startswith("PUT ")]
    assert len(puts) == 2 and all(r.endswith(" 200") for r in puts), puts

    caption = app.invoke("api_multipart", {"path": "/api/v1/firms/firm-harrow-vance/caption",
                                           "file": path, "field": "file"})
    assert caption[0] == "ok" and caption[1]["kind"] == "COMPLAINT", caption

    app.js("window.__events = []; return window.__ozt.listen('stream', e => window.__events.push(e))"
           ".then(() => true);")
    streamed = app.invoke("api_stream", {"id": "read-1", "path": f"/api/v1/matters/{CASE_ID}/evidence/"
                                         f"{added[1]['id']}/read", "body": {}})
    assert streamed == ["ok", None], streamed
    names = wait_for(lambda: (lambda e: e if e and e[-1] == "end" else None)(
        app.js("return window.__events.filter(e => e.id === 'read-1').map(e => e.event)")), 10)
    assert names[0] == "parsed" and names[-2:] == ["done", "end"] and len(names) == 101, names
