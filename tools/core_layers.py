#!/usr/bin/env python3
"""Reports the includes between core's units that run against its floors, and
the circles between units.

    tools/core_layers.py [CORE_DIR] [-v]

Each area of core/ stands on a floor (FLOORS below): a unit may include headers
of its own floor and the floors below. A unit is a header and its source
(uFoo.h + uFoo.cpp); a source without a header is a unit of its own. Tests are
left out: they stand above what they test. -v lists the includes inside each
circle and every include between areas. Exits 1 when an include runs upward."""
import os, re, sys
from collections import defaultdict

FLOORS = {
    'base': 0, 'data': 1, 'settings': 2,
    'forms': 3, 'rules': 3, 'mail': 3, 'backup': 3,
    'session': 4, 'services': 5, 'printing': 6,
    'cash': 7, 'config': 8, 'menu': 9,
}
args = [a for a in sys.argv[1:] if a != '-v']
root = args[0] if args else os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'core')
verbose = '-v' in sys.argv

unit_area = {}
files = defaultdict(list)
for area in FLOORS:
    d = os.path.join(root, area)
    if not os.path.isdir(d):
        continue
    for f in sorted(os.listdir(d)):
        if f.endswith(('.h', '.cpp')):
            u = f.rsplit('.', 1)[0]
            unit_area[u] = area
            files[u].append(os.path.join(d, f))
for f in sorted(os.listdir(root)):
    if f.endswith(('.h', '.cpp')):
        print('not in an area:', f)

inc = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
edges = defaultdict(set)
upward = []
for u, paths in files.items():
    for p in paths:
        for n, line in enumerate(open(p, encoding='utf-8', errors='replace'), 1):
            m = inc.match(line)
            if not m:
                continue
            v = os.path.basename(m.group(1)).rsplit('.', 1)[0]
            if v not in unit_area or v == u:
                continue
            edges[u].add(v)
            a, b = unit_area[u], unit_area[v]
            if FLOORS[b] > FLOORS[a]:
                upward.append((p, n, a, b, m.group(1)))

print(f'units: {len(unit_area)}, includes between units: {sum(map(len, edges.values()))}')
print(f'upward includes: {len(upward)}')
for p, n, a, b, h in upward:
    print(f'  {p}:{n}  {a}({FLOORS[a]}) -> {b}({FLOORS[b]})  {h}')

# Tarjan's strongly connected components.
index, low, stack, on, sccs, counter = {}, {}, [], set(), [], [0]
def visit(v):
    index[v] = low[v] = counter[0]; counter[0] += 1
    stack.append(v); on.add(v)
    for w in edges[v]:
        if w not in index:
            visit(w); low[v] = min(low[v], low[w])
        elif w in on:
            low[v] = min(low[v], index[w])
    if low[v] == index[v]:
        comp = []
        while True:
            w = stack.pop(); on.discard(w); comp.append(w)
            if w == v:
                break
        if len(comp) > 1:
            sccs.append(sorted(comp))
sys.setrecursionlimit(10000)
for v in sorted(unit_area):
    if v not in index:
        visit(v)
print(f'circles: {len(sccs)}')
for c in sccs:
    areas = sorted({unit_area[u] for u in c})
    print(f'  {len(c)} units across {len(areas)} areas ({", ".join(areas)}):')
    print('    ' + ' '.join(f'{u}[{unit_area[u]}]' for u in c))
    if verbose:
        s = set(c)
        for u in c:
            for v in sorted(edges[u] & s):
                print(f'      {u} -> {v}')
if verbose:
    print('all includes between areas:')
    for u in sorted(edges):
        for v in sorted(edges[u]):
            if unit_area[u] != unit_area[v]:
                print(f'  {unit_area[u]}/{u} -> {unit_area[v]}/{v}')
sys.exit(1 if upward else 0)
