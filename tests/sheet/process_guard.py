"""Runs a program for a test and stops it when the test goes, however it goes.

    python3 process_guard.py [--keep-stdout] [--remove DIRECTORY] PROGRAM ARG...

Starts PROGRAM in a session of its own and prints its process id on the first line of standard
output. When standard input reaches its end (the test closed it, or died), the program gets
SIGTERM, SIGKILL for its whole process group if it is not gone within 15 seconds, and is reaped.
With --keep-stdout the program's standard output follows the process id on the guard's; otherwise
it goes to /dev/null.
With --remove the directory (the program's private profile) goes after the program.
"""
import os
import shutil
import signal
import subprocess
import sys
import threading
import time


def relay(output):
    # Once the test stops reading, what the program writes is drained, so that it never blocks.
    reading = True
    for line in iter(output.readline, b""):
        if reading:
            try:
                sys.stdout.buffer.write(line)
                sys.stdout.buffer.flush()
            except OSError:
                reading = False


def main():
    arguments = sys.argv[1:]
    keep = arguments[:1] == ["--keep-stdout"]
    if keep:
        arguments = arguments[1:]
    remove = None
    if arguments[:1] == ["--remove"]:
        remove, arguments = arguments[1], arguments[2:]
    # The program's output goes through the guard, so that the process id always comes first.
    child = subprocess.Popen(arguments, stdin=subprocess.DEVNULL,
                             stdout=subprocess.PIPE if keep else subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL, start_new_session=True)
    sys.stdout.write("%d\n" % child.pid)
    sys.stdout.flush()
    if keep:
        threading.Thread(target=relay, args=(child.stdout,), daemon=True).start()
    try:
        while sys.stdin.buffer.read(4096):
            pass
    except OSError:
        pass
    for signal_number in (signal.SIGCONT, signal.SIGTERM):
        try:
            os.killpg(child.pid, signal.SIGCONT) if signal_number == signal.SIGCONT else child.send_signal(signal_number)
        except OSError:
            pass
    deadline = time.monotonic() + 15
    while child.poll() is None and time.monotonic() < deadline:
        time.sleep(0.05)
    try:
        os.killpg(child.pid, signal.SIGKILL)
    except OSError:
        pass
    child.wait()
    if remove:
        shutil.rmtree(remove, ignore_errors=True)


if __name__ == "__main__":
    main()
