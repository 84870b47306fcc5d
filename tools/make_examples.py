#!/usr/bin/env python3
"""Writes the sample ANSI art in examples/: code page 437 bytes, CR LF line
ends, 79 columns (a full 80th column would wrap before the line end).

    SUNSET.ANS  a tall picture (190 rows) to show the scroll
    TRICKS.ANS  blink, tabs, saved positions and cursor moves
    LOGO.ANS    a short one (under 25 rows), ended by Ctrl-Z and a trailer
"""
import math
import os

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "examples")
WIDTH = 79
ESC = "\x1b["
SHADES = [0x20, 0xB0, 0xB1, 0xB2, 0xDB]  # none, light, medium, dark, full
PC_TO_ANSI = [0, 4, 2, 6, 1, 5, 3, 7]  # PC colour numbers to SGR 30-37 order


def sgr(attribute):
    """The SGR that sets a PC attribute from scratch."""
    fg, bg = attribute & 0x0F, (attribute >> 4) & 0x07
    codes = ["0"]
    if fg & 8:
        codes.append("1")
    if attribute & 0x80:
        codes.append("5")
    codes.append("3%d" % PC_TO_ANSI[fg & 7])
    codes.append("4%d" % PC_TO_ANSI[bg])
    return ESC + ";".join(codes) + "m"


def render(rows):
    """Rows of (character, attribute) cells to bytes, colours only where they change."""
    out = bytearray()
    current = None
    for row in rows:
        for character, attribute in row:
            if attribute != current:
                out += sgr(attribute).encode("ascii")
                current = attribute
            out.append(character)
        out += b"\r\n"
    return bytes(out)


def blend(low, high, amount):
    """A cell between two colours: high shading over a low background, amount 0-1."""
    level = max(0, min(4, int(round(amount * 4))))
    if level == 0:
        return (0x20, low << 4)
    if high >= 8 and low < 8:
        return (SHADES[level], (low << 4) | high)
    return (SHADES[level], ((low & 7) << 4) | high)


def text_cells(text, attribute):
    return [(ord(c) if isinstance(c, str) else c, attribute) for c in text]


def centred(text, attribute, fill=(0x20, 0x00)):
    cells = text_cells(text, attribute)
    left = (WIDTH - len(cells)) // 2
    return [fill] * left + cells + [fill] * (WIDTH - left - len(cells))


# Sky bands from the top down: (background, shading colour), each blended over 4 levels.
SKY = [(0, 1), (1, 9), (1, 5), (5, 13), (5, 4), (4, 12), (4, 6), (6, 14)]


def sunset():
    rows = []
    frame = 0xCD
    rows.append([(frame, 0x0C)] * WIDTH)
    rows.append(centred(" R I r I   p r e s e n t s ", 0x0E))
    rows.append(centred("S U N S E T   O V E R   T H E   B I T S T R E A M", 0x0F))
    rows.append(centred("a tall picture for dadodezi: hold Down, let go, watch it swing", 0x07))
    rows.append([(frame, 0x0C)] * WIDTH)
    sky_rows, sun_row, sun_col, sun_radius = 100, 96, 39, 12
    for y in range(sky_rows):
        band_pos = y / sky_rows * len(SKY)
        band = min(int(band_pos), len(SKY) - 1)
        low, high = SKY[band]
        row = []
        for x in range(WIDTH):
            # Each band fades into the next; a faint stripe pattern gives it texture.
            amount = band_pos - band + 0.08 * math.sin(x / 6.0 + y / 3.0)
            # A row is twice as tall as a column is wide.
            distance = math.hypot((x - sun_col) / 2.0, y - sun_row)
            if distance < sun_radius:
                glow = 1 - distance / sun_radius
                row.append(blend(6, 14, 0.55 + glow) if glow < 0.6 else (0xDB, 0x0F))
            elif 30 < y < 60 and (x * 7 + y * 13) % 97 == 0:
                row.append((0xFA if y % 2 else 0x2A, 0x0F))  # stars in the upper sky
            else:
                row.append(blend(low, high, amount))
        rows.append(row)
    # Mountains against the sun's band, then the sea mirroring the sky in ripples.
    for y in range(12):
        row = []
        for x in range(WIDTH):
            ridge = 6 + 4 * math.sin(x / 9.0) + 2 * math.sin(x / 3.7 + 1)
            if y > ridge:
                row.append(blend(0, 5, 0.3 + 0.05 * ((x + y) % 3)))
            elif y > ridge - 1:
                row.append((0xDC, 0x65))
            else:
                row.append(blend(6, 14, 0.5 + 0.1 * y))
        rows.append(row)
    for y in range(60):
        row = []
        mirror = rows[5 + max(0, 99 - y * 2)]
        for x in range(WIDTH):
            ripple = int(3 * math.sin(y / 2.0 + x / 11.0))
            character, attribute = mirror[(x + ripple) % WIDTH]
            if y % 4 == 3 and (x + y) % 5 == 0:
                character, attribute = 0xC4, (attribute & 0x70) | 0x09  # a wave crest
            row.append((character, attribute))
        rows.append(row)
    rows.append([(frame, 0x0C)] * WIDTH)
    rows.append(centred("art and code by the RIrI crew, rendered from a little python", 0x0B))
    rows.append(centred("the end: Esc fades out", 0x03))
    return rows


def tricks():
    lines = [
        ESC + "2J" + ESC + "0;1;37;44m" + " TRICKS.ANS " + ESC + "0m" + "  escape sequences at work",
        "",
        ESC + "1;33m" + "Tabs:" + ESC + "0m" + "\tone\ttwo\tthree\tfour",
        ESC + "1;32m" + "Blink:" + ESC + "0m " + ESC + "5;1;31m" + "ALERT" + ESC + "0m "
        + ESC + "5;36;41m" + " blinking on red " + ESC + "0m and steady again",
        ESC + "1;35m" + "Saved:" + ESC + "0m start" + ESC + "s" + "..........overwritten"
        + ESC + "u" + ESC + "1;37m" + "<- back here" + ESC + "0m",
        ESC + "1;34m" + "Moves:" + ESC + "0m" + ESC + "10C" + "right ten" + ESC + "5D"
        + ESC + "1;33m" + "TEN" + ESC + "0m",
        "",
        "A box drawn with absolute positions:",
    ]
    box_top, box_left, box_w, box_h = 10, 20, 30, 6
    box = ESC + "0;1;36m"
    box += ESC + "%d;%dH" % (box_top, box_left) + "\xc9" + "\xcd" * (box_w - 2) + "\xbb"
    for i in range(1, box_h - 1):
        box += ESC + "%d;%dH" % (box_top + i, box_left) + "\xba"
        box += ESC + "%d;%df" % (box_top + i, box_left + box_w - 1) + "\xba"
    box += ESC + "%d;%dH" % (box_top + box_h - 1, box_left) + "\xc8" + "\xcd" * (box_w - 2) + "\xbc"
    box += ESC + "%d;%dH" % (box_top + 2, box_left + 6) + ESC + "0;5;1;33m" + "inside the box" + ESC + "0m"
    box += ESC + "%d;%dH" % (box_top + 4, box_left + 4) + ESC + "32m" + "up" + ESC + "A" + "^" + ESC + "B" + ESC + "B" + "v" + ESC + "0m"
    lines.append(box)
    lines.append(ESC + "%d;1H" % (box_top + box_h + 1) + ESC + "0;37m" + "Stairs:")
    for i in range(6):
        lines.append(ESC + "%dC" % (i * 4) + ESC + "4%d;3%dm" % (i + 1, 7 - i) + "\xdb\xdb\xb2\xb1\xb0" + ESC + "0m")
    lines.append("")
    lines.append(ESC + "1;30m" + "Bold black is dark grey;" + ESC + "0;30;47m" + " black on grey " + ESC + "0m")
    return "\r\n".join(lines).encode("latin-1") + b"\r\n"


def logo():
    art = [
        "  \xdb\xdb\xdb\xdb\xdc  \xdb\xdb  \xdb\xdb\xdb\xdb\xdc  \xdb\xdb ",
        "  \xdb\xdb  \xdb\xdb \xdb\xdb  \xdb\xdb  \xdb\xdb \xdb\xdb ",
        "  \xdb\xdb\xdb\xdb\xdf  \xdb\xdb  \xdb\xdb\xdb\xdb\xdf  \xdb\xdb ",
        "  \xdb\xdb \xdf\xdb\xdc \xdb\xdb  \xdb\xdb \xdf\xdb\xdc \xdb\xdb ",
        "  \xdb\xdb   \xdb\xdb\xdb\xdb  \xdb\xdb   \xdb\xdb\xdb\xdb ",
    ]
    colours = ["1;35", "0;35", "1;31", "0;31", "0;33"]
    lines = ["", ESC + "1;37m" + "   a short one: it fits the screen, so the view stands still", ""]
    for line, colour in zip(art, colours):
        lines.append("          " + ESC + colour + "m" + line + ESC + "0;34m" + "  \xb0\xb1\xb2\xdb" + ESC + "0m")
    lines.append("")
    lines.append(ESC + "0;36m" + "   everything after the Ctrl-Z below is a trailer the viewer never reads" + ESC + "0m")
    body = "\r\n".join(lines).encode("latin-1") + b"\r\n"
    trailer = b"\x1aTRAILER " + b"RIrI sample, not part of the picture".ljust(64, b" ")
    return body + trailer


def main():
    for name, data in (("SUNSET.ANS", render(sunset())), ("TRICKS.ANS", tricks()),
                       ("LOGO.ANS", logo())):
        with open(os.path.join(HERE, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
