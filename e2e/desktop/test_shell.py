"""The shell under the page: windows and their rules, the bridge, the app and asset schemes, the
policy, dialogs, drops and the menu, driven in the real program."""

import base64
import http.server
import json
import os
import subprocess
import threading
import time

import pytest

from desktop import HERE, wait_for

# A 1x1 PNG: small enough to write inline, real enough for the image decoder.
PNG = base64.b64decode(
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg=="
)


@pytest.fixture
def tmp(session):
    """The program's own TMPDIR, where its session directories live."""
    return session.env["TMPDIR"]


def run_x(app, argv, **kwargs):
    """Runs an X tool on the program's display."""
    return subprocess.run(argv, env=app.env, **kwargs)


def test_main_window_opens_at_its_size_and_minimum(app, tmp):
    app.to_main()
    wait_for(lambda: app.js("return document.readyState") == "complete")
    assert app.url() == "ozt://localhost/index.html", app.url()
    size = app.js("return [window.innerWidth, window.innerHeight]")
    assert size == [880, 600], size
    assert app.js("return document.title") == "Brivel OZT"
    assert app.js("return window.__ozt.label") == "main"
    # The window manager names the window too, though the page draws its own title bar.
    assert app.x_window_names() == ["Brivel OZT"]
    rect = app.driver.get_window_rect()
    screen = app.js("return [screen.width, screen.height]")
    assert abs(rect["x"] - (screen[0] - rect["width"]) // 2) <= 1, (rect, screen)
    assert abs(rect["y"] - (screen[1] - rect["height"]) // 2) <= 1, (rect, screen)
    app.driver.set_window_rect(width=300, height=200)
    smallest = wait_for(
        lambda: (lambda s: s if s != [880, 600] else None)(
            app.js("return [window.innerWidth, window.innerHeight]")
        ),
        3,
    )
    assert smallest == [720, 480], smallest
    app.driver.set_window_rect(width=rect["width"], height=rect["height"])

def test_screenshot_of_the_main_window(app, tmp):
    app.to_main()
    wait_for(lambda: app.js("return document.getElementById('root').childElementCount > 0"))
    path = app.screenshot("main.png")
    assert os.path.getsize(path) > 1000

GENERIC_FAMILIES = {"serif", "sans-serif", "monospace", "system-ui", "ui-monospace"}


def test_the_page_font_stacks_name_only_fonts_this_machine_has(app, tmp):
    listed = subprocess.run(["fc-list", ":", "family"], capture_output=True, text=True,
                            check=True).stdout
    installed = {name.strip().lower() for line in listed.splitlines() for name in line.split(",")}
    for prop, generics in (("--font", "system-ui, sans-serif"), ("--mono", "ui-monospace, monospace")):
        stack = app.js("return getComputedStyle(document.documentElement)"
                       ".getPropertyValue(arguments[0]).trim()", prop)
        assert stack.endswith(generics), stack
        named = [f.strip().strip("\"'") for f in stack.split(",")]
        missing = [f for f in named if f not in GENERIC_FAMILIES and f.lower() not in installed]
        assert missing == [], stack


def test_app_scheme_serves_typed_assets_with_the_policy_on_the_page(app, tmp):
    app.to_main()
    page = app.js(
        "return fetch('/index.html').then(r => [r.status, r.headers.get('content-type'),"
        "r.headers.get('content-security-policy')]);"
    )
    assert page[0] == 200 and page[1].startswith("text/html"), page
    assert page[2].startswith("default-src 'self'; img-src 'self' data: blob: asset:"), page
    assert "connect-src 'self' ipc: asset:; worker-src 'self'" in page[2], page
    css = app.js(
        "const l = document.querySelector('link[rel=stylesheet]');"
        "return fetch(l.href).then(r => [r.status, r.headers.get('content-type'),"
        "document.styleSheets[0].cssRules.length]);"
    )
    assert css[0] == 200 and css[1].startswith("text/css") and css[2] > 0, css
    missing = app.js("return fetch('/assets/none.js').then(r => r.status);")
    assert missing == 404, missing

def test_start_without_a_display_is_fatal_with_status_101(app, tmp, binary):
    env = {k: v for k, v in app.env.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    env["TMPDIR"] = tmp
    done = subprocess.run([binary], env=env, capture_output=True, text=True, timeout=30,
                          stdin=subprocess.DEVNULL)
    assert done.returncode == 101, (done.returncode, done.stderr)
    assert "error while running Brivel OZT: " in done.stderr, done.stderr

def test_unknown_command_is_rejected_by_name(app, tmp):
    app.to_main()
    assert app.invoke("x") == ["err", "Command x not found"]
    assert app.invoke("open_cases") == ["err", "Command open_cases not found"]
    failure = app.invoke("open_case", {"title": "T"})
    assert failure == [
        "err",
        "invalid args `matterId` for command `open_case`: command open_case missing required key matterId",
    ], failure

def test_shell_operations_follow_the_capability(app, tmp):
    app.to_main()
    assert app.shell("app.name") == ["ok", "Brivel OZT"]
    assert app.shell("app.version") == ["ok", "0.1.34"]
    refused = app.shell("process.exit")
    assert refused[0] == "err" and "not allowed" in refused[1], refused
    assert app.shell("window.title") == ["ok", "Brivel OZT"]
    assert app.shell("path.join", {"paths": ["/a/b", "../c", "d.txt"]}) == ["ok", "/a/c/d.txt"]
    assert app.shell("notification.isPermissionGranted") == ["ok", True]
    assert app.shell("window.setBadgeCount", {"count": 3}) == ["ok", None]

def test_open_case_hides_main_and_the_last_case_brings_it_back(app, tmp):
    app.to_main()
    assert app.invoke("open_case", {"matterId": "a/b c", "title": "Smith v. Jones"}) == ["ok", None]
    assert app.invoke("open_case", {"matterId": "m2", "title": "Second"}) == ["ok", None]
    first = app.handle_where(lambda u: u.endswith("view=case&matter=a%2Fb+c"))
    assert app.js("return window.__ozt.label") == "case-abc"
    second = app.handle_where(lambda u: u.endswith("view=case&matter=m2"))
    assert wait_for(lambda: not app.main_visible(), 5), "main stayed visible"

    # Closing main while cases are open only hides it.
    app.to_main()
    assert app.shell("window.close") == ["ok", None]
    time.sleep(0.3)
    assert app.main in app.handles()
    assert not app.main_visible()

    app.switch(first)
    app.close_current()
    assert first not in app.handles()
    assert not app.main_visible(), "main came back with a case still open"

    app.switch(second)
    app.close_current()
    wait_for(lambda: second not in app.handles())
    assert wait_for(app.main_visible, 5), "main did not come back"

def test_open_prefs_replaces_the_settings_window_at_the_new_pane(app, tmp):
    app.to_main()
    assert app.invoke("open_prefs", {"pane": "files", "matterId": "m1"}) == ["ok", None]
    old = app.handle_where(lambda u: "view=prefs" in u)
    assert app.url().endswith("index.html?view=prefs&pane=files&matter=m1"), app.url()
    app.to_main()
    assert app.invoke("open_prefs", {"pane": "about"}) == ["ok", None]
    wait_for(lambda: old not in app.handles())
    prefs = [u for u in app.urls() if "view=prefs" in u]
    assert prefs == ["ozt://localhost/index.html?view=prefs&pane=about"], prefs
    app.handle_where(lambda u: "view=prefs" in u)
    assert app.js("return window.__ozt.label") == "prefs"
    app.close_current()

def test_storage_events_cross_windows(app, tmp):
    app.to_main()
    app.js(
        "window.__seen = []; addEventListener('storage', e => "
        "window.__seen.push([e.key, e.newValue]));"
    )
    assert app.invoke("open_new_case")[0] == "ok"
    other = app.handle_where(lambda u: "view=newcase" in u)
    stamp = str(time.time())
    app.js("localStorage.setItem('zr.e2e', arguments[0])", stamp)
    app.to_main()
    seen = wait_for(lambda: app.js("return window.__seen"), 5)
    assert ["zr.e2e", stamp] in seen, seen
    assert app.js("return localStorage.getItem('zr.e2e')") == stamp
    app.switch(other)
    app.close_current()

def test_page_events_reach_every_window(app, tmp):
    app.to_main()
    assert app.invoke("open_new_case")[0] == "ok"
    other = app.handle_where(lambda u: "view=newcase" in u)
    app.js(
        "window.__events = []; return window.__ozt.listen('e2e-ping', p => window.__events.push(p))"
        ".then(() => true);"
    )
    app.to_main()
    app.js(
        "window.__events = []; return window.__ozt.listen('e2e-ping', p => window.__events.push(p))"
        ".then(() => window.__ozt.emit('e2e-ping', {n: 1, text: 'ü'}));"
    )
    assert wait_for(lambda: app.js("return window.__events"), 3) == [{"n": 1, "text": "ü"}]
    app.switch(other)
    assert wait_for(lambda: app.js("return window.__events"), 3) == [{"n": 1, "text": "ü"}]
    app.close_current()

def test_policy_blocks_inline_scripts_and_network_fetches(app, tmp):
    hits = []

    class Handler(http.server.BaseHTTPRequestHandler):
        def do_GET(self):
            hits.append(self.path)
            self.send_response(200)
            self.send_header("Access-Control-Allow-Origin", "*")
            self.end_headers()
            self.wfile.write(b"reached")

        def log_message(self, *args):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    try:
        app.to_main()
        ran = app.js(
            "const s = document.createElement('script'); s.textContent = 'window.__inline = 1';"
            "document.body.appendChild(s); return window.__inline === 1;"
        )
        assert ran is False, "an inline script ran"
        evaluated = app.js("try { return eval('1 + 1') === 2; } catch (e) { return false; }")
        assert evaluated is False, "eval ran"
        url = f"http://127.0.0.1:{server.server_address[1]}/probe"
        fetched = app.js(
            "return fetch(arguments[0]).then(r => r.text(), e => 'blocked: ' + e.name);", url
        )
        assert str(fetched).startswith("blocked"), fetched
        assert hits == [], hits
    finally:
        server.shutdown()

def test_navigation_away_from_the_app_is_refused(app, tmp):
    app.to_main()
    app.js("location.href = 'https://example.invalid/';")
    time.sleep(0.5)
    assert app.url().startswith("ozt://localhost/"), app.url()
    app.js("location.href = 'asset://localhost/' + encodeURIComponent('/etc/hostname');")
    time.sleep(0.5)
    assert app.url().startswith("ozt://localhost/"), app.url()

def pick_in_dialog(app, args, typed):
    """Opens a dialog from the page, types `typed` into it (None: Escape); its answer."""
    app.js(
        "window.__pick = null; window.__ozt.shell('dialog.open', arguments[0])"
        ".then(v => window.__pick = ['ok', v], e => window.__pick = ['err', e]); return true;",
        args,
    )
    fallback = "Choose a Folder" if args.get("directory") else "Open a File"
    answer_dialog(app, "^%s$" % args.get("title", fallback), typed)
    answer = wait_for(lambda: app.js("return window.__pick"), 5)
    if answer is None:  # never leave a modal dialog behind for the next test
        run_x(app, ["xdotool", "key", "Escape"])
    return answer

def answer_dialog(app, title, typed):
    """Types the path `typed` into the file dialog whose name matches `title` (None: Escape)."""
    found = run_x(app, ["xdotool", "search", "--sync", "--name", title],
                           capture_output=True, text=True, timeout=10).stdout.split()
    assert found, "the dialog did not open"
    run_x(app, ["xdotool", "windowfocus", "--sync", found[-1]], check=True)
    time.sleep(0.3)
    if typed is None:
        run_x(app, ["xdotool", "key", "Escape"], check=True)
    else:
        run_x(app, ["xdotool", "key", "--clearmodifiers", "ctrl+l"], check=True)
        time.sleep(0.2)
        run_x(app, ["xdotool", "type", "--delay", "5", typed], check=True)
        time.sleep(0.3)
        # Drop what the location bar's completion appended, then accept.
        run_x(app, ["xdotool", "key", "Delete", "Return"], check=True)

def load_image(app, path):
    return app.js(
        "return new Promise(done => { const img = new Image();"
        "img.onload = () => done('loaded ' + img.naturalWidth);"
        "img.onerror = () => done('refused');"
        "img.src = 'asset://localhost/' + encodeURIComponent(arguments[0]); });",
        path,
    )

def test_dialog_picks_are_admitted_to_the_scope(app, tmp):
    picks = os.path.join(tmp, "picks")
    deep = os.path.join(picks, "folder", "a", "b")
    os.makedirs(deep, exist_ok=True)
    for path in ("file.png", "beside.png", "folder/a/b/deep.png"):
        with open(os.path.join(picks, path), "wb") as f:
            f.write(PNG)
    app.to_main()
    assert load_image(app, os.path.join(picks, "file.png")) == "refused"
    assert pick_in_dialog(app, {"defaultPath": picks}, None) == ["ok", None]
    chosen = pick_in_dialog(app, {"defaultPath": picks}, os.path.join(picks, "file.png"))
    assert chosen == ["ok", os.path.join(picks, "file.png")], chosen
    assert load_image(app, os.path.join(picks, "file.png")) == "loaded 1"
    assert load_image(app, os.path.join(picks, "beside.png")) == "refused"
    folder = pick_in_dialog(app, {"directory": True, "multiple": True, "defaultPath": picks},
                                 os.path.join(picks, "folder"))
    assert folder == ["ok", [os.path.join(picks, "folder")]], folder
    assert load_image(app, os.path.join(deep, "deep.png")) == "loaded 1"

def drag_files(app, tmp, paths, target_rect):
    """Drags `paths` from a small source window to the middle of `target_rect`."""
    source_bin = os.path.join(tmp, "drag-source")
    if not os.path.exists(source_bin):
        flags = subprocess.check_output(["pkg-config", "--cflags", "--libs", "gtk+-3.0"],
                                        text=True).split()
        subprocess.check_call(["gcc", "-O1", os.path.join(HERE, "drag-source.c"), "-o",
                               source_bin] + flags)
    source = subprocess.Popen([source_bin, *paths], stdout=subprocess.PIPE, text=True, env=app.env)
    try:
        assert source.stdout.readline().strip() == "ready"
        x, y = 40, 30
        target = (target_rect["x"] + target_rect["width"] // 2,
                  target_rect["y"] + target_rect["height"] // 2)
        run_x(app, ["xdotool", "mousemove", str(x), str(y)], check=True)
        time.sleep(0.2)
        run_x(app, ["xdotool", "mousedown", "1"], check=True)
        # Small steps: GTK starts a drag only after the pointer has moved a little.
        steps = [(x + i * 5, y + i * 5) for i in range(1, 11)]
        steps += [(90 + (target[0] - 90) * i // 20, 80 + (target[1] - 80) * i // 20)
                  for i in range(1, 21)]
        for sx, sy in steps:
            run_x(app, ["xdotool", "mousemove", str(sx), str(sy)], check=True)
            time.sleep(0.03)
        time.sleep(0.3)
        run_x(app, ["xdotool", "mouseup", "1"], check=True)
        time.sleep(0.5)
    finally:
        source.terminate()
        source.wait(5)

def test_file_drops_reach_the_page_and_the_scope_except_on_main(app, tmp):
    drops = os.path.join(tmp, "drops")
    os.makedirs(os.path.join(drops, "folder", "a", "b"), exist_ok=True)
    for path in ("one.png", "beside.png", "folder/a/b/deep.png", "main.png"):
        with open(os.path.join(drops, path), "wb") as f:
            f.write(PNG)
    listen = (
        "window.__drops = []; return Promise.all(['drop', 'drag-enter', 'drag-leave'].map("
        "n => window.__ozt.listen(n, p => window.__drops.push([n, p])))).then(() => true);"
    )
    app.to_main()
    app.js(listen)
    drag_files(app, tmp, [os.path.join(drops, "main.png")], app.driver.get_window_rect())
    assert app.js("return window.__drops") == []
    assert app.url().startswith("ozt://localhost/"), app.url()
    assert load_image(app, os.path.join(drops, "main.png")) == "refused"

    assert app.invoke("open_new_case")[0] == "ok"
    app.handle_where(lambda u: "view=newcase" in u)
    app.js(listen)
    drag_files(app, tmp, [os.path.join(drops, "folder"), os.path.join(drops, "one.png")],
                    app.driver.get_window_rect())
    seen = wait_for(lambda: app.js("return window.__drops.map(e => e[0])"), 5)
    assert seen == ["drag-enter", "drop"], seen
    drop = app.js("return window.__drops[1][1]")
    assert drop["paths"] == [os.path.join(drops, "folder"), os.path.join(drops, "one.png")]
    assert set(drop["position"]) == {"x", "y"}, drop
    assert load_image(app, os.path.join(drops, "folder", "a", "b", "deep.png")) == "loaded 1"
    assert load_image(app, os.path.join(drops, "one.png")) == "loaded 1"
    assert load_image(app, os.path.join(drops, "beside.png")) == "refused"
    app.close_current()

def test_asset_scheme_serves_the_session_directory_only(app, tmp):
    inside = os.path.join(tmp, "brivel-ozt-999999")
    outside = os.path.join(tmp, "elsewhere")
    for folder in (inside, outside):
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "dot.png"), "wb") as f:
            f.write(PNG)
    app.to_main()
    assert load_image(app, os.path.join(inside, "dot.png")) == "loaded 1"
    # The page's own scripts read such a file too, by ranges (the document viewer does).
    ranged = app.js(
        "return fetch('asset://localhost/' + encodeURIComponent(arguments[0]),"
        " {headers: {Range: 'bytes=0-3'}}).then(r => r.arrayBuffer().then(b =>"
        " [r.status, r.headers.get('content-range'), [...new Uint8Array(b)]]), e => String(e));",
        os.path.join(inside, "dot.png"))
    assert ranged == [206, f"bytes 0-3/{len(PNG)}", list(PNG[:4])], ranged
    assert load_image(app, os.path.join(outside, "dot.png")) == "refused"
    assert load_image(app, os.path.join(inside, "..", "elsewhere", "dot.png")) == "refused"

def test_window_commands_focus_instead_of_reopening(app, tmp):
    app.to_main()
    args = {"matterId": "m1", "kind": "fact", "id": "f1", "title": "Fact"}
    assert app.invoke("open_item", args) == ["ok", None]
    assert app.invoke("open_item", dict(args, title="Other")) == ["ok", None]
    time.sleep(0.3)
    items = [u for u in app.urls() if "view=item" in u]
    assert items == ["ozt://localhost/index.html?view=item&matter=m1&kind=fact&id=f1"], items
    app.handle_where(lambda u: "view=item" in u)
    assert app.shell("window.title") == ["ok", "Fact"]
    assert "Fact" in app.x_window_names()
    assert app.js("return window.__ozt.label") == "item-m1-fact-f1"
    app.close_current()
    assert app.main_visible()

def switch_to_spare(app):
    """Switches to the hidden spare window the program keeps, once it is made; its handle."""
    listed = wait_for(lambda: [h for h in app.driver.window_handles if h not in app.handles()], 30)
    assert len(listed) == 1, "no spare window was kept"
    app.switch(listed[0])
    return listed[0]


def test_an_item_window_takes_the_spare_which_could_do_nothing_before(new_app):
    app = new_app()
    spare = switch_to_spare(app)
    assert app.url() == "ozt://localhost/index.html?view=spare"
    assert app.js("return window.__ozt.label") == ""
    heard = "window.__heard = []; return Promise.all(['e2e-ping', 'menu'].map(e =>" \
            " window.__ozt.listen(e, p => window.__heard.push([e, p])))).then(() => true);"
    app.js(heard)
    # It may call nothing: no command, no shell facility, no event.
    for call in (app.invoke("show_cases"), app.invoke("open_item", {}),
                 app.shell("window.title"), app.shell("window.show"),
                 app.js("return window.__ozt.emit('e2e-ping', 1).then(() => 'ok', e => ['err', e]);")):
        assert call == ["err", "this window is not open yet"], call
    # Nor does it hear what is sent to the windows before it is one.
    app.to_main()
    app.js(heard)
    assert app.js("return window.__ozt.emit('e2e-ping', 2).then(() => true)")
    app.click_menu("view.inspector")
    assert wait_for(lambda: len(app.js("return window.__heard")) == 2, 5), app.js("return window.__heard")

    args = {"matterId": "m1", "kind": "fact", "id": "f1", "title": "Fact one"}
    assert app.invoke("open_item", args) == ["ok", None]
    item = app.handle_where(lambda u: "view=item" in u)
    assert item == spare, "the item window was built anew beside the spare"
    url = "ozt://localhost/index.html?view=item&matter=m1&kind=fact&id=f1"
    assert app.url() == url
    assert app.js("return window.__ozt.label") == "item-m1-fact-f1"
    assert app.js("return window.__heard") == []
    assert app.shell("window.title") == ["ok", "Fact one"]
    refused = app.shell("process.exit")
    assert refused[0] == "err" and "not allowed in window `item-m1-fact-f1`" in refused[1], refused
    app.wait_text("Fact one")
    assert app.js("return [window.innerWidth, window.innerHeight]") == [1180, 820]
    assert "Fact one" in app.x_window_names()
    assert app.js("return window.__ozt.emit('e2e-ping', 3).then(() => window.__heard)") \
        == [["e2e-ping", 3]]
    # Opened again, it is focused as it stands; the spare made meanwhile stays apart.
    assert app.invoke("open_item", dict(args, title="Other")) == ["ok", None]
    assert [u for u in app.urls() if "view=item" in u] == [url]
    app.switch(item)
    assert app.shell("window.title") == ["ok", "Fact one"]
    app.close_current()
    assert item not in app.driver.window_handles
    assert app.main_visible()


def test_a_spare_whose_page_did_not_start_is_loaded_anew_as_the_window(new_app):
    app = new_app()
    spare = switch_to_spare(app)
    # A page in which nothing waits to be given a view, as when the page's script failed.
    app.driver.get("about:blank")
    assert wait_for(lambda: app.js("return document.readyState") == "complete", 10)
    app.to_main()
    args = {"matterId": "m1", "kind": "fact", "id": "f1", "title": "Fact one"}
    assert app.invoke("open_item", args) == ["ok", None]
    url = "ozt://localhost/index.html?view=item&matter=m1&kind=fact&id=f1"
    app.switch(spare)
    assert wait_for(lambda: app.url() == url, 15), app.url()
    app.wait_text("Fact one")
    assert app.js("return window.__ozt.label") == "item-m1-fact-f1"
    assert app.shell("window.title") == ["ok", "Fact one"]


def test_a_real_command_resolves_and_its_app_error_rejects(app, tmp):
    inside = os.path.join(tmp, "brivel-ozt-424242")
    outside = os.path.join(tmp, "not-chosen")
    for folder in (inside, outside):
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "note.txt"), "w", encoding="utf-8") as f:
            f.write("Deposition notes \u00fc\n")
    app.to_main()
    read = app.invoke("drive_read", {"root": inside, "relativePath": "note.txt"})
    assert read == ["ok", "Deposition notes \u00fc\n"], read
    refused = app.invoke("drive_read", {"root": outside, "relativePath": "note.txt"})
    assert refused == ["err", {
        "status": 0, "code": "not_chosen",
        "message": "Choose that file or folder again: only what you pick or drop can be used.",
    }], refused
    escaped = app.invoke("drive_read", {"root": inside, "relativePath": "../not-chosen/note.txt"})
    assert escaped[0] == "err" and escaped[1]["code"] == "bad_path", escaped

def test_large_answers_reach_the_page_unchanged(app, tmp):
    # Past the size of a page of a big list, in plain ASCII and with every kind of text the
    # writer escapes or passes through (the page's engine keeps the two kinds apart).
    inside = os.path.join(tmp, "brivel-ozt-424242")
    os.makedirs(inside, exist_ok=True)
    texts = {
        "ascii.txt": 'Exhibit {"id": 7} said \\ "no"\n' * 6000,
        "mixed.txt": 'quoted " back\\slash \x00\x01\x1f\t\r\n \u00e9 \u00fc \u2713 \U0001d11e'
                     ' \u2028\u2029 \ufeff end\n' * 6000,
    }
    app.to_main()
    for name, text in texts.items():
        with open(os.path.join(inside, name), "w", encoding="utf-8", newline="") as f:
            f.write(text)
        read = app.invoke("drive_read", {"root": inside, "relativePath": name})
        assert read[0] == "ok", (name, read[:1])
        assert len(read[1]) == len(text) and read[1] == text, name


def test_a_service_answer_of_every_json_kind_reaches_the_page_unchanged(app):
    # Numbers stay within what the page's numbers hold exactly; keys come back sorted, which a
    # dict compares without.
    value = {
        "z": [0, -1, 9007199254740991, -9007199254740991, 1.5, -2.5e-300, 1e300, 0.1],
        "nested": {"a": [[[[{"deep": [True, False, None]}]]]], "empty": {}, "none": []},
        "text": 'tab\t nl\n nul\x00 "q" \\ \u00e9 \u2713 \U0001d11e \u2028',
        "\u00fcber \"key\"": "x",
        "rows": [{"id": f"r{i}", "title": f"Row {i} \u2013 \u00e9", "size": i * 1000, "path": None}
                 for i in range(400)],
    }
    body = json.dumps(value).encode()

    class Meta(http.server.BaseHTTPRequestHandler):
        def do_GET(self):
            self.send_response(200)
            self.send_header("Content-Type", "application/json")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def log_message(self, *args):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Meta)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    try:
        app.to_main()
        got = app.invoke("api_meta", {"server": f"http://127.0.0.1:{server.server_address[1]}"})
    finally:
        server.shutdown()
    assert got[0] == "ok", got[:2]
    assert got[1] == value


def test_a_menu_click_acts_only_in_the_focused_window(new_app):
    # A program of its own, with the pointer off its windows: on the module's program, after
    # tests that type into its dialogs and drag onto its windows, which window held the X focus
    # (there is no window manager) varied with what ran before. Here only the program's own
    # requests place it.
    app = new_app()
    run_x(app, ["xdotool", "mousemove", "0", "0"], check=True)
    watch = (
        "window.__menu = []; window.__writes = [];"
        "if (!window.__watching) { window.__watching = true;"
        "  const set = Storage.prototype.setItem, remove = Storage.prototype.removeItem;"
        "  Storage.prototype.setItem = function (k, v) { window.__writes.push([k, v]);"
        "    return set.call(this, k, v); };"
        "  Storage.prototype.removeItem = function (k) { window.__writes.push([k, null]);"
        "    return remove.call(this, k); }; }"
        "return window.__ozt.listen('menu', id => window.__menu.push(id)).then(() => true);"
    )
    theme_writes = "return window.__writes.filter(w => w[0] === 'zr.theme');"
    app.to_main()
    app.js("localStorage.removeItem('zr.theme')")
    assert app.invoke("open_new_case")[0] == "ok"
    other = app.handle_where(lambda u: "view=newcase" in u)
    app.js(watch)
    app.to_main()
    app.js(watch)
    try:
        for focused, unfocused, theme in ((other, app.main, "dark"), (app.main, other, "light")):
            if focused == app.main:
                app.switch(other)
                assert app.invoke("show_cases") == ["ok", None]
            app.switch(focused)
            assert wait_for(lambda: app.js("return document.hasFocus()"), 5), "no focus"
            app.switch(unfocused)
            assert app.js("return document.hasFocus()") is False
            app.click_menu("view.theme." + theme)
            for handle in (focused, unfocused):  # every window hears the click
                app.switch(handle)
                heard = wait_for(lambda: app.js("return window.__menu"), 5)
                assert heard == ["view.theme." + theme], heard
            app.switch(focused)
            assert app.js(theme_writes) == [["zr.theme", theme]]
            app.switch(unfocused)
            assert app.js(theme_writes) == [], "an unfocused window acted on the menu"
            # It still follows the theme the focused window stored.
            shown = wait_for(lambda: app.js(
                "return document.documentElement.getAttribute('data-theme') === arguments[0]",
                theme), 5)
            assert shown, "the theme did not reach the other window"
            for handle in (focused, unfocused):
                app.switch(handle)
                app.js("window.__menu.length = 0; window.__writes.length = 0;")
    finally:
        # Back to the system theme the way a user would, so later screenshots are not dark.
        app.switch(other)
        app.invoke("show_cases")
        wait_for(lambda: app.main_visible() and app.js("return document.hasFocus()"), 5)
        app.click_menu("view.theme.system")
        app.switch(other)
        app.close_current()

