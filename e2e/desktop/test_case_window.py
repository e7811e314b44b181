"""The case and item windows against the local service: a case from the cases list, an item
window from its evidence list, menu clicks that only the focused window acts on, a case the user
is not on, and an evidence page answered with the pages read after it."""

import urllib.parse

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


# Asks a page of the case's evidence list, 2 rows a page, and answers the envelope's parts.
ASK_WITH_AHEAD = (
    "const q = new URLSearchParams({limit: '2', sort: 'code', order: 'asc'});"
    "if (arguments[1]) q.set('cursor', arguments[1]);"
    "const path = `/api/v1/matters/${arguments[0]}/evidence?${q}`;"
    "return window.__ozt.invokeWithAhead('api_request', {method: 'GET', path, body: null})"
    "  .then(r => ['ok', r, path], e => ['err', e]);"
)


def test_an_evidence_page_ask_takes_the_pages_read_after_it(new_app, service):
    app = new_app()
    sign_in(app, service)
    list_path = f"GET /api/v1/matters/{CASE_ID}/evidence 200"
    mark = len(service.requests())
    first = app.js(ASK_WITH_AHEAD, CASE_ID, None)
    assert first[0] == "ok" and first[1]["ahead"] == [], first
    # The 14 rows of the sample case are 7 pages: the rest is read ahead without being asked.
    assert wait_for(lambda: service.requests()[mark:].count(list_path) == 7, 10), \
        service.requests()[mark:]
    second = app.js(ASK_WITH_AHEAD, CASE_ID, first[1]["value"]["nextCursor"])
    assert second[0] == "ok", second
    pages = [{"path": second[2], "value": second[1]["value"]}] + second[1]["ahead"]
    assert len(pages) == 6
    # Each page sent along is the one its predecessor's cursor names, in list order.
    for before, page in zip(pages, pages[1:]):
        cursor = before["value"]["nextCursor"]
        assert page["path"].endswith("&cursor=" + urllib.parse.quote_plus(cursor)), page["path"]
    codes = [row["code"] for p in [first[1]["value"]] + [p["value"] for p in pages]
             for row in p["items"]]
    assert len(codes) == 14 and codes == sorted(codes), codes
    assert pages[-1]["value"]["nextCursor"] is None
    assert service.requests()[mark:].count(list_path) == 7  # nothing asked twice
