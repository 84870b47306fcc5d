#!/usr/bin/env python3
"""dadodezi viewing SUNSET.ANS on a pty whose other end plays a pixel
terminal that tells absurd sizes (in TIOCGWINSZ, CSI 14 t / 16 t answers or
the largest sixel image), each as the pty test's table has them.

For each: the viewer's peak memory (VmHWM), the bytes it writes a second
while the picture swings, how long an Esc typed while it swings waits in the
terminal's input before the viewer reads it (TIOCINQ on the pty), and the
time from the Esc on the file screen to the viewer's end.

  bench/terminal_absurd_sizes.py BUILD_DIR [--seconds N] [--bound-mb MB]
                                 [--bound-ms MS]

With a bound, exits 1 when a case passes it (memory, or the key's wait).
"""

import argparse
import fcntl
import os
import pty
import select
import shutil
import signal
import struct
import sys
import tempfile
import termios
import time

VT340 = b"\x1b[?63;1;2;4;6;9;15;22c"
KITTY = b"\x1b[?62;c"
KITTY_DIRECT = b"\x1b_Gi=31;OK\x1b\\\x1b_Gi=32;EBADF:no\x1b\\\x1b_Gi=33;EBADF:no\x1b\\"

# name, (rows, columns, x pixels, y pixels), DADODEZI_GRAPHICS, the answers
# before the device attributes, the device attributes.
CASES = [
    ("cells of 65535 x 65535 (CSI 16 t)", (26, 80, 0, 0), None, b"\x1b[6;65535;65535t", VT340),
    ("an area of 2^31 - 1 (CSI 14 t)", (26, 80, 0, 0), None,
     b"\x1b[4;2147483647;2147483647t", VT340),
    ("cells of 4000 x 4000, largest sixel 2^31 - 1", (26, 80, 0, 0), None,
     b"\x1b[6;4000;4000t\x1b[?2;0;2147483647;2147483647S", VT340),
    ("65535 x 65535 pixels, sixel", (26, 80, 65535, 65535), "sixel", b"", VT340),
    ("65535 x 65535 pixels, kitty", (25, 80, 65535, 65535), "kitty", b"", KITTY),
    ("cells of 400 x 200, kitty", (25, 80, 32000, 5000), "kitty", b"", KITTY),
    ("7680 x 4320, kitty direct", (25, 80, 7680, 4320), None, KITTY_DIRECT, KITTY),
    ("7680 x 4326, sixel told 8000 x 8000", (26, 80, 7680, 4326), None,
     b"\x1b[?2;0;8000;8000S", VT340),
]


class Viewer:
    """dadodezi on a pty; the pty's other end answers as the case's terminal."""

    def __init__(self, binary, cwd, size, graphics, answers, attributes):
        self.master, self.slave = pty.openpty()
        fcntl.ioctl(self.slave, termios.TIOCSWINSZ, struct.pack("HHHH", *size))
        self.answers = answers + attributes
        self.attributes = attributes
        self.asked = 0
        self.tail = b""
        self.written = 0
        self.last_output = time.monotonic()
        self.pid = os.fork()
        if self.pid == 0:
            os.setsid()
            fcntl.ioctl(self.slave, termios.TIOCSCTTY, 0)
            for fd in (0, 1):
                os.dup2(self.slave, fd)
            null = os.open(os.devnull, os.O_WRONLY)
            os.dup2(null, 2)
            os.chdir(cwd)
            env = {k: v for k, v in os.environ.items() if k not in ("TMUX", "DADODEZI_GRAPHICS")}
            env["TERM"] = "xterm-256color"
            if graphics:
                env["DADODEZI_GRAPHICS"] = graphics
            os.execve(binary, [binary], env)
        self.status = None
        self.peak_kb = 0

    def peak(self):
        try:
            with open(f"/proc/{self.pid}/status") as status:
                for line in status:
                    if line.startswith("VmHWM:"):
                        self.peak_kb = max(self.peak_kb, int(line.split()[1]))
        except OSError:
            pass
        return self.peak_kb

    def pump(self, seconds, until=None):
        """Reads and answers for `seconds` or until `until()`; False once ended."""
        end = time.monotonic() + seconds
        while self.status is None:
            if until and until():
                return True
            left = end - time.monotonic()
            if left <= 0:
                return True
            readable, _, _ = select.select([self.master], [], [], min(left, 0.001 if until else 0.05))
            if readable:
                try:
                    data = os.read(self.master, 1 << 20)
                except OSError:
                    data = b""
                if data:
                    self.written += len(data)
                    self.last_output = time.monotonic()
                    both = self.tail + data
                    for _ in range(both.count(b"\x1b[c")):
                        os.write(self.master, self.answers if self.asked == 0 else self.attributes)
                        self.asked += 1
                    self.tail = both[-2:]
            self.peak()
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid:
                self.status = status
        return False

    def type(self, data):
        os.write(self.master, data)

    def waiting(self):
        return struct.unpack("i", fcntl.ioctl(self.slave, termios.TIOCINQ, b"\0" * 4))[0]

    def end(self):
        if self.status is None:
            os.kill(self.pid, signal.SIGKILL)
            os.waitpid(self.pid, 0)
        os.close(self.master)
        os.close(self.slave)


def measure(binary, cwd, case, seconds):
    name, size, graphics, answers, attributes = case
    viewer = Viewer(binary, cwd, size, graphics, answers, attributes)
    try:
        viewer.pump(2)
        viewer.type(b"\r")
        viewer.pump(0.5)
        for c in b"sunset.ans":
            viewer.type(bytes([c]))
            viewer.pump(0.04)
        viewer.type(b"\r")
        viewer.pump(4)  # the fade in
        before = viewer.written
        viewer.pump(seconds)
        rate = (viewer.written - before) / seconds
        typed = time.monotonic()
        viewer.type(b"\x1b")
        viewer.pump(2, lambda: viewer.waiting() == 0)
        read_ms = 1000 * (time.monotonic() - typed)
        # The fade out, then the file screen stands still.
        viewer.pump(10, lambda: time.monotonic() - viewer.last_output > 0.5)
        typed = time.monotonic()
        viewer.type(b"\x1b")
        viewer.pump(20)
        end_s = time.monotonic() - typed if viewer.status is not None else None
        status = viewer.status
        return {
            "name": name,
            "peak_mb": viewer.peak_kb / 1024,
            "rate": rate,
            "read_ms": read_ms,
            "end_s": end_s,
            "status": status,
        }
    finally:
        viewer.end()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--seconds", type=float, default=5)
    parser.add_argument("--bound-mb", type=float)
    parser.add_argument("--bound-ms", type=float)
    args = parser.parse_args()
    binary = os.path.join(os.path.abspath(args.build), "viewer", "dadodezi")
    source = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    failed = False
    with tempfile.TemporaryDirectory() as cwd:
        shutil.copy(os.path.join(source, "examples", "SUNSET.ANS"), cwd)
        for case in CASES:
            r = measure(binary, cwd, case, args.seconds)
            ended = ("ended %.2f s after the last Esc" % r["end_s"]) if r["end_s"] is not None \
                else "did not end"
            if r["status"] is not None and not (os.WIFEXITED(r["status"]) and
                                                os.WEXITSTATUS(r["status"]) == 0):
                ended += f" (status {r['status']})"
            print(f"{r['name']}: peak {r['peak_mb']:.1f} MB, {r['rate'] / 1e6:.2f} MB/s written, "
                  f"Esc read after {r['read_ms']:.0f} ms, {ended}", flush=True)
            failed |= args.bound_mb is not None and r["peak_mb"] > args.bound_mb
            failed |= args.bound_ms is not None and r["read_ms"] > args.bound_ms
            failed |= r["end_s"] is None
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
