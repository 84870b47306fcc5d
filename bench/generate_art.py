#!/usr/bin/env python3
"""Writes generated ANSI art for the benchmarks, the same bytes every run.

    generate_art.py mixed OUT [KIB]  colour codes, cursor moves, shades and long
                                     lines, as ANSI art from the 2000s has them
    generate_art.py dense OUT        80 x 200 cells, a colour change every few
                                     cells: the most a canvas can hold
"""
import random
import sys

ESC = b"\x1b["
SHADES = bytes([0xB0, 0xB1, 0xB2, 0xDB, 0xDC, 0xDF, 0x20, 0x61])


def mixed(kib):
    rng = random.Random(20240601)
    out = bytearray()
    while len(out) < kib * 1024:
        # One line in five is long: many colour changes across the row.
        pieces = 60 + rng.randrange(120) if rng.randrange(5) == 0 else 4 + rng.randrange(12)
        for _ in range(pieces):
            kind = rng.randrange(6)
            if kind == 0:
                out += ESC + b"%d;%dm" % (30 + rng.randrange(8), 40 + rng.randrange(8))
            elif kind == 1:
                out += ESC + b"1;%dm" % (30 + rng.randrange(8))
            elif kind == 2:
                out += ESC + b"%dC" % (1 + rng.randrange(10))
            elif kind == 3:
                out += ESC + b"0m"
            else:
                out += bytes(rng.choice(SHADES) for _ in range(1 + rng.randrange(8)))
        out += ESC + b"A\r\n" if rng.randrange(10) == 0 else b"\r\n"
    return bytes(out)


def dense():
    rng = random.Random(80200)
    out = bytearray()
    for _ in range(200):
        column = 0
        while column < 79:
            out += ESC + b"%s3%d;4%dm" % (b"1;" if rng.randrange(2) else b"0;",
                                        rng.randrange(8), rng.randrange(8))
            for _ in range(min(1 + rng.randrange(4), 79 - column)):
                out.append(rng.choice(SHADES) if rng.randrange(3) else 0x21 + rng.randrange(0xDE))
                column += 1
        out += b"\r\n"
    return bytes(out)


def main():
    kind, path = sys.argv[1], sys.argv[2]
    data = mixed(int(sys.argv[3]) if len(sys.argv) > 3 else 1024) if kind == "mixed" else dense()
    with open(path, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main()
