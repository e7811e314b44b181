#!/usr/bin/python3
"""Idle cost of each window: the program on the local service against a bare WebKitGTK window.

    bench/desktop-idle.py [path-to-brivel-ozt]

Each window is left alone for 10 s once it has settled (its web process's CPU over one second
steady within 0.01 core of the second before, or 20 s at most): the main window with the cases list
(alone, before any other window hides it), then the case window with the running timer in its
status bar and the evidence list open, an item window, the settings window and the new-case
window, all open together. A build that keeps a hidden spare window for its next item window
(WebDriver lists its page; its web process is made once the program rests) shows the spare as a
row of its own: the item window is the spare it had, and the spare made after it is measured
with the other windows. For each window the CPU of its web process (the WebKitWebProcess child
of the program that came with it) and of the program's own process, in cores, and the PSS of the
web process, from /proc. The references, in the same run and the same display: the bare window
(bench/desktop-bare.cpp) with a still page (React and one element), and the bare window holding
each window's own page at the window's size (the page then runs on the sample backend, as in a
browser), whose web process shows what a window's page costs without the program's bridge.
Everything runs twice: with software GL (LIBGL_ALWAYS_SOFTWARE=1, what virtual desktops and remote
sessions give) and with compositing as the machine gives it. The program itself draws without
compositing wherever GL runs in software, so on a machine without a GPU both runs measure that;
the bare window keeps WebKit's own choice.
With BENCH_BASE_BINARY naming another build of the program (an earlier commit's) and
BENCH_BASE_DIST its web/dist, that build and its pages are measured too, in the same runs, so a
before and after meet the same machine load.
One sample is noise on a shared machine: everything is measured ROUNDS times (default 3), each
round measuring every build and reference in turn, and the medians are printed, with each
window's excess over the bare window's median in the same mode. BENCH_PAGES=0 leaves out the
bare window holding each window's page. Nothing here fails a build.
"""

import importlib.util
import os
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
sys.path.insert(0, os.path.join(ROOT, "e2e", "desktop"))
from desktop import App, DesktopSession, LocalService, TestBrowser, wait_for  # noqa: E402

_spec = importlib.util.spec_from_file_location("desktop_bench", os.path.join(ROOT, "bench", "desktop-bench.py"))
desktop_bench = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(desktop_bench)

SETTLE = 3.0  # at least, and then until the CPU is steady
SETTLE_LIMIT = 20.0
STEADY = 0.01  # cores between two one-second samples
IDLE = 10.0
ROUNDS = int(os.environ.get("ROUNDS", "3"))
PAGE_REFS = os.environ.get("BENCH_PAGES", "1") != "0"
TICK = os.sysconf("SC_CLK_TCK")
MODES = [("software GL", {"LIBGL_ALWAYS_SOFTWARE": "1"}), ("machine compositing", {})]
CASE_ID = "sample-calder-freight"
CASE = "Calder Freight v. Norwood Logistics"
ITEM = {"matterId": CASE_ID, "kind": "evidence", "id": "cal-0101", "title": "CAL-0101 · Complaint"}
# Each window: its page (for the bare window) and its size as the program opens it.
PAGES = {
    "main": ("index.html", 880, 600),
    "case": (f"index.html?view=case&matter={CASE_ID}", 1440, 900),
    "item": (f"index.html?view=item&matter={CASE_ID}&kind=evidence&id=cal-0101", 1180, 820),
    "settings": ("index.html?view=prefs", 860, 620),
    "new case": ("index.html?view=newcase", 1180, 780),
}
CASES_SHOWN = "return !!document.querySelector('.case-row:not(.hd)');"
TIMER_SHOWN = "return !!document.querySelector('.timer-status');"
EVIDENCE_TAB = ("const t = [...document.querySelectorAll('.tabstrip [role=tab]')]"
                ".find(e => e.textContent === 'Evidence');"
                "if (!t) return false; t.dispatchEvent(new MouseEvent('mousedown', {bubbles: true})); return true;")
EVIDENCE_ROWS = "return !!document.querySelector('.tab-body:not([hidden]) [role=grid] [data-id]');"


def stat_fields(pid):
    with open(f"/proc/{pid}/stat") as f:
        return f.read().rsplit(")", 1)[1].split()


def cpu_seconds(pid):
    fields = stat_fields(pid)
    return (int(fields[11]) + int(fields[12])) / TICK  # utime and stime, fields 14 and 15


def pss_kib(pid):
    with open(f"/proc/{pid}/smaps_rollup") as f:
        for line in f:
            if line.startswith("Pss:"):
                return int(line.split()[1])
    return 0


def web_processes(pid):
    """The WebKitWebProcess children of `pid`, oldest first."""
    found = []
    for child in desktop_bench.children_map().get(pid, []):
        try:
            with open(f"/proc/{child}/comm") as f:
                if f.read().startswith("WebKitWebProces"):
                    found.append(child)
        except OSError:
            pass
    return sorted(found, key=lambda p: int(stat_fields(p)[19]))


def idle_cpu(pids, seconds=IDLE):
    """Leaves everything alone for `seconds`; answers each pid's CPU over them, in cores."""
    before = {p: cpu_seconds(p) for p in pids}
    start = time.monotonic()
    time.sleep(seconds)
    span = time.monotonic() - start
    return {p: (cpu_seconds(p) - before[p]) / span for p in pids}


def settle(pids):
    """Waits SETTLE seconds, then until the summed CPU of `pids` over one second is within
    STEADY of the second before (a page still loading fonts or its first queries is not idle)."""
    time.sleep(SETTLE)
    last = None
    end = time.monotonic() + SETTLE_LIMIT - SETTLE
    while time.monotonic() < end:
        now = sum(idle_cpu(pids, 1.0).values())
        if last is not None and abs(now - last) <= STEADY:
            return
        last = now


def bare_window(bare, dist, page, size, env):
    """The bare window holding `page` of `dist` at `size`, settled: (its CPU, its web process's
    CPU, that process's PSS in KiB)."""
    proc = subprocess.Popen([bare, dist, "--page", page, "--size", str(size[0]), str(size[1])],
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, env=env)
    try:
        for line in proc.stdout:
            if line.startswith("load "):
                break
        web = web_processes(proc.pid)[-1]
        settle([web])
        cpu = idle_cpu([proc.pid, web])
        return cpu[proc.pid], cpu[web], pss_kib(web)
    finally:
        proc.terminate()
        proc.wait(10)


def new_web_process(app, known, limit=30):
    """The web process that appeared since `known` (the program's earlier ones)."""
    pid = app.pid()
    fresh = wait_for(lambda: [p for p in web_processes(pid) if p not in known], limit, 0.1)
    if not fresh:
        raise RuntimeError("no web process came with the window")
    return fresh[-1]


def program_windows(binary, env, home):
    """The program's windows, each settled and left alone: {window: (web CPU, program CPU, PSS)}."""
    app = App(binary, env, home)
    try:
        if not wait_for(lambda: app.js(CASES_SHOWN), 60, 0.1):
            raise RuntimeError("the cases list did not show")
        pid = app.pid()
        webs = {"main": web_processes(pid)[0]}
        settle([webs["main"]])
        cpu = idle_cpu([pid, webs["main"]])
        out = {"main": (cpu[webs["main"]], cpu[pid], pss_kib(webs["main"]))}
        # The spare, for a build that keeps one: made a second after the main window rests.
        spares = wait_for(lambda: [p for p in web_processes(pid) if p != webs["main"]], 5, 0.1)

        known = [*webs.values(), *spares]
        assert app.invoke("open_case", {"matterId": CASE_ID, "title": CASE})[0] == "ok"
        webs["case"] = new_web_process(app, known)
        app.handle_where(lambda u: u.endswith(f"view=case&matter={CASE_ID}"), 30)
        if not wait_for(lambda: app.js(TIMER_SHOWN), 30, 0.1):
            raise RuntimeError("the case window shows no running timer")
        if not (wait_for(lambda: app.js(EVIDENCE_TAB), 30, 0.1) and wait_for(lambda: app.js(EVIDENCE_ROWS), 30, 0.1)):
            raise RuntimeError("the evidence list did not open")
        for name, command, args, marker in (
            ("item", "open_item", ITEM, "view=item"),
            ("settings", "open_prefs", {"pane": "general"}, "view=prefs"),
            ("new case", "open_new_case", {}, "view=newcase"),
        ):
            known = [*webs.values(), *spares]
            assert app.invoke(command, args)[0] == "ok", command
            took_spare = bool(name == "item" and spares)
            webs[name] = spares.pop() if took_spare else new_web_process(app, known)
            app.handle_where(lambda u, m=marker: m in u, 30)
            wait_for(lambda: app.js("return document.readyState === 'complete' && !!document.querySelector('#root > *')"), 30, 0.1)
            if took_spare:  # the next spare, before other windows' processes come
                spares = [new_web_process(app, [*known, webs[name]])]
        if spares:
            webs["spare (hidden)"] = spares[0]
        settle(list(webs.values()))
        cpu = idle_cpu([pid, *webs.values()])
        for name, web in webs.items():
            if name != "main":
                out[name] = (cpu[web], cpu[pid], pss_kib(web))
        return out
    finally:
        app.quit()


def one_round(bare, still, builds, env, homes, add):
    """Every reference and every build's windows once, in one mode."""
    ui, web, pss = bare_window(bare, still, "index.html", (880, 600), env)
    add("bare window, still page", web, ui, pss)
    for label, program, pages in builds:
        if PAGE_REFS:
            for name, (page, width, height) in PAGES.items():
                ui, web, pss = bare_window(bare, pages, page, (width, height), env)
                add(f"{label}bare window, {name} page", web, ui, pss)
        for name, (web, ui, pss) in program_windows(program, env, homes[label]).items():
            add(f"{label}{name} window", web, ui, pss)


def main():
    binary = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "brivel-ozt"))
    dist = os.path.join(ROOT, "web", "dist")
    base_binary = os.environ.get("BENCH_BASE_BINARY")
    base_dist = os.environ.get("BENCH_BASE_DIST")
    builds = [("", binary, dist)]
    if base_binary and base_dist:
        builds.append(("base ", os.path.abspath(base_binary), os.path.abspath(base_dist)))
    bare = desktop_bench.build_bare()
    still = subprocess.check_output(
        ["node", "-e", "import('./bench/react-floor/build.mjs').then(m => m.buildReactFloor()).then(console.log)"],
        cwd=ROOT, text=True).strip()
    tmp = tempfile.mkdtemp(prefix="ozt-idle-")
    session = DesktopSession(os.path.join(tmp, "session"))
    service = None
    samples = {}  # (mode, what) -> [(web, ui, pss, load)], in the order first measured
    try:
        TestBrowser(tmp, session.env)
        service = LocalService(session.env, ["--pace", "0"])
        session.env["OZT_SERVER"] = service.origin
        homes = {}
        for label, program, _ in builds:
            homes[label] = tempfile.mkdtemp(prefix="signed-", dir=tmp)
            desktop_bench.sign_in_once(program, session.env, homes[label])
        for r in range(ROUNDS):
            # The base goes first in every other round, so neither build always meets a
            # machine that the other has just warmed.
            order = builds if r % 2 == 0 else builds[::-1]
            for mode, extra in MODES:
                env = dict(session.env, **extra)
                one_round(bare, still, order, env, homes,
                          lambda what, *v, m=mode: samples.setdefault((m, what), []).append(
                              (*v, os.getloadavg()[0])))
    finally:
        if service:
            service.close()
        session.close()

    print(f"desktop idle bench ({IDLE:.0f} s alone after settling; medians of {ROUNDS} interleaved"
          f" rounds; {os.cpu_count()} cores)")
    print("mode | what | web process, cores | above the bare window | its program (or bare window),"
          " cores | web process PSS, MiB | web process, cores, each round | load average")
    for (mode, what), rows in samples.items():
        web = statistics.median(r[0] for r in rows)
        ui = statistics.median(r[1] for r in rows)
        pss = statistics.median(r[2] for r in rows)
        load = statistics.median(r[3] for r in rows)
        floor = statistics.median(r[0] for r in samples[(mode, "bare window, still page")])
        each = " ".join(f"{r[0]:.3f}" for r in rows)
        print(f"{mode} | {what} | {web:.3f} | {web - floor:+.3f} | {ui:.3f} | {pss / 1024:.1f} | {each} | {load:.1f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
