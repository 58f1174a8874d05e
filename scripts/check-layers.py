#!/usr/bin/env python3
"""Checks that the game's source keeps its layers: a file under src/ includes only headers of its own
folder or of a folder below it (LAYERS runs from the ground up), apart from the few includes the design
needs (EXCEPTIONS), each of which carries a one-line comment saying why.

Usage: check-layers.py [SOURCE_FOLDER]   (default: src/ beside this script's folder)
Prints each include that breaks the rule, with its file and line, and exits with 1; 0 when all hold.
docs/ARCHITECTURE.md draws the same layers.
"""

import os
import re
import sys

# From the ground up: a folder may include its own headers and those of every folder before it.
LAYERS = [
    "core",
    "objects",
    "input",
    "physics",
    "rendering",
    "level",
    "gameplay",
    "screens",
    "replay",
    "app",
]

# The includes of a higher folder that the design needs: (including file or folder, included header or
# folder) and why. Each such include line has a comment of its own in the code as well.
EXCEPTIONS = {
    ("screens", "app/Game.h"): "the screens draw into the game's window and put widgets into its GUI",
    ("physics/ColliderComponent.cpp", "gameplay/HealthComponent.h"): "the collider runs the damage rule",
    ("level/ObjectFactory.cpp", "gameplay"): "the factory builds the gameplay's components and hands "
    "PowerUpManager the power-ups it places; the manager places new ones through the factory",
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
SOURCE_SUFFIXES = (".h", ".cpp")


def covers(key, path):
    """Whether an exception's key (a file, or a folder) names path."""
    return path == key or path.startswith(key + "/")


def layer_of(path):
    """The folder a path below src/ lies in, or None for a file directly in src/."""
    parts = path.split("/")
    return parts[0] if len(parts) > 1 else None


def exception_for(source, header):
    for (owner, target), why in EXCEPTIONS.items():
        if covers(owner, source) and covers(target, header):
            return (owner, target)
    return None


def has_comment(lines, index, source, allowed):
    """The include line says why in a comment, or the comment line above it does; includes under the same
    exception may stand together below one comment."""
    if "//" in lines[index]:
        return True
    while index > 0:
        index -= 1
        above = INCLUDE.match(lines[index])
        if above is None or exception_for(source, above.group(1)) != allowed:
            return lines[index].strip().startswith("//")
    return False


def check(source_folder):
    """The problems found, as lines; the exceptions no longer used are problems too."""
    problems = []
    used = set()
    for root, _, files in os.walk(source_folder):
        for name in sorted(files):
            if not name.endswith(SOURCE_SUFFIXES):
                continue
            path = os.path.relpath(os.path.join(root, name), source_folder).replace(os.sep, "/")
            layer = layer_of(path)
            if layer not in LAYERS:
                problems.append(f"src/{path}: lies in no layer (the folders are {', '.join(LAYERS)}; "
                                "a new folder goes into LAYERS of scripts/check-layers.py)")
                continue
            with open(os.path.join(root, name), encoding="utf-8") as source:
                lines = source.read().splitlines()
            for index, line in enumerate(lines):
                match = INCLUDE.match(line)
                if not match:
                    continue
                header = match.group(1)
                target = layer_of(header)
                if target not in LAYERS or LAYERS.index(target) <= LAYERS.index(layer):
                    continue
                where = f"src/{path}:{index + 1}"
                allowed = exception_for(path, header)
                if allowed is None:
                    problems.append(f"{where}: includes \"{header}\", from {target}/, a layer above {layer}/")
                else:
                    used.add(allowed)
                    if not has_comment(lines, index, path, allowed):
                        problems.append(f"{where}: includes \"{header}\", from {target}/, a layer above "
                                        f"{layer}/, without a comment saying why")
    for owner, target in sorted(set(EXCEPTIONS) - used):
        problems.append(f"the exception for {owner} including {target} is no longer used: remove it from "
                        "EXCEPTIONS in scripts/check-layers.py")
    return problems


def main(arguments):
    here = os.path.dirname(os.path.abspath(__file__))
    source_folder = arguments[1] if len(arguments) > 1 else os.path.join(here, "..", "src")
    if not os.path.isdir(source_folder):
        print(f"check-layers: no folder {source_folder}", file=sys.stderr)
        return 2
    problems = check(source_folder)
    for problem in problems:
        print(problem)
    if problems:
        print(f"check-layers: {len(problems)} include(s) break the layers "
              f"({' < '.join(LAYERS)}); see docs/ARCHITECTURE.md")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
