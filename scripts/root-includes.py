#!/usr/bin/env python3
"""Rewrites every project include so that it starts at its floor.

A header of the core is included relative to src/core ("library/RecordStore.h"), every other
header under src/ relative to src/ ("gui/registers/RegisterPanel.h", "cli/Cli.h"), so the reader
sees the layer of each include at a glance. Helpers that live beside their tests, benchmarks or
fuzz targets (MainWindowSetup.h, FuzzSupport.h ...) stay as they are, and so does every include
that names no file of src/ (system headers, generated moc files).

Each include is resolved the way the compiler does it: first beside the including file, then
along the include folders its target sees (the core sees src/core only; everything else sees
src/, src/gui and src/core). Running the script twice changes nothing the second time.

    scripts/root-includes.py [--check] [ROOT]

--check lists the files that would change and exits 1 if there are any; ROOT defaults to the
checkout that holds this script.
"""
import argparse
import os
import re
import sys

INCLUDE = re.compile(r'^(\s*#\s*include\s*)"([^"]+)"', re.MULTILINE)
FOLDERS = ("src", "tests", "bench", "fuzz")
SUFFIXES = (".h", ".cpp")


def search_path(root, rel_file):
    """The include folders, in the compiler's order, that a file of the project is built with."""
    core = os.path.join(root, "src", "core")
    if rel_file.startswith("src/core/"):
        return [core]
    return [os.path.join(root, "src"), os.path.join(root, "src", "gui"), core]


def resolve(root, rel_file, name):
    """The file an include names, as a normalised absolute path, or None when it names none."""
    here = os.path.dirname(os.path.join(root, rel_file))
    for folder in [here] + search_path(root, rel_file):
        candidate = os.path.normpath(os.path.join(folder, name))
        if os.path.isfile(candidate):
            return candidate
    return None


def rooted_name(root, target):
    """The root-based spelling of a header of src/, or None for a header outside src/."""
    src = os.path.join(root, "src")
    core = os.path.join(src, "core")
    if target.startswith(core + os.sep):
        return os.path.relpath(target, core).replace(os.sep, "/")
    if target.startswith(src + os.sep):
        return os.path.relpath(target, src).replace(os.sep, "/")
    return None


def rewrite(root, rel_file, text):
    def replace(match):
        name = match.group(2)
        target = resolve(root, rel_file, name)
        new = rooted_name(root, target) if target else None
        if new is None or new == name:
            return match.group(0)
        return match.group(1) + '"' + new + '"'

    return INCLUDE.sub(replace, text)


def project_files(root):
    for folder in FOLDERS:
        for base, dirs, files in os.walk(os.path.join(root, folder)):
            dirs[:] = sorted(d for d in dirs if not d.startswith("build") and not d.startswith("."))
            for f in sorted(files):
                if f.endswith(SUFFIXES):
                    yield os.path.relpath(os.path.join(base, f), root).replace(os.sep, "/")


def main():
    parser = argparse.ArgumentParser(description="Rewrites project includes to root-based form.")
    parser.add_argument("--check", action="store_true", help="list files that would change; exit 1 if any")
    parser.add_argument("root", nargs="?", default=os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    args = parser.parse_args()
    root = os.path.abspath(args.root)

    changed = []
    for rel_file in project_files(root):
        path = os.path.join(root, rel_file)
        with open(path, encoding="utf-8", newline="") as f:
            text = f.read()
        new = rewrite(root, rel_file, text)
        if new != text:
            changed.append(rel_file)
            if not args.check:
                with open(path, "w", encoding="utf-8", newline="") as f:
                    f.write(new)
    for rel_file in changed:
        print(rel_file)
    if args.check and changed:
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
