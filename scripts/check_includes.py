#!/usr/bin/env python3
"""Checks the include graph: no cycle between components, no include that runs
up a layer, and the machine's insides only where they may be seen.

The layers are read from cmake/layers.txt, the table CMake links the libraries
by. A component is a header and its source (x.h, x.cpp, and x_impl.h count as
one). Run from anywhere: python3 scripts/check_includes.py. Exit code 1 on a fault.
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
SCANNED = ["platform", "art", "viewer", "appgen", "tools", "tests", "bench", "fuzz"]

LAYERS = ROOT / "cmake" / "layers.txt"
PC, FRAME, TERMINAL, WINDOW, SOUND, HOST = (
    "platform/pc", "platform/frame", "platform/terminal", "platform/window", "platform/sound",
    "platform/host")
BIOS = "platform/bios"


def read_layers():
    """What each folder may include besides itself, and what entry points may
    include besides their folder's, from the one table CMake links by."""
    allowed, entry_also = {}, set()
    for line in LAYERS.read_text(encoding="utf-8").splitlines():
        if not line.strip() or line.startswith("#"):
            continue
        folder, _, below = line.partition(":")
        if folder == "entry":
            entry_also = set(below.split())
        else:
            allowed[folder] = set(below.split())
    return allowed, entry_also


ALLOWED, ENTRY_ALSO = read_layers()
ROOMS = {folder for folder in ALLOWED if folder.startswith(TERMINAL + "/")}
# Headers private to some folders, wherever the includer is.
PRIVATE = {"platform/pc/machine_impl.h": {PC, BIOS}}
# Headers some folders may not include though the layers would let them: the
# programs' view of the PC is not for what shows it.
NOT_FOR = {"platform/pc/pc.h": {FRAME, TERMINAL, WINDOW, SOUND, HOST} | ROOMS}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def folder_of(path):
    """The innermost folder of the table that holds `path`, else its top folder."""
    parts = path.split("/")
    for depth in range(len(parts) - 1, 0, -1):
        folder = "/".join(parts[:depth])
        if folder in ALLOWED:
            return folder
    return parts[0]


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
    faults = [f"{LAYERS.relative_to(ROOT)}: no folder {folder}"
              for folder in ALLOWED if not (ROOT / folder).is_dir()]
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
