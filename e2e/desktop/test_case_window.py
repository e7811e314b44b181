"""The case and item windows against the local service: a case from the cases list, an item
window from its evidence list, menu clicks that only the focused window acts on, and a case the
user is not on."""

from desktop import wait_for
from test_main_window import CASE, CASE_ID, open_case_by_double_click, sign_in

TAB_NAMES = "return [...document.querySelectorAll('.tabstrip [role=tab]')].map(t => t.textContent);"
ACTIVE_TAB = (
    "const t = document.querySelector('.tabstrip [role=tab][aria-selected=\"true\"]');"
    "return t ? t.textContent : null;"
)
ITEM = {"matterId": CASE_ID, "kind": "evidence", "id": "cal-0101", "title": "CAL-0101 · Complaint"}


def focus(app, handle, command, args):
    """Brings a window to the front the way the program does, by its opening command."""
    app.switch(handle)
    assert app.invoke(command, args)[0] == "ok"
    assert wait_for(lambda: app.js("return document.hasFocus()"), 5), "the window took no focus"


def test_case_and_item_windows_and_menu_clicks_in_the_focused_one(new_app, service):
    app = new_app()
    sign_in(app, service)
    case = open_case_by_double_click(app)
    assert wait_for(lambda: app.js(TAB_NAMES) == ["Overview", "Evidence"], 20), app.js(TAB_NAMES)
    app.wait_text("Connected")
    assert wait_for(lambda: app.shell("window.title") == ["ok", f"{CASE} — Overview"], 10), \
        app.shell("window.title")

    # An item window from the evidence list: the first row, then Ctrl+Enter.
    app.js("document.querySelectorAll('.tabstrip [role=tab]')[1]"
           ".dispatchEvent(new MouseEvent('mousedown', {bubbles: true})); return true;")
    assert wait_for(lambda: app.js(
        "return !!document.querySelector('.tab-body:not([hidden]) [role=grid] [data-id]')"), 15)
    app.js("const g = document.querySelector('.tab-body:not([hidden]) [role=grid]');"
           "const key = (k, o = {}) => g.dispatchEvent(new KeyboardEvent('keydown',"
           " {key: k, bubbles: true, cancelable: true, ...o}));"
           "key('ArrowDown'); key('Enter', {ctrlKey: true}); return true;")
    item = app.handle_where(lambda u: "view=item" in u and "kind=evidence" in u, 15)
    assert wait_for(lambda: app.js(
        "const h = document.querySelector('.item-window .title');"
        "return h && h.textContent === arguments[0];", f"{ITEM['title']} — {CASE}"), 15), app.text()

    # Every window hears a menu click; only the focused one acts on it.
    focus(app, case, "open_case", {"matterId": CASE_ID, "title": CASE})
    tabs = app.js(TAB_NAMES)
    app.click_menu("case.facts")
    assert wait_for(lambda: app.js(ACTIVE_TAB) == "Facts", 10), app.js(TAB_NAMES)
    focus(app, item, "open_item", ITEM)
    app.click_menu("file.close_tab")
    assert wait_for(lambda: item not in app.handles(), 10), "the item window stayed open"
    app.switch(case)
    assert app.js(TAB_NAMES) == tabs + ["Facts"], app.js(TAB_NAMES)


def test_a_case_the_user_is_not_on(new_app, service):
    app = new_app()
    sign_in(app, service)
    assert app.invoke("open_case", {"matterId": "sample-no-such-case", "title": "Gone"})[0] == "ok"
    app.handle_where(lambda u: "matter=sample-no-such-case" in u, 15)
    app.wait_text("You’re not on this case", 20)
    gone = app.driver.current_window_handle
    app.click("Cases")
    assert wait_for(lambda: gone not in app.handles(), 10), "the case window stayed"
    assert wait_for(app.main_visible, 10), "the cases window did not come back"
