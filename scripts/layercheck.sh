#!/usr/bin/env bash
# Layer check: every #include "folder/header.h" in src/, tools/ and bench/
# names a library that the including file's library builds on. Prints
# "layer check: ok" or one "file:line: why" per fault and fails.
set -euo pipefail
cd "$(dirname "$0")/.."
exec python3 - "$@" <<'PY'
import os
import re
import sys

# ---- What each library may build on (the libraries it reaches through
# these count too). A folder of src/ is a library of that name; src/app/
# mainwindow/ is "mainwindow"; tools/ and bench/ are programs of their own.
SUBSYSTEM_BASE = ["app", "platform", "catalogue", "saving", "files", "defaults", "routing"]
ALLOWED = {
    "platform": [],
    "app": ["platform"],
    "defaults": ["platform"],
    "catalogue": ["app", "routing"],  # its page's routes
    "routing": ["app"],
    "web": ["app", "routing", "defaults"],  # the main menu page and its routes; the credits come from the people registry
    "saving": ["app", "catalogue", "defaults", "routing"],
    "files": ["app", "saving", "defaults", "routing", "catalogue", "racefiles"],
    # Later subsystems: the base, plus the subsystems each one's work needs.
    "drivers": SUBSYSTEM_BASE,
    "tracks": SUBSYSTEM_BASE,  # with the starting grids
    "racefiles": ["defaults"],  # headless, like the default files
    "compare": SUBSYSTEM_BASE + ["drivers"],
    "viewer": SUBSYSTEM_BASE + ["drivers", "compare", "tracks"],
    "profiles": SUBSYSTEM_BASE + ["drivers", "compare"],
    "seasons": SUBSYSTEM_BASE + ["drivers", "racefiles", "profiles"],
    "cars": SUBSYSTEM_BASE + ["drivers"],
    "assistant": SUBSYSTEM_BASE + ["web", "drivers", "compare", "tracks", "profiles"],  # the tutorials
    "mainwindow": ["*"],  # the window puts every page together
    "program": ["mainwindow"],  # src/main.cpp
    "tools": ["defaults", "app", "mainwindow"],
    "bench": ["defaults", "mainwindow"],
}

# Libraries that src/app/ outside src/app/mainwindow/ may include: the
# shared services sit below every subsystem.
APP_MAY_INCLUDE = {"app", "platform"}

# Files that may include the router besides routes files (name ending in
# routes.cpp or _routes.cpp): the router's own folder and the main window.
ROUTER = "routing/router.h"
ROUTER_FOLDERS = ("src/routing/", "src/app/mainwindow/")

# ==== EXCEPTIONS (known today; being removed: delete each line as its include goes) ====
EXCEPTIONS = set()  # none left: add (file, header) pairs here only while an include is being removed
# ==== end of EXCEPTIONS ====


def closure(lib):
    seen, todo = set(), [lib]
    while todo:
        for dep in ALLOWED.get(todo.pop(), []):
            if dep == "*":
                return None  # everything
            if dep not in seen:
                seen.add(dep)
                todo.append(dep)
    return seen


for lib in ALLOWED:
    reach = closure(lib)
    if reach is not None and lib in reach:
        sys.exit(f"layer check: the table lets {lib} build on itself through others")


def library_of(path):
    parts = path.split("/")
    if parts[0] in ("tools", "bench"):
        return parts[0]
    if parts[1:3] == ["app", "mainwindow"]:
        return "mainwindow"
    if len(parts) == 2:
        return "program"
    return parts[1]


def library_of_include(header):
    parts = header.split("/")
    if parts[0] == "app" and len(parts) > 2 and parts[1] == "mainwindow":
        return "mainwindow"
    return parts[0]


INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
faults, used = [], set()
for root in ("src", "tools", "bench"):
    for folder, dirs, names in os.walk(root):
        dirs.sort()
        for name in sorted(names):
            if not name.endswith((".h", ".hpp", ".cpp", ".cc", ".inc")):
                continue
            path = os.path.join(folder, name).replace(os.sep, "/")
            lib = library_of(path)
            if lib not in ALLOWED:
                faults.append(f"{path}:1: folder of library '{lib}', which has no line in scripts/layercheck.sh")
                continue
            allowed = closure(lib)
            with open(path, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m or "/" not in m.group(1) or m.group(1).startswith("."):
                        continue
                    header = m.group(1)
                    if (path, header) in EXCEPTIONS:
                        used.add((path, header))
                        continue
                    target = library_of_include(header)
                    where = f"{path}:{number}"
                    if target not in ALLOWED:
                        faults.append(f"{where}: \"{header}\" belongs to no library known to the layer check")
                    elif (path.startswith("src/app/") and lib == "app" and target not in APP_MAY_INCLUDE):
                        faults.append(f"{where}: src/app/ includes the subsystem header \"{header}\" "
                                      "(only src/app/mainwindow/ may)")
                    elif target != lib and allowed is not None and target not in allowed:
                        faults.append(f"{where}: {lib} includes \"{header}\" of {target}, "
                                      f"which {lib} does not build on")
                    if header == ROUTER and not (name.endswith("routes.cpp") or path.startswith(ROUTER_FOLDERS)):
                        faults.append(f"{where}: only routes files (*routes.cpp) include \"{ROUTER}\"")

for path, header in sorted(EXCEPTIONS - used):
    print(f"layer check: note: the exception {path} -> \"{header}\" is no longer needed", file=sys.stderr)
if faults:
    print("\n".join(faults), file=sys.stderr)
    print(f"layer check: {len(faults)} fault(s)", file=sys.stderr)
    sys.exit(1)
print("layer check: ok")
PY
