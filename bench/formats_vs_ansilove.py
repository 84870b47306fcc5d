#!/usr/bin/env python3
"""dadodezi-render --png beside Debian's ansilove on one file of each art
format (BIN, XBin with palette, font and runs, ArtWorx ADF, iCE Draw IDF,
PCBoard, Tundra Draw, and ANSI), all holding the same picture: the real art
(the sample art and the files ansilove ships) one under the other, as its
cells, with the VGA's own font (console-data's) where a format brings one
(generated cells instead with --generated). Prints the CPU time (user +
system, the least of ROUNDS runs of each, taken in turns) of ours over
ansilove's, and both PNG files' sizes.
Usage: bench/formats_vs_ansilove.py BUILD_DIR [ROUNDS] [--generated ROWS]"""
import glob
import gzip
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile


def cells(rows, columns, rng):
    """Shaded blocks and text, characters in short runs, colours in longer
    spans, as art has them."""
    out = bytearray()
    attribute, span = 0x07, 0
    for _ in range(rows):
        column = 0
        while column < columns:
            if span <= 0:
                attribute, span = rng.randrange(128), rng.randint(6, 24)
            run = min(rng.randint(1, 4), columns - column)
            character = rng.choice(b"\xb0\xb1\xb2\xdb\xdc\xdf ABCdefg.,:")
            for _ in range(run):
                out += bytes([character, attribute])
            column += run
            span -= run
    return out


def font(height):
    """The VGA's 8 x 16 glyphs from console-data's PSF, else stripes."""
    for path in ("/usr/share/consolefonts/default8x16.psf.gz", "/usr/share/kbd/consolefonts/default8x16.psf.gz"):
        if height == 16 and os.path.exists(path):
            data = gzip.open(path).read()
            start = 4 if data[:2] == b"\x36\x04" else 32
            return data[start:start + 256 * 16]
    return bytes(((g * 7 + r * 13) & 0xFF) for g in range(256) for r in range(height))


def real_page(render, work):
    """The real art's cells, 80 columns, one picture under the other."""
    here = os.path.dirname(os.path.abspath(__file__))
    files = sorted(glob.glob(os.path.join(here, "..", "examples", "*.ANS")) +
                   glob.glob("/usr/share/doc/ansilove/examples/*/*.ans"))
    page = bytearray()
    for path in files:
        page += subprocess.run([render, "--bin", path], check=True, stdout=subprocess.PIPE).stdout
    return bytes(page), len(page) // 160


def palette():
    return bytes(v for i in range(16) for v in (i * 4, 63 - i * 4, i * 3 % 64))


def xbin_runs(data):
    """Runs of equal cells as XBin's both-repeated runs, the rest raw."""
    out, at = bytearray(), 0
    while at < len(data):
        end = at + 2
        while end < len(data) and end - at < 128 and data[end:end + 2] == data[at:at + 2]:
            end += 2
        count = (end - at) // 2
        if count > 1:
            out += bytes([0xC0 | (count - 1)]) + data[at:at + 2]
        else:
            out += bytes([0x00]) + data[at:at + 2]
        at = end
    return bytes(out)


def idf_runs(data):
    out, at = bytearray(), 0
    while at < len(data):
        end = at + 2
        # Counts up to 255: ansilove reads only the count's low byte.
        while end < len(data) and end - at < 510 and data[end:end + 2] == data[at:at + 2]:
            end += 2
        count = (end - at) // 2
        out += (b"\x01\x00" + struct.pack("<H", count) + data[at:at + 2]) if count > 2 else data[at:end]
        at = end
    return bytes(out)


def write_all(directory, page, rows):
    rng = random.Random(23)
    files = {}
    # BIN: the page two pictures side by side, 160 columns.
    half = rows // 2
    bin_cells = bytearray()
    for row in range(half):
        bin_cells += page[row * 160:(row + 1) * 160] + page[(half + row) * 160:(half + row + 1) * 160]
    files["ART.BIN"] = bytes(bin_cells)
    files["ART.XB"] = (b"XBIN\x1a" + struct.pack("<HHBB", 80, rows, 16, 0x07) + palette() +
                       font(16) + xbin_runs(page))
    files["ART.ADF"] = b"\x01" + bytes(192) + font(16) + page
    files["ART.IDF"] = (b"\x041.4" + struct.pack("<HHHH", 0, 0, 79, rows - 1) + idf_runs(page) +
                        font(16) + palette())
    pcb = bytearray()
    for row in range(rows):
        for cell in range(0, 160, 2):
            if cell == 0 or page[row * 160 + cell + 1] != page[row * 160 + cell - 1]:
                pcb += b"@X%02X" % page[row * 160 + cell + 1]
            pcb.append(page[row * 160 + cell] if page[row * 160 + cell] not in (0x0A, 0x0D, 0x1A, 0x40) else 0x20)
        # A full row wraps by itself: no line end, as art that fills its rows has none.
    files["ART.PCB"] = bytes(pcb)
    tnd = bytearray(b"\x18TUNDRA24")
    for row in range(rows):
        for column in range(80):
            character = page[(row * 80 + column) * 2]
            if character in (1, 2, 4, 6):
                character = 0x20
            cell = (row * 80 + column) * 2
            if column == 0 or page[cell + 1] != page[cell - 1]:
                tnd += b"\x06" + bytes([character]) + struct.pack(">II", rng.randrange(1 << 24), rng.randrange(1 << 24))
            else:
                tnd.append(character)
    files["ART.TND"] = bytes(tnd)
    ansi = bytearray()
    colours = [30, 34, 32, 36, 31, 35, 33, 37]
    for row in range(rows):
        for cell in range(0, 160, 2):
            character, attribute = page[row * 160 + cell], page[row * 160 + cell + 1]
            if cell == 0 or attribute != page[row * 160 + cell - 1]:
                ansi += b"\x1b[0;%s%d;%dm" % (b"1;" if attribute & 8 else b"", colours[attribute & 7],
                                              40 + colours[attribute >> 4 & 7] - 30)
            ansi.append(character if character not in (0x0A, 0x0D, 0x1A, 0x1B, 0x09, 0x0C) else 0x20)
        # A full row wraps by itself.
    files["ART.ANS"] = bytes(ansi)
    for name, data in files.items():
        with open(os.path.join(directory, name), "wb") as f:
            f.write(data)
    return list(files)


def run(command):
    """Exit status, CPU seconds (user + system) and peak memory (KiB) of one run."""
    process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(process.pid, 0)
    return status, usage.ru_utime + usage.ru_stime, usage.ru_maxrss


def cpu(command):
    status, seconds, _ = run(command)
    if status != 0:
        raise SystemExit(f"failed: {' '.join(command)}")
    return seconds


def tall_ansi(path, rows=60000):
    """About 10 MB of ANSI, `rows` rows of 80 columns in changing colours."""
    with open(path, "wb") as f:
        for row in range(rows):
            line = bytearray()
            for part in range(10):
                line += b"\x1b[0;%d;%dm" % (30 + (row + part) % 8, 40 + part % 8) + bytes([0xB0 + part % 3]) * 8
            f.write(bytes(line) + b"\x1b[0m" + b" " * 4 + b"\r\n")


def main():
    if len(sys.argv) < 2:
        raise SystemExit(__doc__)
    build = os.path.abspath(sys.argv[1])
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 and sys.argv[2].isdigit() else 5
    generated = "--generated" in sys.argv
    rows = int(sys.argv[sys.argv.index("--generated") + 1]) if generated else 0
    render = os.path.join(build, "tools", "dadodezi-render")
    if not shutil.which("ansilove"):
        raise SystemExit("ansilove is not installed")
    with tempfile.TemporaryDirectory() as work:
        if generated:
            page = cells(rows, 80, random.Random(23))
        else:
            page, rows = real_page(render, work)
        names = write_all(work, page, rows)
        print(f"{rows} rows of {'generated' if generated else 'real'} art "
              f"(BIN: {rows // 2} rows of 160 columns); CPU: least of {rounds} runs")
        for name in names:
            path = os.path.join(work, name)
            ours_png, theirs_png = os.path.join(work, "ours.png"), os.path.join(work, "theirs.png")
            ours = theirs = float("inf")
            for _ in range(rounds):
                ours = min(ours, cpu([render, "--png", ours_png, path]))
                theirs = min(theirs, cpu(["ansilove", "-q", "-o", theirs_png, path]))
            ours_bytes, theirs_bytes = os.path.getsize(ours_png), os.path.getsize(theirs_png)
            print(f"{name:8} ours {ours * 1000:7.1f} ms, ansilove {theirs * 1000:7.1f} ms: "
                  f"{ours / theirs:.2f}; PNG {ours_bytes:8d} bytes, ansilove {theirs_bytes:8d}: "
                  f"{ours_bytes / theirs_bytes:.2f}")
        tall = os.path.join(work, "TALL.ANS")
        tall_ansi(tall)
        out = os.path.join(work, "tall.png")
        for who, command in (("ours", [render, "--png", out, tall]),
                             ("ansilove", ["ansilove", "-q", "-o", out, tall])):
            status, seconds, peak = run(command)
            said = "" if status == 0 else f" (failed, status {status >> 8})"
            print(f"TALL.ANS ({os.path.getsize(tall) / 1e6:.1f} MB, 60000 rows): {who} "
                  f"{seconds:.2f} s CPU, {peak / 1024:.0f} MiB at most{said}")


if __name__ == "__main__":
    main()
