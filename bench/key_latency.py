#!/usr/bin/env python3
"""Time from a key written to the program's terminal to the program's answer
on the screen (its first output after the key), for Esc and Enter in both
programs, in a real terminal: tmux (default) or xterm under its own Xvfb.

The program runs behind a small pass-through pty inside the terminal, so the
terminal answers its start-up queries as it would anyway; the pass-through
writes each key once the screen has been still for a while (varied pauses,
since a key wait that sleeps in long steps shows up as latency that depends
on the pause) and stamps the first output after it.

  bench/key_latency.py BUILD_DIR [--runs N] [--terminal tmux|xterm]
                       [--truecolor]  COLORTERM=truecolor: every step of a
                                      fade shows, not only those that change
                                      a 256-colour index
                       [--bound MS]   fail when a median is above MS

Prints the median and range of each key's latency in milliseconds.
"""

import argparse
import fcntl
import json
import os
import pty
import select
import shutil
import signal
import statistics
import struct
import subprocess
import sys
import tempfile
import termios
import time
import tty

ESC, ENTER = b"\x1b", b"\r"
# Pauses before a key, in seconds, taken in turn.
PAUSES = [0.25, 0.4, 0.55, 0.7, 0.85]
QUIET = 0.25  # the screen counts as still after this long without output


class Child:
    """The program on a pty of its own; its output goes on to our terminal."""

    def __init__(self, argv, cwd, truecolor):
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.chdir(cwd)
            if truecolor:
                os.environ["COLORTERM"] = "truecolor"
            os.execv(argv[0], argv)
        size = fcntl.ioctl(sys.stdout.fileno(), termios.TIOCGWINSZ, b"\0" * 8)
        fcntl.ioctl(self.fd, termios.TIOCSWINSZ, size)
        self.last_output = time.monotonic()
        self.alive = True

    def pump(self, timeout):
        """Passes bytes both ways for up to `timeout` s; the time of the first
        output, if any came."""
        first = None
        end = time.monotonic() + timeout
        while self.alive:
            left = end - time.monotonic()
            if left <= 0:
                break
            ready, _, _ = select.select([self.fd, sys.stdin.fileno()], [], [], left)
            if sys.stdin.fileno() in ready:
                data = os.read(sys.stdin.fileno(), 4096)
                if data:
                    os.write(self.fd, data)  # the terminal's answers
            if self.fd in ready:
                try:
                    data = os.read(self.fd, 65536)
                except OSError:
                    data = b""
                if not data:
                    self.alive = False
                    break
                now = time.monotonic()
                first = first or now
                self.last_output = now
                os.write(sys.stdout.fileno(), data)
                if first:
                    return first
        return first

    def settle(self, quiet):
        """Passes bytes until the screen has been still for `quiet` s."""
        while self.alive:
            left = self.last_output + quiet - time.monotonic()
            if left <= 0:
                return
            self.pump(left)

    def key(self, data, pause):
        """Writes `data` after a still `pause`; ms to the first output, or
        None when nothing came within 3 s."""
        self.settle(pause)
        if not self.alive:
            return None
        sent = time.monotonic()
        os.write(self.fd, data)
        answered = self.pump(3.0)
        return None if answered is None else (answered - sent) * 1000

    def end(self):
        if self.alive:
            os.kill(self.pid, signal.SIGTERM)
            self.settle(0.2)
        os.waitpid(self.pid, 0)


def proxy(args):
    """Inside the terminal: runs the scripted keys, writes the results."""
    results = {}
    pauses = iter(PAUSES * 100)

    def measure(name, child, data, pause=None):
        ms = child.key(data, pause or next(pauses))
        results.setdefault(name, []).append(ms)
        return ms

    saved = termios.tcgetattr(sys.stdin.fileno())
    tty.setraw(sys.stdin.fileno())
    try:
        for _ in range(args.runs):
            viewer = Child([os.path.join(args.build, "viewer", "dadodezi")], args.art, args.truecolor)
            viewer.settle(0.8)
            for _ in range(2):
                # After the start and after Esc at the prompt the file screen
                # fades in unseen (the colours are already there) for about
                # a second, and takes its keys after.
                measure("dadodezi Enter on the file screen", viewer, ENTER, 1.2)
                measure("dadodezi Esc at the name prompt", viewer, ESC)
            viewer.key(ENTER, 1.2)
            viewer.key(b"ONE.ANS", QUIET)
            measure("dadodezi Enter at the name prompt", viewer, ENTER)
            viewer.settle(0.8)  # the fade-in
            measure("dadodezi Esc while viewing", viewer, ESC)
            viewer.settle(0.8)  # the fade-out and the file screen's fade-in
            measure("dadodezi Esc on the file screen", viewer, ESC)
            viewer.settle(0.5)
            viewer.end()

            generator = Child([os.path.join(args.build, "appgen", "rideded")], args.art, args.truecolor)
            generator.settle(0.8)
            for _ in range(2):
                generator.key(b"abc", QUIET)
                measure("rideded Esc on a typed answer", generator, ESC)
            generator.key(b"abc", QUIET)
            measure("rideded Enter after an answer", generator, ENTER)
            generator.end()
    finally:
        termios.tcsetattr(sys.stdin.fileno(), termios.TCSAFLUSH, saved)
    with open(args.results, "w") as out:
        json.dump(results, out)


def wait_for(path, seconds):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if os.path.exists(path):
            return True
        time.sleep(0.1)
    return False


def drive(args):
    work = tempfile.mkdtemp()
    servers = []
    try:
        art = os.path.join(work, "art")
        os.mkdir(art)
        with open(os.path.join(art, "ONE.ANS"), "wb") as f:
            f.write(b"x\r\n")
        results = os.path.join(work, "results.json")
        inner = [sys.executable, os.path.abspath(__file__), "--proxy", "--results", results,
                 "--art", art, "--runs", str(args.runs), os.path.abspath(args.build)]
        if args.truecolor:
            inner.append("--truecolor")
        env = dict(os.environ)
        if args.terminal == "tmux":
            socket = f"key-latency-{os.getpid()}"
            socket_path = os.path.join(os.environ.get("TMUX_TMPDIR", "/tmp"),
                                       f"tmux-{os.getuid()}", socket)

            def stop_tmux():
                subprocess.run(["tmux", "-L", socket, "kill-server"], stderr=subprocess.DEVNULL)
                if os.path.exists(socket_path):
                    os.unlink(socket_path)  # a killed server leaves its socket

            servers.append(stop_tmux)
            env.pop("TMUX", None)
            subprocess.run(["tmux", "-L", socket, "-f", "/dev/null", "new-session", "-d", "-x", "80",
                            "-y", "25", " ".join(f"'{a}'" for a in inner)], check=True, env=env)
        else:
            for tool in ("xterm", "Xvfb"):
                if not shutil.which(tool):
                    print(f"skipped: {tool} is not installed")
                    return 77
            display_file = os.path.join(work, "display")
            with open(display_file, "w") as f:
                xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(f.fileno()), "-screen", "0",
                                         "1280x1024x24", "-nolisten", "tcp"], pass_fds=[f.fileno()],
                                        stderr=subprocess.DEVNULL)
            servers.append(lambda: (xvfb.terminate(), xvfb.wait()))
            for _ in range(100):
                with open(display_file) as f:
                    number = f.read().strip()
                if number:
                    break
                time.sleep(0.05)
            env["DISPLAY"] = f":{number}"
            env["TERM"] = "xterm-256color"
            term = subprocess.Popen(["xterm", "-geometry", "80x25", "-tn", "xterm-256color", "-e"] +
                                    inner, env=env)
            servers.append(lambda: (term.terminate(), term.wait()))
        if not wait_for(results, 60 * args.runs):
            print("no results: the terminal or the programs did not run", file=sys.stderr)
            return 1
        time.sleep(0.1)
        with open(results) as f:
            measured = json.load(f)
    finally:
        for stop in reversed(servers):
            stop()
        shutil.rmtree(work, ignore_errors=True)

    failed = False
    colours = "direct colour" if args.truecolor else "its own colours"
    print(f"key latency in {args.terminal} ({colours}), ms from the key to the screen's answer:")
    for name, values in measured.items():
        got = sorted(v for v in values if v is not None)
        lost = len(values) - len(got)
        if not got:
            print(f"  {name}: no answer")
            failed = True
            continue
        median = statistics.median(got)
        note = f", {lost} unanswered" if lost else ""
        print(f"  {name}: median {median:.1f} ({got[0]:.1f}-{got[-1]:.1f}, n={len(got)}{note})")
        if args.bound and (median > args.bound or lost):
            failed = True
    if failed and args.bound:
        print(f"a median is above {args.bound} ms or a key went unanswered", file=sys.stderr)
        return 1
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--terminal", choices=["tmux", "xterm"], default="tmux")
    parser.add_argument("--bound", type=float, default=0)
    parser.add_argument("--truecolor", action="store_true")
    parser.add_argument("--proxy", action="store_true", help=argparse.SUPPRESS)
    parser.add_argument("--results", help=argparse.SUPPRESS)
    parser.add_argument("--art", help=argparse.SUPPRESS)
    args = parser.parse_args()
    if args.proxy:
        proxy(args)
        return 0
    return drive(args)


if __name__ == "__main__":
    sys.exit(main())
