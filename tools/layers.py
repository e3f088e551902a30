#!/usr/bin/env python3
"""Checks that the tree's includes run downward.

    tools/layers.py [ROOT]

The component library (LIBRARY below) is plain C++ that knows nothing of the
program: no file under it, tests included, may include a header that lives only
in one of the program's folders (PROGRAM). Then core's own floors are checked by
core_layers.py beside this file. Each upward include is printed as file:line with
the header it names; exits 1 when there is one."""
import os, re, subprocess, sys

LIBRARY = ('fiscal', 'devices', 'tef', 'platform', 'db')
PROGRAM = ('core', 'registers', 'sales', 'tables', 'delivery', 'backoffice',
           'issuing', 'microterminal', 'app')

here = os.path.dirname(os.path.abspath(__file__))
root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, '..'))


def sources():
    try:
        out = subprocess.run(['git', '-C', root, 'ls-files', '--cached', '--others',
                              '--exclude-standard'], capture_output=True, text=True,
                             check=True).stdout.split('\n')
    except (OSError, subprocess.CalledProcessError):
        out = [os.path.relpath(os.path.join(d, f), root)
               for d, _, fs in os.walk(root) for f in fs]
    return [p for p in out if p.endswith(('.h', '.hpp', '.c', '.cpp'))
            and os.path.isfile(os.path.join(root, p))]


def top(path):
    return path.split('/', 1)[0]


files = sources()
# Headers are included by their bare name through the targets' include paths, so a
# name is placed by the folders that hold a header of that name.
tops_of = {}
for p in files:
    tops_of.setdefault(os.path.basename(p), set()).add(top(p))

inc = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
upward = []
for p in files:
    if top(p) not in LIBRARY:
        continue
    with open(os.path.join(root, p), encoding='utf-8', errors='replace') as f:
        for n, line in enumerate(f, 1):
            m = inc.match(line)
            if not m:
                continue
            name = m.group(1)
            beside = os.path.normpath(os.path.join(os.path.dirname(p), name))
            if os.path.isfile(os.path.join(root, beside)):
                where = {top(beside)}
            elif '/' in name and os.path.isfile(os.path.join(root, name)):
                where = {top(os.path.normpath(name))}
            else:
                where = tops_of.get(os.path.basename(name), set())
            # Upward only when every header of that name is the program's.
            if where and all(t in PROGRAM for t in where):
                upward.append((p, n, name, sorted(where)))

print(f'layers: {len(files)} files, library folders {", ".join(LIBRARY)}')
print(f'upward includes from the library: {len(upward)}')
for p, n, name, where in upward:
    print(f'  {p}:{n}  includes "{name}" of {", ".join(where)}/')

core = subprocess.run([sys.executable, os.path.join(here, 'core_layers.py'),
                       os.path.join(root, 'core')])
sys.exit(1 if upward or core.returncode else 0)
