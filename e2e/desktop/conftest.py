"""Fixtures of the desktop end-to-end tests: the real program driven through WebKitWebDriver.

Run: `e2e/desktop/run build/brivel-ozt` (scripts/test does), or `/usr/bin/python3 -m pytest
e2e/desktop --binary build/brivel-ozt -k name` for a few tests.

- `session`: a private display (Xvfb), session bus and empty unlocked keychain, with a private
  home; `session.env` is the environment every process of the tests runs with. One per run.
- `service`: the local service (web/service) on 127.0.0.1, one per run; `service.origin`,
  `service.case_folder` (the sample case's folder it wrote), and `service.requests()` lists
  "METHOD /path status" lines as they arrive.
- `browser`: the system browser the program opens addresses in (xdg-open reaches it). It records
  each address (`browser.visits()`) and approves the local service's sign-in with one click;
  set `browser.mode = "deny"` or `"ignore"` for the other answers.
- `app`: the program, shared by the tests of one module, with the local service as its default
  server. `new_app()` starts one of your own with empty local storage (a first start); it is
  closed after the test. Both are `App` objects (desktop.py): `js`, `invoke`, `shell`, `click`,
  `wait_text`, `handle_where`, `close_current`, `main_visible`, `click_menu`, `screenshot`...
- `tmp_dir`: a folder for the test's files, inside the session's TMPDIR.
"""

import os
import tempfile

import pytest

from desktop import App, DesktopSession, LocalService, TestBrowser, remove_tree


def pytest_addoption(parser):
    parser.addoption("--binary", default=os.path.join(os.path.dirname(__file__), "..", "..",
                                                      "build", "brivel-ozt"),
                     help="the program to drive (build/brivel-ozt)")


@pytest.fixture(scope="session")
def binary(request):
    path = os.path.abspath(request.config.getoption("--binary"))
    if not os.access(path, os.X_OK):
        pytest.exit(f"no program at {path}: build it first", returncode=2)
    return path


@pytest.fixture(scope="session")
def workspace():
    root = tempfile.mkdtemp(prefix="ozt-desktop-")
    yield root
    remove_tree(root)


@pytest.fixture(scope="session")
def session(workspace):
    desktop = DesktopSession(os.path.join(workspace, "session"))
    yield desktop
    desktop.close()


@pytest.fixture(scope="session")
def browser(session, workspace):
    return TestBrowser(workspace, session.env)


@pytest.fixture(scope="session")
def service(session, browser, workspace):
    case_folder = os.path.join(workspace, "trial", "Calder Freight")
    local = LocalService(session.env, ["--pace", "0", "--case-folder", case_folder])
    local.case_folder = case_folder
    session.env["OZT_SERVER"] = local.origin
    yield local
    local.close()


@pytest.fixture
def new_app(binary, session, service, browser, workspace):
    started = []

    def start(**extra_env):
        app = App(binary, session.env, tempfile.mkdtemp(prefix="app-", dir=workspace), extra_env)
        started.append(app)
        return app

    yield start
    for app in started:
        app.quit()


@pytest.fixture(scope="module")
def app(binary, session, service, browser, workspace):
    shared = App(binary, session.env, tempfile.mkdtemp(prefix="app-", dir=workspace))
    yield shared
    shared.quit()


@pytest.fixture
def tmp_dir(session):
    return tempfile.mkdtemp(prefix="test-", dir=session.env["TMPDIR"])
