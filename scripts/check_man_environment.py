#!/usr/bin/env python3
"""Every environment variable a program's code reads is in the ENVIRONMENT
section of its man page.

A program's code is its own folder and every folder it may include, as
cmake/layers.txt states them (an entry point also includes the host); a
variable counts as read where a source file calls getenv("NAME"),
secure_getenv("NAME") or SDL_getenv("NAME"). Exit status 1 with one line per
variable missing from a page."""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
# Each program: its folder, and whether its entry point links the host.
PROGRAMS = {
    "dadodezi": ("viewer", True),
    "rideded": ("appgen", True),
    "dadodezi-render": ("tools", False),
}
READ = re.compile(r'\b(?:secure_getenv|SDL_getenv|getenv)\s*\(\s*"([A-Za-z_][A-Za-z0-9_]*)"')


def layers():
    rows = {}
    for line in (ROOT / "cmake/layers.txt").read_text().splitlines():
        line = line.split("#", 1)[0].strip()
        if ":" in line:
            folder, below = line.split(":", 1)
            rows[folder.strip()] = below.split()
    return rows


def folders_of(program, rows):
    own, host = PROGRAMS[program]
    todo = [own] + (rows.get("entry", []) if host else [])
    seen = set()
    while todo:
        folder = todo.pop()
        if folder not in seen:
            seen.add(folder)
            todo.extend(rows.get(folder, []))
    return seen


def variables_read(folder):
    found = {}
    for path in sorted((ROOT / folder).glob("*")):
        if path.suffix in (".cpp", ".h"):
            for name in READ.findall(path.read_text(errors="replace")):
                found.setdefault(name, path.relative_to(ROOT))
    return found


def environment_section(page):
    text = (ROOT / "man" / f"{page}.1.in").read_text()
    match = re.search(r"^\.SH ENVIRONMENT\n(.*?)(?=^\.SH )", text, re.M | re.S)
    return match.group(1) if match else ""


def main():
    rows = layers()
    missing = 0
    for program in PROGRAMS:
        section = environment_section(program)
        reported = set()
        for folder in sorted(folders_of(program, rows)):
            for name, source in variables_read(folder).items():
                if name in reported:
                    continue
                reported.add(name)
                if not re.search(rf"(?<![A-Za-z0-9_]){re.escape(name)}(?![A-Za-z0-9_])", section):
                    print(f"man/{program}.1.in: ENVIRONMENT lacks {name} (read in {source})")
                    missing += 1
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
