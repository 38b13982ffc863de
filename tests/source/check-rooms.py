#!/usr/bin/env python3
"""check-rooms.py ROOT: the program's folders (rooms) point one way.

Every #include of a program file and every library link between the rooms'
libraries must follow an allowed arrow below; no chain of includes among the
program's files may close a circle; the decoders never include windows.h.
Names every breach and exits 1.
"""
import re
import sys
from pathlib import Path

# Which rooms each room may use directly.
ARROWS = {
    "app": {"thumbnail", "registration", "settings", "windows"},
    "thumbnail": {"documents", "codecs", "picture", "settings", "windows"},
    "documents": {"picture"},
    "codecs": {"picture"},
    "picture": {"windows"},
    "settings": {"windows"},
    "registration": {"windows"},
    "windows": set(),
}
# Rooms whose code is free of windows.h: the decoders, built and fuzzed natively.
NO_WINDOWS_H = {"codecs"}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)
LINK = re.compile(r"target_link_libraries\s*\(\s*(\w+)([^)]*)\)", re.S)


def room_of_library(name):
    match = re.fullmatch(r"thumbrix_(\w+?)(?:_rules)?", name)
    return match.group(1) if match and match.group(1) in ARROWS else None


def main(root):
    root = Path(root)
    breaches = []
    graph = {}
    for room in ARROWS:
        for path in sorted((root / room).glob("*")):
            if path.suffix not in (".c", ".cpp", ".h"):
                continue
            name = f"{room}/{path.name}"
            graph[name] = []
            for kind, target in INCLUDE.findall(path.read_text(encoding="utf-8", errors="replace")):
                if kind == "<":
                    if target.lower() == "windows.h" and room in NO_WINDOWS_H:
                        breaches.append(f"{name}: includes <windows.h>")
                    continue
                other = target.split("/")[0]
                if other not in ARROWS:
                    continue
                graph[name].append(target)
                if other != room and other not in ARROWS[room]:
                    breaches.append(f"{name}: includes {target} ({room} -> {other} runs the other way)")
        cmake = root / room / "CMakeLists.txt"
        if cmake.exists():
            for target, libraries in LINK.findall(cmake.read_text(encoding="utf-8")):
                if room_of_library(target) != room:
                    continue
                for library in libraries.split():
                    other = room_of_library(library)
                    if other and other != room and other not in ARROWS[room]:
                        breaches.append(f"{room}/CMakeLists.txt: {target} links {library} "
                                        f"({room} -> {other} runs the other way)")

    # Circles among the program's own files.
    state = {}
    stack = []

    def visit(name):
        state[name] = "open"
        stack.append(name)
        for target in graph.get(name, []):
            if state.get(target) == "open":
                circle = stack[stack.index(target):] + [target]
                breaches.append("include circle: " + " -> ".join(circle))
            elif target not in state and target in graph:
                visit(target)
        stack.pop()
        state[name] = "done"

    sys.setrecursionlimit(10000)
    for name in graph:
        if name not in state:
            visit(name)

    for breach in breaches:
        print(breach)
    return 1 if breaches else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
