#!/usr/bin/env python3
"""Runs clang-tidy (the checks of .clang-tidy) on every source file of the core and the batch tool.

    scripts/tidy.py [BUILD] [--jobs N] [--no-cache]

BUILD is a configured and built folder (default build-asan) whose compile_commands.json names
the files and their flags. Every finding fails the run (exit 1). A file found clean is
remembered in ${XDG_CACHE_HOME:-~/.cache}/zitavo-tidy under a hash of everything its verdict
depends on: clang-tidy's version, .clang-tidy, the compile flags and the contents of the file
and of every header it includes (read from the build's dependency log), with the checkout's
path taken out so that another clone on the same machine finds the same entries. A file whose
headers the build has not recorded is always checked.
"""
import argparse
import concurrent.futures
import hashlib
import json
import os
import re
import shlex
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FILES = re.compile(r"/src/(core|cli)/[^/]+(/[^/]+)?\.cpp$")
TIDY = os.environ.get("CLANG_TIDY", "clang-tidy")


def cache_folder():
    base = os.environ.get("XDG_CACHE_HOME") or os.path.join(os.path.expanduser("~"), ".cache")
    return os.path.join(base, "zitavo-tidy")


def object_deps(build):
    """Maps each object file (relative to the build) to the files it was compiled from."""
    try:
        out = subprocess.run(["ninja", "-C", build, "-t", "deps"], capture_output=True, text=True, check=True).stdout
    except (OSError, subprocess.CalledProcessError):
        return {}
    deps, current = {}, None
    for line in out.splitlines():
        if not line.strip():
            current = None
        elif not line.startswith(" "):
            current = line.split(":", 1)[0]
            deps[current] = [] if "STALE" not in line else None
        elif current is not None and deps[current] is not None:
            deps[current].append(line.strip())
    return deps


class Hasher:
    def __init__(self, build):
        self.build = build
        self.files = {}

    def normalise(self, text):
        return text.replace(self.build, "@BUILD@").replace(ROOT, "@ROOT@")

    def file(self, path):
        if path not in self.files:
            with open(path, "rb") as f:
                self.files[path] = hashlib.sha256(f.read()).hexdigest()
        return self.files[path]

    def key(self, salt, entry, deps):
        h = hashlib.sha256(salt.encode())
        h.update(self.normalise(entry["command"]).encode())
        for dep in sorted(deps):
            path = os.path.normpath(os.path.join(self.build, dep))
            h.update(self.normalise(path).encode())
            h.update(self.file(path).encode())
        return h.hexdigest()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("build", nargs="?", default="build-asan")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    parser.add_argument("--no-cache", action="store_true")
    args = parser.parse_args()
    build = os.path.abspath(args.build if os.path.isabs(args.build) else os.path.join(ROOT, args.build))
    database = os.path.join(build, "compile_commands.json")
    if not os.path.isfile(database):
        print(f"tidy.py: {database} is missing: configure and build {args.build} first", file=sys.stderr)
        return 2

    with open(database) as f:
        entries = [e for e in json.load(f) if FILES.search(e["file"]) and "_autogen" not in e["file"]]
    version = subprocess.run([TIDY, "--version"], capture_output=True, text=True, check=True).stdout
    with open(os.path.join(ROOT, ".clang-tidy")) as f:
        salt = version + f.read()

    deps = {} if args.no_cache else object_deps(build)
    hasher = Hasher(build)
    folder = cache_folder()
    os.makedirs(folder, exist_ok=True)

    def check(entry):
        key = None
        output = shlex.split(entry["command"])
        obj = output[output.index("-o") + 1] if "-o" in output else None
        inputs = deps.get(obj) if obj else None
        if inputs:
            try:
                key = hasher.key(salt, entry, inputs)
            except OSError:
                key = None
        if key and os.path.exists(os.path.join(folder, key)):
            return entry["file"], 0, "", True
        run = subprocess.run([TIDY, "-p", build, "--quiet", entry["file"]], capture_output=True, text=True)
        if run.returncode == 0 and key:
            open(os.path.join(folder, key), "w").close()
        report = run.stdout if run.returncode == 0 else run.stdout + run.stderr
        return entry["file"], run.returncode, report, False

    failed, cached = [], 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        for path, rc, report, hit in pool.map(check, entries):
            cached += hit
            if rc != 0:
                failed.append(os.path.relpath(path, ROOT))
                sys.stdout.write(report)
    print(f"clang-tidy: {len(entries)} files, {cached} unchanged since a clean check, {len(failed)} with findings")
    if failed:
        print("Findings in: " + " ".join(failed), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
