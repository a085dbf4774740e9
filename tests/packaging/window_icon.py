#!/usr/bin/env python3
"""Starts numora on a private Xvfb and reads the icon it gives its window (_NET_WM_ICON) with
xprop: the window manager and the task switcher pick from it, so it must carry the small and
the large sizes, not only 16x16.

Usage: window_icon.py NUMORA"""
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

NUMORA = sys.argv[1]
WANTED = {16, 24, 32, 48, 64, 128, 256}

for tool in ("Xvfb", "xprop", "xwininfo"):
    if not shutil.which(tool):
        print("SKIP: %s is not installed" % tool)
        sys.exit(77)


def start_display():
    read_end, write_end = os.pipe()
    # -noreset: by default the server resets whenever its last client leaves, and refuses
    # whoever connects meanwhile (the window, while a probe is leaving).
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-noreset", "-screen", "0", "1024x768x24",
                               "-nolisten", "tcp"], pass_fds=(write_end,),
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
    os.close(write_end)
    with os.fdopen(read_end) as pipe:
        number = pipe.readline().strip()
    if not number:
        server.kill()
        raise RuntimeError("Xvfb did not start")
    return server, ":" + number


def find_window(env, deadline):
    while time.monotonic() < deadline:
        tree = subprocess.run(["xwininfo", "-root", "-tree"], env=env, capture_output=True, text=True).stdout
        match = re.search(r"^\s*(0x[0-9a-f]+) \"Numora\": \(\"numora\"", tree, re.M)
        if match:
            return match.group(1)
        time.sleep(0.05)
    return None


def main():
    server, display = start_display()
    program = None
    try:
        env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb")
        with tempfile.TemporaryDirectory() as home:
            # An empty working directory: no skin file, the desktop's own frame.
            program = subprocess.Popen([NUMORA], cwd=home, env=env, stdout=subprocess.DEVNULL,
                                       stderr=subprocess.PIPE, start_new_session=True)
            deadline = time.monotonic() + 20
            window = find_window(env, deadline)
            if window is None:
                print("FAIL: no window named Numora appeared")
                return 1
            # The small picture comes with the window; the larger ones follow its first frame.
            sizes = set()
            while time.monotonic() < deadline:
                icon = subprocess.run(["xprop", "-len", "4000000", "-id", window, "_NET_WM_ICON"], env=env,
                                      capture_output=True, text=True).stdout
                sizes = {int(w) for w, h in re.findall(r"Icon \((\d+) x (\d+)\)", icon) if w == h}
                if WANTED <= sizes:
                    break
                time.sleep(0.05)
            if not WANTED <= sizes:
                print("FAIL: the window's icon has the sizes %s, not %s" % (sorted(sizes), sorted(WANTED)))
                return 1
            print("the window's icon has the sizes", sorted(sizes))
            return 0
    finally:
        for process in (program, server):
            if process is not None and process.poll() is None:
                os.killpg(process.pid, signal.SIGKILL)
                process.wait()


sys.exit(main())
