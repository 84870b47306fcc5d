#!/usr/bin/env python3
"""dadodezi-render --each on two hostile packs: a ZIP of 100,000 small members
and a ZIP of twelve 63 MiB members (some 770 KB packed). For each, a whole run
and a run stopped by a signal at a chosen moment: the peak of the scratch the
run keeps in its temporary directory, the peak resident memory of all its
processes together, what is left in the temporary directory, the exit status
and the lines on standard error.

Usage: bench/hostile_packs.py BUILD_DIR [--jobs N]"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import zipfile

MIB = 1 << 20


def make_packs(work):
    many = os.path.join(work, 'MANY.ZIP')
    with zipfile.ZipFile(many, 'w', zipfile.ZIP_DEFLATED) as pack:
        for i in range(100000):
            pack.writestr('M%06d.ANS' % i, b'\x1b[1;3%dm%06d\r\n' % (i % 8, i) * 40)
    huge = os.path.join(work, 'HUGE.ZIP')
    member = b' ' * (63 * MIB)
    with zipfile.ZipFile(huge, 'w', zipfile.ZIP_DEFLATED, compresslevel=9) as pack:
        for i in range(12):
            pack.writestr('H%02d.ANS' % i, member)
    return [(many, os.path.getsize(many)), (huge, os.path.getsize(huge))]


def descendants(pid):
    found, todo = [], [pid]
    while todo:
        p = todo.pop()
        found.append(p)
        try:
            for task in os.listdir('/proc/%d/task' % p):
                with open('/proc/%d/task/%s/children' % (p, task)) as f:
                    todo.extend(int(c) for c in f.read().split())
        except OSError:
            pass
    return found


def rss_bytes(pid):
    try:
        with open('/proc/%d/status' % pid) as f:
            for line in f:
                if line.startswith('VmRSS:'):
                    return int(line.split()[1]) * 1024
    except OSError:
        pass
    return 0


def disk_bytes(root):
    total = 0
    for directory, _, files in os.walk(root):
        for name in files:
            try:
                total += os.lstat(os.path.join(directory, name)).st_blocks * 512
            except OSError:
                pass
    return total


def run(render, pack, jobs, stop_after=None, stop_signal=None):
    scratch = tempfile.mkdtemp(prefix='hostile-tmp-')
    out = tempfile.mkdtemp(prefix='hostile-out-')
    env = dict(os.environ, TMPDIR=scratch)
    command = [render, '--each', out, '--text'] + (['--jobs', str(jobs)] if jobs else []) + [pack]
    start = time.monotonic()
    child = subprocess.Popen(command, env=env, stderr=subprocess.PIPE, stdout=subprocess.DEVNULL)
    peak_rss = peak_disk = 0
    sent = False
    err = []
    os.set_blocking(child.stderr.fileno(), False)
    while child.poll() is None:
        peak_rss = max(peak_rss, sum(rss_bytes(p) for p in descendants(child.pid)))
        peak_disk = max(peak_disk, disk_bytes(scratch))
        if stop_after is not None and not sent and time.monotonic() - start >= stop_after:
            child.send_signal(stop_signal)
            sent = True
        chunk = child.stderr.read()
        if chunk:
            err.append(chunk)
        time.sleep(0.02)
    rest = child.stderr.read()
    if rest:
        err.append(rest)
    seconds = time.monotonic() - start
    left = disk_bytes(scratch)
    text = b''.join(err).decode('utf-8', 'replace')
    lines = text.splitlines()
    shutil.rmtree(scratch, ignore_errors=True)
    shutil.rmtree(out, ignore_errors=True)
    return child.returncode, seconds, peak_rss, peak_disk, left, lines


def main():
    build = sys.argv[1]
    jobs = int(sys.argv[sys.argv.index('--jobs') + 1]) if '--jobs' in sys.argv else 0
    render = os.path.join(build, 'tools', 'dadodezi-render')
    work = tempfile.mkdtemp(prefix='hostile-packs-')
    try:
        packs = make_packs(work)
        for (pack, size), stop in zip(packs, [(2.0, signal.SIGINT), (2.0, signal.SIGINT)]):
            name = os.path.basename(pack)
            for label, after, sig in (('whole run', None, None),
                                      ('SIGINT at %.0f s' % stop[0], stop[0], stop[1]),
                                      ('SIGTERM at %.0f s' % stop[0], stop[0], signal.SIGTERM)):
                status, seconds, rss, disk, left, lines = run(render, pack, jobs, after, sig)
                print('%s (%d KB), %s: exit %d after %.1f s; scratch peak %.0f MB, memory peak '
                      '%.0f MB, left behind %.0f MB; %d lines on stderr; last: %s' %
                      (name, size // 1024, label, status, seconds, disk / 1e6, rss / 1e6,
                       left / 1e6, len(lines), lines[-1] if lines else ''))
                sys.stdout.flush()
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == '__main__':
    main()
