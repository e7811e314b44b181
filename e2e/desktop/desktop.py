"""The pieces the desktop tests stand on: a private desktop session (display, bus, keychain),
the local service, the test browser and the program driven through WebKitWebDriver."""

import json
import os
import queue
import shutil
import signal
import subprocess
import tempfile
import threading
import time

from selenium import webdriver
from selenium.common.exceptions import WebDriverException
from selenium.webdriver.remote.remote_connection import RemoteConnection
from selenium.webdriver.webkitgtk.service import Service

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
OUT = os.path.join(ROOT, "e2e", "out")

# A command the driver never answers fails its test instead of hanging the whole run.
RemoteConnection.set_timeout(120)

# The page of the spare window the program keeps hidden for its next item window, and what the
# program answers anything it asks: together they tell a spare from a window.
SPARE_URL = "ozt://localhost/index.html?view=spare"
SPARE_REFUSAL = "this window is not open yet"


def wait_for(predicate, limit=10.0, step=0.05):
    """Polls `predicate` until it answers something true or `limit` seconds pass; its last answer."""
    end = time.monotonic() + limit
    while True:
        value = predicate()
        if value or time.monotonic() > end:
            return value
        time.sleep(step)


def _stop(process, grace=5):
    if process is None or process.poll() is not None:
        return
    process.terminate()
    try:
        process.wait(grace)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait(5)


class DesktopSession:
    """A virtual display, a session bus and an unlocked, empty keychain, with a private home.
    `env` is what every process of the session runs with."""

    def __init__(self, root):
        self.root = root
        home = os.path.join(root, "home")
        runtime = os.path.join(root, "run")
        os.makedirs(runtime, mode=0o700)
        os.makedirs(home)
        self.env = dict(os.environ)
        for name in ("DBUS_SESSION_BUS_ADDRESS", "GNOME_KEYRING_CONTROL", "WAYLAND_DISPLAY",
                     "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "OZT_SERVER"):
            self.env.pop(name, None)
        self.env.update(HOME=home, XDG_RUNTIME_DIR=runtime,
                        XDG_CONFIG_HOME=os.path.join(home, ".config"),
                        XDG_CACHE_HOME=os.path.join(home, ".cache"),
                        XDG_DATA_HOME=os.path.join(home, ".local", "share"),
                        TMPDIR=os.path.join(root, "tmp"))
        os.makedirs(self.env["TMPDIR"])
        self.xvfb = self.bus = None
        try:
            self._start_display()
            self._start_bus()
            self._start_keychain()
        except Exception:
            self.close()
            raise

    def _start_display(self):
        read, write = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", "1920x1200x24", "-nolisten", "tcp"],
            pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            env=self.env)
        os.close(write)
        with os.fdopen(read) as pipe:
            number = pipe.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        self.env["DISPLAY"] = ":" + number

    def _start_bus(self):
        self.bus = subprocess.Popen(
            ["dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1"],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, env=self.env)
        address = self.bus.stdout.readline().strip()
        if not address:
            raise RuntimeError("the session bus did not start")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address

    def _start_keychain(self):
        # A non-empty password makes the daemon create the login keyring and point the default
        # alias at it; with an empty one every store would wait on a prompt that cannot show.
        started = subprocess.run(
            ["gnome-keyring-daemon", "--unlock", "--components=secrets"], input="throwaway",
            capture_output=True, text=True, env=self.env, timeout=30)
        for line in started.stdout.splitlines():
            name, _, value = line.partition("=")
            if name == "GNOME_KEYRING_CONTROL":
                self.env[name] = value

    def close(self):
        # The keychain daemon and other helpers on the bus leave with it.
        _stop(self.bus)
        _stop(self.xvfb)


class LocalService:
    """The local service (web/service) on 127.0.0.1 at a free port. `requests()` lists the lines
    of its request log, "METHOD /path status", in arrival order."""

    def __init__(self, env, args=()):
        web = os.path.join(ROOT, "web")
        self.process = subprocess.Popen(
            ["node", "--import", "tsx", "service/main.ts", "--port", "0", *args], cwd=web, env=env,
            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, start_new_session=True)
        self._lines = []
        self._lock = threading.Lock()
        first = queue.Queue()

        def pump():
            for line in self.process.stdout:
                line = line.rstrip("\n")
                if first is not None and line.startswith("listening "):
                    first.put(line.split(" ", 1)[1])
                    continue
                with self._lock:
                    self._lines.append(line)
            first.put(None)

        threading.Thread(target=pump, daemon=True).start()
        try:
            self.origin = first.get(timeout=60)
        except queue.Empty:
            self.origin = None
        if not self.origin:
            self.close()
            raise RuntimeError("the local service did not start: " + " / ".join(self._lines[-5:]))

    def requests(self):
        with self._lock:
            return [line for line in self._lines if line.split(" ")[0].isupper()]

    def close(self):
        if self.process.poll() is None:
            os.killpg(self.process.pid, signal.SIGTERM)
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                os.killpg(self.process.pid, signal.SIGKILL)


class TestBrowser:
    """The system browser of the tests (e2e/desktop/browser, reached through xdg-open as the
    handler of web addresses). It records every address it is given and, for the local service's
    sign-in page, does what `mode` says: "approve" or "deny" it with one click, or "ignore" it."""

    __test__ = False  # not a test class, whatever its name

    def __init__(self, root, env):
        self.dir = os.path.join(root, "browser")
        os.makedirs(self.dir)
        script = os.path.join(HERE, "browser")
        share = os.path.join(root, "share")
        os.makedirs(os.path.join(share, "applications"))
        with open(os.path.join(share, "applications", "ozt-test-browser.desktop"), "w") as f:
            f.write("[Desktop Entry]\nType=Application\nName=Test browser\n"
                    f"Exec={script} %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;\n")
        config = env["XDG_CONFIG_HOME"]
        os.makedirs(config, exist_ok=True)
        with open(os.path.join(config, "mimeapps.list"), "w") as f:
            f.write("[Default Applications]\nx-scheme-handler/http=ozt-test-browser.desktop\n"
                    "x-scheme-handler/https=ozt-test-browser.desktop\n")
        env["XDG_DATA_DIRS"] = share + ":" + env.get("XDG_DATA_DIRS", "/usr/local/share:/usr/share")
        env["BROWSER"] = script
        env["OZT_TEST_BROWSER_DIR"] = self.dir
        self.mode = "approve"

    @property
    def mode(self):
        with open(os.path.join(self.dir, "mode")) as f:
            return f.read().strip()

    @mode.setter
    def mode(self, value):
        with open(os.path.join(self.dir, "mode"), "w") as f:
            f.write(value)

    def visits(self):
        """One record per address opened: {"url", "outcome"}; outcome is filled in when the
        browser is done with it ("signed in", "denied", "ignored", "opened" or an error)."""
        path = os.path.join(self.dir, "visits.jsonl")
        if not os.path.exists(path):
            return []
        with open(path) as f:
            return [json.loads(line) for line in f if line.strip()]

    def forget(self):
        path = os.path.join(self.dir, "visits.jsonl")
        if os.path.exists(path):
            os.remove(path)


class App:
    """One run of the program under WebKitWebDriver, with a data home of its own (so local
    storage starts empty) and the session's display, bus and keychain. `driver` is the Selenium
    driver; `main` is the main window's handle."""

    def __init__(self, binary, env, root, extra_env=None, first_script=None):
        self.binary = binary
        self.root = root
        self.env = dict(env)
        self.env["XDG_DATA_HOME"] = os.path.join(root, "data")
        self.env["XDG_CACHE_HOME"] = os.path.join(root, "cache")
        self.env.update(extra_env or {})
        options = webdriver.WebKitGTKOptions()
        options.binary_location = binary
        options.add_argument("--automation")
        options.set_capability("browserName", "brivel-ozt")
        self.service = Service("WebKitWebDriver", log_path=os.path.join(root, "webdriver.log"),
                               env=self.env)
        self.service.start()
        try:
            self.driver = webdriver.Remote(command_executor=self.service.service_url,
                                           options=options)
        except Exception:
            self.service.stop()
            raise
        self._windows = set()  # handles known to be windows, not the spare
        # `first_script` runs in the main window as soon as the session can run one, before the
        # wait for its page below and the look at every window; its answer is `first_answer`.
        self.first_answer = None
        if first_script:
            for handle in self.driver.window_handles:
                self.driver.switch_to.window(handle)
                if self.driver.current_url != SPARE_URL:
                    self.first_answer = self.js(first_script)
                    break
        self.main = self.handles()[0]
        self.driver.switch_to.window(self.main)
        wait_for(lambda: self.js("return document.readyState") == "complete", 20)

    def quit(self):
        try:
            self.driver.quit()
        except WebDriverException:
            pass  # the program's windows may already be gone
        finally:
            self.service.stop()

    # The page -----------------------------------------------------------------------------

    def js(self, script, *args):
        """Runs `script` as a function body in the current window; a returned promise is awaited."""
        return self.driver.execute_script(script, *args)

    def invoke(self, cmd, args=None):
        """Invokes a native command from the current window: ["ok", value] or ["err", error]."""
        return self.js("return window.__ozt.invoke(arguments[0], arguments[1])"
                       ".then(v => ['ok', v], e => ['err', e]);", cmd, args or {})

    def shell(self, op, args=None):
        """Calls a shell facility from the current window: ["ok", value] or ["err", error]."""
        return self.js("return window.__ozt.shell(arguments[0], arguments[1])"
                       ".then(v => ['ok', v], e => ['err', e]);", op, args or {})

    def text(self):
        """The visible text of the current window's page."""
        return self.js("return document.body.innerText")

    def wait_text(self, wanted, limit=15.0):
        """Waits until the current page shows `wanted`; fails with what it shows instead."""
        if wait_for(lambda: wanted in self.text(), limit, 0.1):
            return
        raise AssertionError(f"{wanted!r} did not show; the page shows: {self.text()[:400]!r}")

    def click(self, text, selector="button"):
        """Clicks the first element matching `selector` whose text is `text`."""
        clicked = self.js(
            "const el = [...document.querySelectorAll(arguments[0])]"
            ".find(e => e.textContent.trim() === arguments[1] && !e.disabled);"
            "if (!el) return false; el.click(); return true;", selector, text)
        assert clicked, f"no enabled {selector} reads {text!r}"

    def screenshot(self, name):
        """Saves what the window shows in e2e/out; its path."""
        # The snapshot is the last painted frame, which can lag the page by a moment.
        self.js("return new Promise(done => requestAnimationFrame(() => requestAnimationFrame(done)))")
        time.sleep(0.3)
        os.makedirs(OUT, exist_ok=True)
        path = os.path.join(OUT, name)
        # Drawn without compositing (no GPU), WebKitGTK's driver answers a screenshot only after
        # the page's next paint, and a page at rest never paints: a corner pixel flickers, all but
        # transparent, until the screenshot is taken.
        self.js("""
            const dot = document.createElement('div');
            dot.style.cssText = 'position:fixed;right:0;bottom:0;width:1px;height:1px;'
              + 'pointer-events:none;background:#000;opacity:.01;z-index:2147483647';
            document.documentElement.append(dot);
            const timer = setInterval(() => { dot.style.opacity = dot.style.opacity === '0.01' ? '.02' : '.01'; }, 50);
            window.__oztShotTaken = () => { clearInterval(timer); dot.remove(); };""")
        try:
            self.driver.save_screenshot(path)
        finally:
            self.js("window.__oztShotTaken?.(); delete window.__oztShotTaken;")
        return path

    # Windows ------------------------------------------------------------------------------

    def handles(self):
        """The program's windows, without the hidden spare (WebDriver lists its page too). A
        handle is left out only while its page is the spare's and the program refuses it the
        one thing every window may do, so no window can be left out."""
        listed = self.driver.window_handles
        unknown = [h for h in listed if h not in self._windows]
        if unknown:
            try:
                current = self.driver.current_window_handle
            except WebDriverException:
                current = None
            for h in unknown:
                if self._is_window(h):
                    self._windows.add(h)
            if current:
                try:
                    self.driver.switch_to.window(current)
                except WebDriverException:
                    pass  # gone meanwhile, as it could have been without this look
        return [h for h in listed if h in self._windows]

    def _is_window(self, handle):
        try:
            self.driver.switch_to.window(handle)
            if self.driver.current_url != SPARE_URL:
                return True
            answer = self.shell("window.title")
        except WebDriverException:
            return False  # closed while listed: no window now
        return answer != ["err", SPARE_REFUSAL]

    def switch(self, handle):
        self.driver.switch_to.window(handle)

    def to_main(self):
        self.switch(self.main)

    def url(self):
        return self.driver.current_url

    def urls(self):
        out = []
        for h in self.handles():
            self.switch(h)
            out.append(self.url())
        return out

    def handle_where(self, predicate, limit=10.0):
        """Switches to the window whose URL satisfies `predicate`, waiting for it; its handle."""

        def look():
            for h in self.handles():
                self.switch(h)
                if predicate(self.url()):
                    return h
            return None

        found = wait_for(look, limit, 0.1)
        if not found:
            raise AssertionError("no window matched; open: " + ", ".join(self.urls()))
        return found

    def close_current(self):
        """Asks the current window to close as its close button would; waits until it is gone."""
        handle = self.driver.current_window_handle
        # Later, so the script's own answer gets out before its window goes.
        self.js("setTimeout(() => window.__ozt.shell('window.close'), 50); return true;")
        wait_for(lambda: handle not in self.handles(), 5)

    def main_visible(self):
        self.to_main()
        return self.js("return document.visibilityState") == "visible"

    def x_window_names(self):
        """The names (WM_NAME) of the program's visible, named X windows."""
        # --all: by default xdotool joins its conditions with "or", and the empty name matches
        # every window of every program on the display.
        found = subprocess.run(["xdotool", "search", "--all", "--onlyvisible", "--pid",
                                str(self.pid()), "--name", ""], capture_output=True, text=True,
                               env=self.env)
        names = []
        for window in found.stdout.split():
            name = subprocess.run(["xdotool", "getwindowname", window], capture_output=True,
                                  text=True, env=self.env).stdout.rstrip("\n")
            if name:  # GTK's own helper windows carry no name
                names.append(name)
        return names

    def pid(self):
        """The program's process, the one WebKitWebDriver started."""
        children = subprocess.run(["pgrep", "-P", str(self.service.process.pid)],
                                  capture_output=True, text=True).stdout.split()
        for child in children:
            try:
                if os.path.realpath(f"/proc/{child}/exe") == os.path.realpath(self.binary):
                    return int(child)
            except OSError:
                continue
        raise AssertionError("the program's process is gone")

    # The menu -----------------------------------------------------------------------------

    def bus_name(self):
        """The program's connection on the session bus."""
        gdbus = ["gdbus", "call", "--session", "--dest", "org.freedesktop.DBus",
                 "--object-path", "/org/freedesktop/DBus", "--method"]
        pid = self.pid()
        names = subprocess.run(gdbus + ["org.freedesktop.DBus.ListNames"], capture_output=True,
                               text=True, check=True, env=self.env).stdout
        for name in [n for n in names.replace("'", " ").replace(",", " ").split() if n.startswith(":")]:
            answer = subprocess.run(gdbus + ["org.freedesktop.DBus.GetConnectionUnixProcessID", name],
                                    capture_output=True, text=True, env=self.env).stdout
            digits = answer.split()[-1].strip("(),") if answer.strip() else ""
            if digits != str(pid):
                continue
            actions = subprocess.run(
                ["gdbus", "introspect", "--session", "--dest", name, "--object-path",
                 "/ved/udazidori/varazav"], capture_output=True, text=True, env=self.env).stdout
            if "org.gtk.Actions" in actions:
                return name
        raise AssertionError("the program's actions are not on the session bus")

    def click_menu(self, item):
        """Activates a custom menu item by its id: the action a click on it runs."""
        subprocess.run(
            ["gdbus", "call", "--session", "--dest", self.bus_name(), "--object-path",
             "/ved/udazidori/varazav", "--method", "org.gtk.Actions.Activate", "ozt-menu",
             f"[<'{item}'>]", "{}"], capture_output=True, text=True, check=True, timeout=10,
            env=self.env)


def new_root(parent, prefix):
    return tempfile.mkdtemp(prefix=prefix, dir=parent)


def remove_tree(path):
    shutil.rmtree(path, ignore_errors=True)
