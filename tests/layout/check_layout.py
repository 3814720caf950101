#!/usr/bin/env python3
"""Checks the shape of the source tree: which folder of src/ may include which, no circle of
includes between files, and (given the program) that the program carries no demo code.

Usage: check_layout.py SRC_DIR [PROGRAM]
Prints every offence and exits 1 when there is one."""
import os
import re
import subprocess
import sys

# Each folder and the folders it may include from (itself always allowed).
ALLOWED = {
    "platform": set(),
    "base": {"platform"},
    "data": {"platform", "base"},
    "chart": {"platform", "base", "data"},
    "views": {"platform", "base", "data", "chart"},
    "access": {"platform", "base", "data"},
    "ferries": {"platform", "base", "data", "chart", "views"},
    "demo": {"platform", "base", "data"},
    "app": {"platform", "base", "data", "chart", "views", "access", "ferries"},
}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z_]+)/([^"]+)"', re.M)


def read_includes(src):
    graph = {}
    for folder in sorted(os.listdir(src)):
        path = os.path.join(src, folder)
        if not os.path.isdir(path):
            continue
        for name in sorted(os.listdir(path)):
            if not name.endswith((".h", ".cpp")):
                continue
            with open(os.path.join(path, name), encoding="utf-8", errors="replace") as f:
                text = f.read()
            graph[f"{folder}/{name}"] = [f"{d}/{n}" for d, n in INCLUDE.findall(text)]
    return graph


def folder_offences(graph):
    out = []
    for file, includes in graph.items():
        folder = file.split("/")[0]
        if folder not in ALLOWED:
            out.append(f"{file}: folder '{folder}' has no place in the layout")
            continue
        for inc in includes:
            target = inc.split("/")[0]
            if target != folder and target not in ALLOWED[folder]:
                out.append(f"{file} includes {inc}: '{folder}' may not include from '{target}'")
    return out


def module_cycles(graph):
    """Circles between modules (a header and its source count as one module)."""
    def module(f):
        return f.rsplit(".", 1)[0]
    edges = {}
    for file, includes in graph.items():
        m = module(file)
        edges.setdefault(m, set())
        for inc in includes:
            t = module(inc)
            if t != m and inc in graph:
                edges[m].add(t)
    # Tarjan's strongly connected components.
    index, low, stack, on, sccs, counter = {}, {}, [], set(), [], [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on.add(v)
        for w in sorted(edges.get(v, ())):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            comp = []
            while True:
                w = stack.pop()
                on.discard(w)
                comp.append(w)
                if w == v:
                    break
            if len(comp) > 1:
                sccs.append(sorted(comp))

    sys.setrecursionlimit(10000)
    for v in sorted(edges):
        if v not in index:
            visit(v)
    return [f"modules include each other: {' <-> '.join(c)}" for c in sccs]


def demo_in_program(program):
    out = subprocess.run(["nm", "-C", program], capture_output=True, text=True, check=True).stdout
    hits = [line.split(" ", 2)[-1] for line in out.splitlines() if "demo::" in line]
    return [f"the program carries demo code: {h}" for h in hits[:10]]


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    graph = read_includes(sys.argv[1])
    offences = folder_offences(graph) + module_cycles(graph)
    if len(sys.argv) > 2:
        offences += demo_in_program(sys.argv[2])
    for o in offences:
        print(o)
    print(f"layout: {len(graph)} files, {len(offences)} offences")
    return 1 if offences else 0


if __name__ == "__main__":
    sys.exit(main())
