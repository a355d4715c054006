#!/usr/bin/env python3
"""Keeps the folders of src/ in one order, and their CMake dependencies true.

The game folders stand in the order the README states on its line
"Layer order ...: core, progression, ...", lowest first. A folder may include
its own headers, the engine layer's (src/platform) and those of the folders
below it; never one above it, never a folder the order does not name. The
engine layer includes no game folder at all. Each game folder's `br_module`
call lists as DEPS exactly the libraries its own includes reach: the other
source folders' libraries and the third-party ones of THIRD_PARTY.

Usage: check_layers.py ROOT   (ROOT holds README.md and src/)
Prints one line per problem, naming the file, and exits 1 if there is any.
"""

import re
import sys
from pathlib import Path

ENGINE = "platform"
SOURCE_SUFFIXES = {".h", ".cpp"}
# The third-party libraries a game folder may include directly, by include prefix.
THIRD_PARTY = {
    "glm/": "glm::glm",
    "fmt/": "fmt::fmt",
    "nlohmann/": "nlohmann_json::nlohmann_json",
    "CLI/": "CLI11::CLI11",
}

ORDER_LINE = re.compile(r"^Layer order[^:]*:\s*(.+)$", re.MULTILINE)
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.MULTILINE)
MODULE_CALL = re.compile(r"\bbr_module\(([^)]*)\)")


def read_order(root):
    """The game folders, lowest first, and the problems met reading them."""
    readme = root / "README.md"
    if not readme.is_file():
        return [], [f"{readme}: missing; it states the layer order"]
    found = ORDER_LINE.search(readme.read_text(encoding="utf-8"))
    if not found:
        return [], [f'{readme}: no line "Layer order ...: core, ..." stating the order of the game folders']
    names = [name.strip(" `.") for name in found.group(1).split(",")]
    return [name for name in names if name], []


def includes_of(path):
    """(line number, '<' or '"', included path) of every include of a source file."""
    text = path.read_text(encoding="utf-8", errors="replace")
    for match in INCLUDE.finditer(text):
        line = text.count("\n", 0, match.start()) + 1
        yield line, match.group(1), match.group(2)


def resolve(src, path, included):
    """The included file as a path relative to src/, or None when it lies outside."""
    beside = (path.parent / included).resolve()
    target = beside if beside.exists() else (src / included).resolve()
    try:
        return target.relative_to(src.resolve())
    except ValueError:
        return None


def read_modules(src):
    """{source folder relative to src/ (a Path): (library, its DEPS, the CMakeLists.txt)}."""
    modules = {}
    for cmake in sorted(src.rglob("CMakeLists.txt")):
        here = cmake.parent.relative_to(src)
        for call in MODULE_CALL.finditer(cmake.read_text(encoding="utf-8")):
            words = call.group(1).split()
            if not words:
                continue
            name, lists, current = words[0], {"FOLDERS": [], "DEPS": []}, None
            for word in words[1:]:
                if word in lists:
                    current = word
                elif current:
                    lists[current].append(word)
            for folder in lists["FOLDERS"] or ["."]:
                modules[(here / folder) if folder != "." else here] = (name, lists["DEPS"], cmake)
    return modules


def library_of(modules, header):
    """The library whose folder holds `header` (relative to src/), the deepest such folder."""
    for folder in [header.parent, *header.parent.parents]:
        if folder in modules:
            return modules[folder][0]
    return None


def check(root):
    """Every problem of the tree at `root`, as lines naming their file."""
    root = Path(root)
    src = root / "src"
    order, problems = read_order(root)
    rank = {name: index for index, name in enumerate(order)}
    on_disk = sorted(p.name for p in src.iterdir() if p.is_dir() and p.name != ENGINE)
    for folder in on_disk:
        if folder not in rank:
            problems.append(f"src/{folder}: not in the layer order the README states ({', '.join(order)})")

    modules = read_modules(src)
    used = {}  # game folder -> {library: the first place that needs it}
    for path in sorted(src.rglob("*")):
        if path.suffix not in SOURCE_SUFFIXES:
            continue
        relative = path.relative_to(src)
        folder = relative.parts[0]
        if len(relative.parts) < 2:
            continue
        for line, kind, included in includes_of(path):
            place = f"src/{relative}:{line}"
            if kind == "<":
                library = next((lib for prefix, lib in THIRD_PARTY.items() if included.startswith(prefix)), None)
                if library and folder != ENGINE:
                    used.setdefault(folder, {}).setdefault(library, place)
                continue
            target = resolve(src, path, included)
            if target is None or len(target.parts) < 2:
                continue
            other = target.parts[0]
            if folder == ENGINE:
                if other != ENGINE:
                    problems.append(f"{place}: the engine layer includes {included} of the game folder {other}")
                continue
            if other != ENGINE and other not in rank:
                problems.append(f"{place}: includes {included} of {other}, a folder not in the layer order")
            elif other != ENGINE and folder in rank and rank[other] > rank[folder]:
                problems.append(f"{place}: includes {included}, but {other} stands above {folder}")
            library = library_of(modules, target)
            if library and other != folder:
                used.setdefault(folder, {}).setdefault(library, place)

    for folder in order:
        module = modules.get(Path(folder))
        if module is None:
            continue  # a folder reserved in the order and not written yet
        name, deps, cmake = module
        needed = used.get(folder, {})
        known = {lib for lib, _, _ in modules.values()} | set(THIRD_PARTY.values())
        where = cmake.relative_to(root)
        for library in sorted(set(needed) - set(deps)):
            problems.append(f"{where}: {name} does not list {library}, which {needed[library]} includes")
        for library in sorted(set(deps) - set(needed)):
            if library in known:
                problems.append(f"{where}: {name} lists {library}, which none of its includes uses")
    return problems


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip().splitlines()[-3], file=sys.stderr)
        return 2
    problems = check(argv[1])
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} problem(s) with the layer order")
        return 1
    print("layers: every include keeps the order")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
