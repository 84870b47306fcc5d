#!/usr/bin/env python3
"""Checks the include graph: no cycle between components, no include that runs
up a layer, and the machine's insides only where they may be seen.

A component is a header and its source (x.h, x.cpp, and x_impl.h count as one).
Run from anywhere: python3 scripts/check_includes.py. Exit code 1 on a fault.
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
SCANNED = ["platform", "viewer", "appgen", "tools", "tests", "bench", "fuzz"]

PC, BIOS, DOS = "platform/pc", "platform/bios", "platform/dos"
FRAME, TERMINAL, WINDOW, SOUND = "platform/frame", "platform/terminal", "platform/window", "platform/sound"
HOST, TESTING, SDL = "platform/host", "platform/testing", "platform/sdl"
# The terminal presenter's rooms: the tty session, key decoding, text cells, pixels.
TTY, KEYS, CELLS, PIXELS = (f"{TERMINAL}/{room}" for room in ("tty", "keys", "cells", "pixels"))

# What each folder may include besides itself, lowest layer first. The PC holds
# the devices; its BIOS and DOS sit on it; the host's presenters see only the
# PC's interface to them; the programs see only the PC and its BIOS and DOS.
# Folders not named here (tests, bench, fuzz) may include anything.
ALLOWED = {
    PC: set(),
    BIOS: {PC},
    DOS: {PC, BIOS},
    FRAME: {PC},
    TTY: {PC},
    KEYS: {PC},
    CELLS: {PC},
    PIXELS: {PC, FRAME},
    TERMINAL: {PC, FRAME, TTY, KEYS, CELLS, PIXELS},
    SDL: set(),
    SOUND: {PC, SDL},
    WINDOW: {PC, FRAME, SDL},
    HOST: {PC, BIOS, DOS, FRAME, TERMINAL, WINDOW, SOUND},
    TESTING: {PC, BIOS, DOS},
    "viewer": {PC, BIOS, DOS},
    "appgen": {PC, BIOS, DOS},
    "tools": {PC, BIOS, DOS, FRAME, "viewer"},
}
# A process's entry point (entry.cpp, *_main.cpp) may also pick the host.
ENTRY_ALSO = {HOST}
# Headers private to some folders, wherever the includer is.
PRIVATE = {"platform/pc/machine_impl.h": {PC, BIOS}}
# Headers some folders may not include though the layers would let them: the
# programs' view of the PC is not for what shows it.
NOT_FOR = {"platform/pc/pc.h": {FRAME, TERMINAL, TTY, KEYS, CELLS, PIXELS, WINDOW, SOUND, HOST}}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def folder_of(path):
    parts = path.split("/")
    if parts[0] != "platform":
        return parts[0]
    # A folder inside a layer is a room of its own (the terminal's).
    return "/".join(parts[:3] if len(parts) > 3 else parts[:2])


def component_of(path):
    stem = path.rsplit(".", 1)[0]
    return stem[: -len("_impl")] if stem.endswith("_impl") else stem


def is_entry(path):
    name = path.rsplit("/", 1)[-1]
    return name == "entry.cpp" or name.endswith("_main.cpp")


def sources():
    for top in SCANNED:
        for file in sorted((ROOT / top).rglob("*")):
            if file.suffix in (".h", ".cpp") and file.is_file():
                yield file.relative_to(ROOT).as_posix()


def layer_faults(path, included):
    faults = []
    here, there = folder_of(path), folder_of(included)
    if included in PRIVATE and here not in PRIVATE[included]:
        faults.append(f"{path}: includes {included}, private to {', '.join(sorted(PRIVATE[included]))}")
    if here in NOT_FOR.get(included, ()):
        faults.append(f"{path}: includes {included}, which is not for {here}")
    if here in ALLOWED and there != here:
        allowed = ALLOWED[here] | (ENTRY_ALSO if is_entry(path) else set())
        if there not in allowed:
            faults.append(f"{path}: includes {included}, a layer {here} may not reach")
    return faults


def cycles(graph):
    """The strongly connected components with more than one member (Tarjan)."""
    index, low, stack, on_stack, found = {}, {}, [], set(), []
    counter = [0]

    def visit(node):
        index[node] = low[node] = counter[0]
        counter[0] += 1
        stack.append(node)
        on_stack.add(node)
        for next_node in sorted(graph.get(node, ())):
            if next_node not in index:
                visit(next_node)
                low[node] = min(low[node], low[next_node])
            elif next_node in on_stack:
                low[node] = min(low[node], index[next_node])
        if low[node] == index[node]:
            members = []
            while True:
                member = stack.pop()
                on_stack.discard(member)
                members.append(member)
                if member == node:
                    break
            if len(members) > 1:
                found.append(sorted(members))

    for node in sorted(graph):
        if node not in index:
            visit(node)
    return found


def main():
    faults = []
    graph = {}
    for path in sources():
        text = (ROOT / path).read_text(encoding="utf-8", errors="replace")
        for included in INCLUDE.findall(text):
            if not (ROOT / included).is_file():
                continue  # not one of ours
            faults += layer_faults(path, included)
            source, target = component_of(path), component_of(included)
            if source != target:
                graph.setdefault(source, set()).add(target)
    for members in cycles(graph):
        faults.append("include cycle between " + ", ".join(members))
    for fault in faults:
        print(fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
