#!/usr/bin/env python3
"""Checks that the includes inside every folder of src/ run one way.

In each folder, its files (a header and the source of the same name count as
one) and its subfolders are the parts; an include from a file in one part to
a file in another is an arrow between them. The arrows of every folder must
form no circle: then the parts stand on floors, and every include goes down.
A circle means some include runs back up; the script prints each circle with
the includes that close it and exits with 1.

Reads only the `#include "..."` lines (paths from src/, as the build sees
them), so it runs in well under a second and needs nothing beyond Python.
"""
from __future__ import annotations

import re
import sys
from collections import defaultdict
from pathlib import Path, PurePosixPath

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def includes(src: Path) -> list[tuple[PurePosixPath, PurePosixPath]]:
    """Every (file, included file) pair of src/, both relative to src/."""
    pairs = []
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp") or not path.is_file():
            continue
        here = PurePosixPath(path.relative_to(src).as_posix())
        for target in INCLUDE.findall(path.read_text(encoding="utf-8", errors="replace")):
            if (src / target).is_file():
                pairs.append((here, PurePosixPath(target)))
    return pairs


def part_of(folder: PurePosixPath, file: PurePosixPath) -> str | None:
    """The part of `folder` that holds `file`: a subfolder, or the file's stem."""
    try:
        rest = file.relative_to(folder)
    except ValueError:
        return None
    if len(rest.parts) > 1:
        return rest.parts[0] + "/"
    return rest.stem


def circles(arrows: dict[str, set[str]]) -> list[list[str]]:
    """The strongly connected parts with more than one member (Tarjan)."""
    index: dict[str, int] = {}
    low: dict[str, int] = {}
    stack: list[str] = []
    on_stack: set[str] = set()
    found: list[list[str]] = []

    def visit(node: str) -> None:
        index[node] = low[node] = len(index)
        stack.append(node)
        on_stack.add(node)
        for nxt in sorted(arrows.get(node, ())):
            if nxt not in index:
                visit(nxt)
                low[node] = min(low[node], low[nxt])
            elif nxt in on_stack:
                low[node] = min(low[node], index[nxt])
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

    for node in sorted(arrows):
        if node not in index:
            visit(node)
    return found


def main() -> int:
    src = Path(__file__).resolve().parent.parent / "src"
    pairs = includes(src)
    folders = {PurePosixPath(".")} | {p.parent for pair in pairs for p in pair}
    for folder in list(folders):
        folders.update(folder.parents)
    failed = False
    for folder in sorted(folders):
        arrows: dict[str, set[str]] = defaultdict(set)
        why: dict[tuple[str, str], list[str]] = defaultdict(list)
        for a, b in pairs:
            pa, pb = part_of(folder, a), part_of(folder, b)
            if pa is None or pb is None or pa == pb:
                continue
            arrows[pa].add(pb)
            why[(pa, pb)].append(f"{a} -> {b}")
        for members in circles(arrows):
            failed = True
            name = "src" if str(folder) == "." else f"src/{folder}"
            print(f"{name}/: includes run both ways between {', '.join(members)}:")
            inside = set(members)
            for (pa, pb), lines in sorted(why.items()):
                if pa in inside and pb in inside:
                    for line in lines:
                        print(f"  {line}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
