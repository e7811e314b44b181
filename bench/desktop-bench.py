#!/usr/bin/python3
"""Desktop benchmarks: the program against a bare WebKitGTK window in the same run.

    bench/desktop-bench.py [path-to-brivel-ozt]

Prints, each as program / reference = ratio:
  - start-up: process start to the main page's load event (median of 5 runs after a warm-up);
  - resident memory of the whole process tree once idle;
  - bridge round trips, p50 and p99 of 1,000 invokes of a cheap command (drive_path) and of a shell
    operation, against a bare reply handler that echoes at once; the page's clock ticks in
    whole milliseconds, so the calls are timed in runs of 10 and each run's mean is a sample;
  - a 10 MB JSON answer (drive_read of a 10 MiB text file, median of 5) against the bare
    handler answering a 10 MiB string;
  - the main window from process start to the rows of the cases list, signed in to the local
    service (session restore, meta, refresh, the cases query), against the reference's start-up
    to its page (median of 5 each, interleaved), read two ways: the old way, the rows polled
    against the reference's load event; and the last line, the first frame drawn with the rows
    against the reference's first frame drawn with its page's one element, both noted by the
    page (SHOWN_NOTE), from start-ups of their own that no tight poll slows. A start-up whose
    rows were in before the bench could watch is run again.
The program is driven through WebKitWebDriver with the desktop tests' pieces (e2e/desktop), in a
private display, bus and keychain of its own; the reference prints its own figures. Nothing here
fails a build.
"""

import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
OUT = os.path.join(ROOT, "bench", "out")
RUNS = 5
ROUND_TRIPS = 1000
BIG = 10 * 1024 * 1024


sys.path.insert(0, os.path.join(ROOT, "e2e", "desktop"))
from desktop import App, DesktopSession, LocalService, TestBrowser, wait_for  # noqa: E402


def start_epoch_ms(pid):
    """When the process started, in milliseconds since 1970 (clock-tick resolution)."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    ticks = int(fields[19])  # field 22 of the whole line
    with open("/proc/stat") as f:
        btime = next(int(line.split()[1]) for line in f if line.startswith("btime"))
    return (btime + ticks / os.sysconf("SC_CLK_TCK")) * 1000.0


def children_map():
    kids = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                ppid = int(f.read().rsplit(")", 1)[1].split()[1])
        except OSError:
            continue
        kids.setdefault(ppid, []).append(int(entry))
    return kids


def tree_rss_kib(pid):
    kids = children_map()
    total, todo = 0, [pid]
    while todo:
        p = todo.pop()
        todo.extend(kids.get(p, []))
        try:
            with open(f"/proc/{p}/status") as f:
                for line in f:
                    if line.startswith("VmRSS:"):
                        total += int(line.split()[1])
        except OSError:
            pass
    return total


def percentile(values, p):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(round(p / 100.0 * (len(ordered) - 1))))]


def timed_runs(call):
    """A script timing `arguments[0]` awaited calls in runs of 10; answers each run's mean."""
    return (
        "return (async () => { const t = [];"
        "for (let i = 0; i < arguments[0] / 10; i++) { const s = performance.now();"
        f"for (let j = 0; j < 10; j++) await {call};"
        "t.push((performance.now() - s) / 10); } return t; })();"
    )


def build_bare():
    os.makedirs(OUT, exist_ok=True)
    target = os.path.join(OUT, "desktop-bare")
    source = os.path.join(ROOT, "bench", "desktop-bare.cpp")
    if not os.path.exists(target) or os.path.getmtime(target) < os.path.getmtime(source):
        flags = subprocess.check_output(
            ["pkg-config", "--cflags", "--libs", "webkit2gtk-4.1"], text=True
        ).split()
        subprocess.check_call(["g++", "-std=c++20", "-O2", source, "-o", target] + flags)
    return target


def bare_run(bare, dist, env, extra=(), idle_rss=False, shown=None):
    """Starts the reference; answers (start-up ms, idle RSS KiB or None, bench JSON or None).
    With `shown`, a list, it also appends the start-up to the first frame drawn with the page's
    element (SHOWN_NOTE on #root, set up as the document starts)."""
    note = ["--note", SHOWN_NOTE + "('#root')"] if shown is not None else []
    proc = subprocess.Popen(
        [bare, dist, *extra, *note], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True,
        env=env
    )
    started = start_epoch_ms(proc.pid)
    load = result = rss = drawn = None
    try:
        for line in proc.stdout:
            if line.startswith("load "):
                load = float(line.split()[1]) - started
                if not extra and (shown is None or drawn is not None):
                    break
            elif line.startswith("shown "):
                drawn = float(line.split()[1]) - started
                if load is not None:
                    break
            elif line.startswith("{"):
                result = json.loads(line)
                break
        if idle_rss:
            time.sleep(3)
            rss = tree_rss_kib(proc.pid)
    finally:
        proc.terminate()
        proc.wait(10)
    if shown is not None:
        shown.append(drawn)
    return load, rss, result


LOAD_EVENT = ("const n = performance.getEntriesByType('navigation')[0];"
              "return n && n.loadEventEnd > 0 ? performance.timeOrigin + n.loadEventEnd : 0;")
CASES_ROW = ".case-row:not(.hd)"
# The moment the first row of the cases list is in the page, polled: late by up to a poll, and
# read either at React's commit or only after the frame's layout, whichever the poll meets.
CASES_SHOWN = (f"return document.querySelector('{CASES_ROW}') ?"
               " performance.timeOrigin + performance.now() : 0;")
# Noted by the page itself, the same way in both windows: the first animation frame once an
# element matches, the frame that draws it. Not the task that frame posts: in the bare window it
# waits behind the page's own scripts, which the reference must not count. Kept as
# `window.__benchShown` (ms since 1970); false when the element was already there when the note
# was set up, so its moment cannot be known.
SHOWN_NOTE = """(selector => {
  if (location.protocol !== "ozt:" || document.querySelector(selector)) return false;
  const drawn = () => requestAnimationFrame(() => {
    window.__benchShown = performance.timeOrigin + performance.now();
  });
  const watch = new MutationObserver(() => {
    if (!document.querySelector(selector)) return;
    watch.disconnect();
    drawn();
  });
  watch.observe(document, {childList: true, subtree: true});
  return true;
})"""


def sign_in_once(binary, env, root):
    """Signs in to the local service through the browser flow, leaving the session to restore."""
    app = App(binary, env, root)
    try:
        app.wait_text("Sign in with your browser", 30)
        app.click("Sign in with your browser")
        if not wait_for(lambda: app.js(CASES_SHOWN), 60, 0.1):
            raise RuntimeError("the sign-in did not reach the cases list")
    finally:
        app.quit()


def main():
    binary = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "brivel-ozt"))
    dist = os.path.join(ROOT, "web", "dist")
    if not os.path.exists(os.path.join(dist, "index.html")):
        print("bench: web/dist is not built (npm --prefix web run build)")
        return 1
    bare = build_bare()
    tmp = tempfile.mkdtemp(prefix="ozt-bench-")
    session = DesktopSession(os.path.join(tmp, "session"))
    service = None
    ours_start, ours_rss, calls, ops, big_ms = [], None, [], [], None
    bare_start, bare_rss, ours_cases, bare_cases = [], None, [], []
    ours_drawn, bare_drawn, late = [], [], 0
    try:
        TestBrowser(tmp, session.env)
        service = LocalService(session.env, ["--pace", "0"])
        env = session.env
        env["OZT_SERVER"] = service.origin
        for run in range(RUNS + 1):
            app = App(binary, env, tempfile.mkdtemp(prefix="run-", dir=tmp))
            load = wait_for(lambda: app.js(LOAD_EVENT), 20)
            pid = app.pid()
            if run > 0:  # the first run warms the caches
                ours_start.append(load - start_epoch_ms(pid))
            if run == RUNS:
                time.sleep(3)
                ours_rss = tree_rss_kib(pid)
                folder = os.path.join(env["TMPDIR"], "brivel-ozt-bench")
                os.makedirs(folder, exist_ok=True)
                with open(os.path.join(folder, "big.txt"), "w") as f:
                    f.write("x" * BIG)
                # An immediate command that only checks the scope and the file: show_cases
                # would raise the main window on every call.
                calls = app.js(timed_runs(
                    "window.__ozt.invoke('drive_path', {root: arguments[1], relativePath: 'big.txt'})"),
                    ROUND_TRIPS, folder)
                ops = app.js(timed_runs("window.__ozt.shell('app.version')"), ROUND_TRIPS)
                big = app.js(
                    "return (async () => { const t = []; for (let i = 0; i < 5; i++) {"
                    "  const s = performance.now();"
                    "  const v = await window.__ozt.invoke('drive_read',"
                    "    {root: arguments[0], relativePath: 'big.txt'});"
                    "  if (v.length !== arguments[1]) throw new Error('short answer');"
                    "  t.push(performance.now() - s); } return t; })()"
                    ".catch(e => JSON.stringify(e));",
                    folder, BIG)
                if not isinstance(big, list):
                    raise RuntimeError("drive_read failed: " + str(big))
                big_ms = statistics.median(big)
            app.quit()
            time.sleep(0.5)
            # The reference runs right after each of ours, so both meet the same machine load.
            load, rss, _ = bare_run(bare, dist, env, idle_rss=(run == RUNS))
            if run > 0:
                bare_start.append(load)
            if rss:
                bare_rss = rss
        _, _, ipc = bare_run(bare, dist, env, ("--ipc", str(ROUND_TRIPS), str(BIG)))

        signed = tempfile.mkdtemp(prefix="signed-", dir=tmp)
        sign_in_once(binary, env, signed)
        # Each round: a start-up read by the page's note and looked at only every 100 ms (a
        # WebDriver call runs in the page and the program's main loop, and a tight poll would
        # slow what it measures), the reference, then a start-up read the old way, by a poll.
        while len(ours_drawn) < RUNS + 1:
            # The same data home: the session is restored. The note is set up first thing.
            app = App(binary, env, signed, first_script=f"return {SHOWN_NOTE}('{CASES_ROW}');")
            noted = app.first_answer
            shown = wait_for(lambda: app.js(CASES_SHOWN), 60, 0.1)
            drawn = shown and wait_for(lambda: app.js("return window.__benchShown || 0;"), 5, 0.05)
            started = start_epoch_ms(app.pid())
            app.quit()
            time.sleep(0.5)
            if not shown:
                raise RuntimeError("the cases list did not show after a restart")
            if not noted or not drawn:
                # The rows were in before the note was set up: this start-up is not counted.
                late += 1
                if late > 2 * RUNS:
                    raise RuntimeError("the cases list kept showing before the bench could watch it")
                continue
            load, _, _ = bare_run(bare, dist, env, shown=bare_drawn)
            app = App(binary, env, signed)
            shown = wait_for(lambda: app.js(CASES_SHOWN), 60, 0.02)
            polled_start = start_epoch_ms(app.pid())
            app.quit()
            time.sleep(0.5)
            if not shown:
                raise RuntimeError("the cases list did not show after a restart")
            if ours_drawn:  # the first round warms the caches
                ours_cases.append(shown - polled_start)
                bare_cases.append(load)
            ours_drawn.append(drawn - started)
        ours_drawn, bare_drawn = ours_drawn[1:], bare_drawn[1:]
    finally:
        if service:
            service.close()
        session.close()

    def line(name, ours, ref, unit):
        print(f"{name}: {ours:.2f} {unit} / {ref:.2f} {unit} = {ours / ref:.2f}")

    load = os.getloadavg()
    print(f"desktop bench ({RUNS} start-ups each, {ROUND_TRIPS} round trips;"
          f" load average {load[0]:.2f} on {os.cpu_count()} cores)")
    line("start-up to load event (median)", statistics.median(ours_start), statistics.median(bare_start), "ms")
    line("idle RSS of the process tree", ours_rss / 1024.0, bare_rss / 1024.0, "MiB")
    line("invoke drive_path p50", percentile(calls, 50), percentile(ipc["times"], 50), "ms")
    line("invoke drive_path p99", percentile(calls, 99), percentile(ipc["times"], 99), "ms")
    line("shell app.version p50", percentile(ops, 50), percentile(ipc["times"], 50), "ms")
    line("shell app.version p99", percentile(ops, 99), percentile(ipc["times"], 99), "ms")
    line("10 MB answer (median of 5)", big_ms, statistics.median(ipc["bigMs"]), "ms")
    line("start-up to the cases list polled, against load event (median)",
         statistics.median(ours_cases), statistics.median(bare_cases), "ms")
    if late:
        print(f"({late} start-ups not counted: the list showed before the bench watched)")
    line("start-up to the cases list drawn, local service (median)", statistics.median(ours_drawn),
         statistics.median(bare_drawn), "ms")
    return 0


if __name__ == "__main__":
    sys.exit(main())
