#!/usr/bin/env python3
"""Keeps the layers of the tree: who may include whom, and which libraries stay free of Qt
Widgets. Usage: check_layers.py SOURCE_ROOT. It first proves itself on small fixture trees
(each forbidden include or link must be caught), then checks the real tree, and prints every
break as "file:line: what" before failing."""

import os
import re
import subprocess
import sys
import tempfile

# The base: app/ is the bottom layer, data/ sits on it. Neither reaches any folder above.
BASE_MAY_INCLUDE = {"app": {"app"}, "data": {"app", "data"}}

# Folders that are neither base nor feature. mainwindow assembles everything; updater is a
# program of its own and includes only itself; tests, benches and fuzz targets reach anything.
ASSEMBLY = "mainwindow"
STANDALONE = {"updater"}
NOT_FEATURES = {"app", "data", ASSEMBLY, "tests", "bench", "fuzz", "docs"} | STANDALONE

# The only headers one feature may include of another: window-free interfaces.
INTERFACE_HEADERS = {
    "transactions/OrderStore.h",  # whether any order exists, for the search choices
}

# Libraries of logic: they must not link Qt Widgets, directly or through another library.
LOGIC_LIBRARIES = {"vrn_core", "vrn_safefile", "vrn_data", "vrn_lfb"}
WIDGETS = "Qt6::Widgets"

INCLUDE_RE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
LINK_RE = re.compile(r"target_link_libraries\s*\(([^)]*)\)", re.S)


def source_files(root):
    """The tracked .cpp/.h files (every such file when the root is no git tree)."""
    try:
        out = subprocess.run(["git", "-C", root, "ls-files", "-z", "--", "*.cpp", "*.h"],
                             capture_output=True, check=True, text=True).stdout
        files = [f for f in out.split("\0") if f]
        if files:
            return files
    except (OSError, subprocess.CalledProcessError):
        pass
    found = []
    for dirpath, dirnames, filenames in os.walk(root):
        dirnames[:] = [d for d in dirnames if not d.startswith(".") and d != "build"]
        for name in filenames:
            if name.endswith((".cpp", ".h")):
                found.append(os.path.relpath(os.path.join(dirpath, name), root))
    return sorted(found)


def top_folders(root):
    return {d for d in os.listdir(root) if os.path.isdir(os.path.join(root, d))}


def features(root):
    return {d for d in top_folders(root)
            if d not in NOT_FEATURES and os.path.isfile(os.path.join(root, d, "CMakeLists.txt"))}


def include_breaks(root):
    feats = features(root)
    folders = top_folders(root)
    breaks = []
    for rel in source_files(root):
        parts = rel.replace(os.sep, "/").split("/")
        if len(parts) < 2:
            continue
        here = parts[0]
        with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
            for lineno, line in enumerate(f, 1):
                m = INCLUDE_RE.match(line)
                if not m:
                    continue
                target = m.group(1)
                there = target.split("/")[0] if "/" in target else None
                if there is None or there not in folders or there == here:
                    continue
                why = None
                if here in BASE_MAY_INCLUDE:
                    if there not in BASE_MAY_INCLUDE[here]:
                        why = f"the base folder {here}/ includes {there}/"
                elif here in STANDALONE:
                    why = f"{here}/ stands alone but includes {there}/"
                elif here in feats:
                    if there == ASSEMBLY or there in STANDALONE:
                        why = f"feature {here}/ includes {there}/"
                    elif there in feats and target not in INTERFACE_HEADERS:
                        why = (f"feature {here}/ includes feature {there}/ "
                               f"(not a listed interface header)")
                if why:
                    breaks.append(f"{rel}:{lineno}: {why}: \"{target}\"")
    return breaks


def link_lines(root):
    """{target: [(item, file, line)]} from every CMakeLists.txt under the root."""
    links = {}
    for dirpath, dirnames, filenames in os.walk(root):
        dirnames[:] = [d for d in dirnames if not d.startswith(".") and d != "build"]
        if "CMakeLists.txt" not in filenames:
            continue
        path = os.path.join(dirpath, "CMakeLists.txt")
        rel = os.path.relpath(path, root)
        with open(path, encoding="utf-8") as f:
            text = re.sub(r"#[^\n]*", "", f.read())
        for m in LINK_RE.finditer(text):
            body_start = m.start(1)
            tokens = [(t.group(0), body_start + t.start()) for t in re.finditer(r"\S+", m.group(1))]
            if not tokens:
                continue
            target = tokens[0][0]
            for item, pos in tokens[1:]:
                if item in ("PUBLIC", "PRIVATE", "INTERFACE"):
                    continue
                links.setdefault(target, []).append((item, rel, text.count("\n", 0, pos) + 1))
    return links


def link_breaks(root):
    links = link_lines(root)
    breaks = []
    for lib in sorted(LOGIC_LIBRARIES):
        if lib not in links:
            breaks.append(f"CMakeLists.txt:1: logic library {lib} has no link line (renamed?)")
            continue
        # Depth-first through the project's own libraries; the first path to Widgets names
        # the link line that starts it.
        seen = set()
        stack = [(lib, [])]
        while stack:
            name, path = stack.pop()
            if name in seen:
                continue
            seen.add(name)
            for item, rel, line in links.get(name, []):
                via = path + [(name, item, rel, line)]
                if item == WIDGETS:
                    first = via[0]
                    chain = " -> ".join([lib] + [v[1] for v in via])
                    breaks.append(f"{first[2]}:{first[3]}: logic library {lib} links {WIDGETS} "
                                  f"({chain})")
                    stack.clear()
                    break
                if item in links:
                    stack.append((item, via))
    return breaks


def check(root):
    return include_breaks(root) + link_breaks(root)


# ---------------------------------------------------------------------------------------------
# The check of the check: a small tree that keeps the rules, and one break of each kind.

GOOD_TREE = {
    "app/CMakeLists.txt": "target_link_libraries(vrn_safefile PUBLIC Qt6::Core)\n"
                          "target_link_libraries(vrn_lfb PUBLIC vrn_safefile)\n"
                          "add_library(vrn_core STATIC Clock.cpp)\n"
                          "target_link_libraries(vrn_core PUBLIC Qt6::Core)\n"
                          "add_library(vrn_widgets STATIC Grid.cpp)\n"
                          "target_link_libraries(vrn_widgets PUBLIC vrn_core Qt6::Widgets)\n",
    "app/Clock.cpp": '#include "app/Clock.h"\n#include <QDate>\n',
    "app/Clock.h": "#pragma once\n",
    "data/CMakeLists.txt": "target_link_libraries(vrn_data PUBLIC vrn_core\n  Qt6::Sql)\n",
    "data/Store.cpp": '#include "data/Store.h"\n#include "app/Clock.h"\n',
    "data/Store.h": "#pragma once\n",
    "contacts/CMakeLists.txt": "target_link_libraries(vrn_contacts PUBLIC vrn_data vrn_widgets)\n",
    "contacts/Form.cpp": '#include "contacts/Form.h"\n#include "data/Store.h"\n',
    "contacts/Form.h": "#pragma once\n",
    "transactions/CMakeLists.txt": "",
    "transactions/OrderStore.h": "#pragma once\n",
    "transactions/Dialog.h": "#pragma once\n",
    "search/CMakeLists.txt": "",
    "search/Find.cpp": '#include "search/Find.h"\n#include "transactions/OrderStore.h"\n',
    "search/Find.h": "#pragma once\n",
    "mainwindow/CMakeLists.txt": "",
    "mainwindow/Main.cpp": '#include "contacts/Form.h"\n#include "search/Find.h"\n',
    "updater/CMakeLists.txt": "",
    "updater/Update.cpp": '#include "updater/Update.h"\n',
    "tests/CMakeLists.txt": "",
    "tests/tst_form.cpp": '#include "contacts/Form.h"\n#include "mainwindow/Main.h"\n',
    "plans/CMakeLists.txt": "",
    "plans/Plan.cpp": '#include "plans/Plan.h"\n',
}

# name, file changed, its new text, what the report must say
BAD_TREES = [
    ("base includes a feature", "app/Clock.cpp", '#include <QDate>\n#include "contacts/Form.h"\n',
     "app/Clock.cpp:2: the base folder app/ includes contacts/"),
    ("base app includes data", "app/Clock.h", '#pragma once\n#include "data/Store.h"\n',
     "app/Clock.h:2: the base folder app/ includes data/"),
    ("data includes a feature", "data/Store.cpp", '#include "search/Find.h"\n',
     "data/Store.cpp:1: the base folder data/ includes search/"),
    ("feature includes another's window", "search/Find.cpp",
     '#include "search/Find.h"\n#include "transactions/Dialog.h"\n',
     "search/Find.cpp:2: feature search/ includes feature transactions/"),
    ("a later feature folder counts too", "contacts/Form.cpp", '#include "plans/Plan.h"\n',
     "contacts/Form.cpp:1: feature contacts/ includes feature plans/"),
    ("feature includes the main window", "contacts/Form.h", '#include "mainwindow/Main.h"\n',
     "contacts/Form.h:1: feature contacts/ includes mainwindow/"),
    ("updater reaches the program", "updater/Update.cpp", '#include "app/Clock.h"\n',
     "updater/Update.cpp:1: updater/ stands alone but includes app/"),
    ("logic library links Widgets", "data/CMakeLists.txt",
     "# the binder\ntarget_link_libraries(vrn_data PUBLIC vrn_core\n  Qt6::Sql Qt6::Widgets)\n",
     "data/CMakeLists.txt:3: logic library vrn_data links Qt6::Widgets"),
    ("a logic library vanishes", "data/CMakeLists.txt", "add_library(vrn_data STATIC Store.cpp)\n",
     "CMakeLists.txt:1: logic library vrn_data has no link line"),
    ("logic library links Widgets through a library", "data/CMakeLists.txt",
     "target_link_libraries(vrn_data PUBLIC vrn_widgets Qt6::Sql)\n",
     "data/CMakeLists.txt:1: logic library vrn_data links Qt6::Widgets (vrn_data -> vrn_widgets"),
]


def write_tree(root, tree):
    for rel, text in tree.items():
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)


def self_test():
    faults = []
    with tempfile.TemporaryDirectory() as tmp:
        good = os.path.join(tmp, "good")
        write_tree(good, GOOD_TREE)
        found = check(good)
        if found:
            faults.append("the fixture that keeps the rules was refused:\n  " + "\n  ".join(found))
        for name, rel, text, expected in BAD_TREES:
            root = os.path.join(tmp, re.sub(r"\W+", "_", name))
            write_tree(root, dict(GOOD_TREE, **{rel: text}))
            found = check(root)
            if not any(b.startswith(expected) for b in found):
                faults.append(f"{name}: expected \"{expected}\", got {found or 'nothing'}")
    return faults


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    faults = self_test()
    if faults:
        print("The layering check itself is broken:")
        for f in faults:
            print("  " + f)
        return 1
    root = os.path.abspath(sys.argv[1])
    if not all(os.path.isdir(os.path.join(root, d)) for d in BASE_MAY_INCLUDE) or not features(root):
        print(f"{root} does not look like the source tree (no app/, data/ or feature folders)")
        return 1
    breaks = check(root)
    for b in breaks:
        print(b)
    if breaks:
        print(f"{len(breaks)} layering break(s); the rules are in tests/layering/check_layers.py "
              "and docs/ARCHITECTURE.md")
        return 1
    print("layers kept: features " + ", ".join(sorted(features(root))))
    return 0


if __name__ == "__main__":
    sys.exit(main())
