#!/usr/bin/env python3
"""Keeps the folders of src/ in one order, and their CMake dependencies true.

The game folders stand in the order the README states on its line
"Layer order ...: core, progression, ...", lowest first. A folder may include
its own headers, the engine layer's (src/platform) and those of the folders
before it; never one after it, nor a folder the order does not name. The
engine layer includes no game folder at all. Each game folder's `br_module`
call lists as DEPS exactly the libraries its own includes reach: the other
source folders' libraries and the third-party ones of THIRD_PARTY.

Usage: check_layers.py ROOT   (ROOT holds README.md and src/)
Prints one line per problem, naming the file, and exits 1 if there is any.
"""

import re
import sys
from dataclasses import dataclass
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
INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*([<"])([^>"]+)[>"]', re.MULTILINE)
MODULE_CALL = re.compile(r"\bbr_module\(([^)]*)\)")


@dataclass
class Include:
    folder: str  # game folder or ENGINE of the including file
    place: str  # "src/flow/finish.cpp:8"
    written: str  # the path as written
    target: Path | None  # the included file relative to src/; None for a library header or outside src/


@dataclass
class Module:
    library: str
    deps: list
    cmake: Path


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


def read_includes(src):
    """Every include of every source file below src/, in path order."""
    for path in sorted(src.rglob("*")):
        relative = path.relative_to(src)
        if path.suffix not in SOURCE_SUFFIXES or len(relative.parts) < 2:
            continue
        text = path.read_text(encoding="utf-8", errors="replace")
        for match in INCLUDE.finditer(text):
            line = text.count("\n", 0, match.start()) + 1
            quoted = match.group(1) == '"'
            target = resolve(src, path, match.group(2)) if quoted else None
            yield Include(relative.parts[0], f"src/{relative}:{line}", match.group(2), target)


def resolve(src, path, written):
    """A quoted include as a path relative to src/: beside the file first, then from src/."""
    beside = (path.parent / written).resolve()
    target = beside if beside.exists() else (src / written).resolve()
    try:
        relative = target.relative_to(src.resolve())
    except ValueError:
        return None
    return relative if len(relative.parts) >= 2 else None


def order_problem(include, rank):
    """Why `include` breaks the layer order, or None."""
    if include.target is None:
        return None
    other = include.target.parts[0]
    if include.folder == ENGINE:
        if other != ENGINE:
            return f"{include.place}: the engine layer includes {include.written} of the game folder {other}"
        return None
    if other == ENGINE or other == include.folder:
        return None
    if other not in rank:
        return f"{include.place}: includes {include.written} of {other}, a folder not in the layer order"
    if include.folder in rank and rank[other] > rank[include.folder]:
        return f"{include.place}: includes {include.written}, but {other} stands above {include.folder}"
    return None


def read_modules(src):
    """{source folder relative to src/: its Module}, from every br_module call below src/."""
    modules = {}
    for cmake in sorted(src.rglob("CMakeLists.txt")):
        here = cmake.parent.relative_to(src)
        for call in MODULE_CALL.finditer(cmake.read_text(encoding="utf-8")):
            words = call.group(1).split()
            if not words:
                continue
            lists, current = {"FOLDERS": [], "DEPS": []}, None
            for word in words[1:]:
                if word in lists:
                    current = word
                elif current:
                    lists[current].append(word)
            for folder in lists["FOLDERS"] or ["."]:
                modules[here / folder] = Module(words[0], lists["DEPS"], cmake)
    return modules


def library_of(include, modules):
    """The library an include reaches, or None for the standard library and unknown headers."""
    if include.target is None:
        return next((lib for prefix, lib in THIRD_PARTY.items() if include.written.startswith(prefix)), None)
    for folder in [include.target.parent, *include.target.parent.parents]:
        if folder in modules:
            return modules[folder].library
    return None


def deps_problems(root, order, includes, modules):
    """Where a game folder's DEPS list a library none of its includes reaches, or miss one."""
    needed = {}  # game folder -> {library: the first include that reaches it}
    for include in includes:
        library = library_of(include, modules)
        own = modules.get(Path(include.folder))
        if library and include.folder != ENGINE and not (own and own.library == library):
            needed.setdefault(include.folder, {}).setdefault(library, include.place)
    checked = {module.library for module in modules.values()} | set(THIRD_PARTY.values())
    problems = []
    for folder in order:
        module = modules.get(Path(folder))
        if module is None:
            continue  # a place reserved in the order, not written yet
        uses, where = needed.get(folder, {}), module.cmake.relative_to(root)
        for library in sorted(set(uses) - set(module.deps)):
            problems.append(f"{where}: {module.library} does not list {library}, which {uses[library]} includes")
        for library in sorted(set(module.deps) - set(uses)):
            if library in checked:
                problems.append(f"{where}: {module.library} lists {library}, which none of its includes uses")
    return problems


def check(root):
    """Every problem of the tree at `root`, as lines naming their file."""
    root = Path(root)
    src = root / "src"
    order, problems = read_order(root)
    rank = {name: index for index, name in enumerate(order)}
    for folder in sorted(p.name for p in src.iterdir() if p.is_dir() and p.name != ENGINE):
        if folder not in rank:
            problems.append(f"src/{folder}: not in the layer order the README states ({', '.join(order)})")
    includes = list(read_includes(src))
    problems += [p for p in (order_problem(include, rank) for include in includes) if p]
    problems += deps_problems(root, order, includes, read_modules(src))
    return problems


def main(argv):
    if len(argv) != 2:
        print("usage: check_layers.py ROOT   (ROOT holds README.md and src/)", file=sys.stderr)
        return 2
    problems = check(argv[1])
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} problem(s) with the layers of src/")
        return 1
    print("layers: every include and every DEPS list keeps the order")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
