#!/usr/bin/env python3
"""Fails on an #include of the suite's own headers that goes up the layers.

Layers, lowest first; a file may include headers of its own layer or a lower one:
  foundation → platform → datalib → sync, mobile → the suite's widgets
  (foundation/gui: dialogs over the data library, the grid and the web
  calendar; sync/dialogs: the synchronisation dialogs;
  platform/scheduler/forms: the scheduler's dialogs on them)
  → shared item screens → modules → programs.
Module folders sit side by side: one module never includes another; they
meet only in the shared item screens or through a registry there.

Usage: check-layers.py [ROOT]   (ROOT defaults to the repository)
Prints one line per upward include, "file:line: ..." and exits 1 on any.
"""
import os
import re
import sys

# Folder → layer; the longest folder that holds a file decides. Module
# folders share a layer but not each other.
LAYERS = {
    'foundation': 0, 'testsupport': 0,
    'platform': 1,
    'datalib': 2,
    'sync': 3, 'mobile': 3,
    'foundation/gui': 4, 'platform/scheduler/forms': 4,
    # The synchronisation dialogs (and their tests) are suite widgets over the
    # sync runs, as the settings dialog is over the web calendar client.
    'sync/dialogs': 4, 'sync/tests': 4,
    'itemscreens': 5, 'login': 5,
    'calendar': 6, 'contacts': 6, 'itemlists': 6,
    'console': 7, 'sidebar': 7, 'restreminder': 7, 'updater': 7, 'widgets': 7, 'tools': 7,
}
MODULE_LAYER = 6
LAYER_NAMES = ['foundation', 'platform', 'datalib', 'sync', 'suite widgets', 'shared item screens',
               'modules', 'programs']
# Folders that hold no layered code.
UNLAYERED = {'scripts', 'cmake', 'share', '.git'}
SOURCE_ENDINGS = ('.h', '.hpp', '.cpp', '.c', '.cc')
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^">]+)[">]')


def is_build_folder(name):
    return name.startswith('build')


def source_files(root):
    for top in sorted(os.listdir(root)):
        path = os.path.join(root, top)
        if not os.path.isdir(path) or top in UNLAYERED or is_build_folder(top):
            continue
        for folder, subfolders, files in os.walk(path):
            subfolders[:] = sorted(s for s in subfolders if not s.startswith('.'))
            for name in sorted(files):
                if name.endswith(SOURCE_ENDINGS):
                    yield os.path.relpath(os.path.join(folder, name), root)


def top_folder(relpath):
    return relpath.split(os.sep, 1)[0]


def layer_folder(relpath):
    """The folder of LAYERS that holds relpath, or None."""
    parts = relpath.split(os.sep)[:-1]
    for n in range(len(parts), 0, -1):
        folder = '/'.join(parts[:n])
        if folder in LAYERS:
            return folder
    return None


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                           os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))
    files = list(source_files(root))
    failures = []
    for top in sorted({top_folder(f) for f in files if os.sep in f}):
        if top not in LAYERS:
            failures.append(f'{top}/: a folder with code but no layer; give it one in scripts/check-layers.py')

    # Headers are included by file name (include directories) or by a path
    # that ends the header's path.
    headers_by_name = {}
    for f in files:
        if f.endswith(('.h', '.hpp')):
            headers_by_name.setdefault(os.path.basename(f), []).append(f)

    def resolve(including, target):
        beside = os.path.normpath(os.path.join(os.path.dirname(including), target))
        if beside in files:
            return beside
        candidates = [h for h in headers_by_name.get(os.path.basename(target), [])
                      if h == target or h.endswith(os.sep + target)]
        if len(candidates) > 1:
            # The nearest one: the same top folder first.
            same = [h for h in candidates if top_folder(h) == top_folder(including)]
            candidates = same or candidates
        return candidates[0] if candidates else None

    for f in files:
        top = layer_folder(f)
        if top is None:
            continue
        with open(os.path.join(root, f), encoding='utf-8', errors='replace') as source:
            for number, line in enumerate(source, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                header = resolve(f, match.group(1))
                other = layer_folder(header) if header else None
                if other is None:
                    continue
                mine, theirs = LAYERS[top], LAYERS[other]
                if theirs > mine:
                    failures.append(f'{f}:{number}: includes {header}, which is above it '
                                    f'({LAYER_NAMES[theirs]} over {LAYER_NAMES[mine]})')
                elif theirs == mine == MODULE_LAYER and top_folder(header) != top_folder(f):
                    failures.append(f'{f}:{number}: includes {header} of another module; '
                                    f'go through the shared item screens or a registry')
    for failure in failures:
        print(failure)
    if failures:
        print(f'{len(failures)} include(s) against the layers', file=sys.stderr)
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
