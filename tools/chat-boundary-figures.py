#!/usr/bin/env python3
# How far chat/'s window files stay off the session: modules in include
# cycles (a module is a .h/.cpp pair), files outside chat/core naming the
# global `Chat` (comments and strings aside), header declarations taking the
# concrete ChatWindowHost&, and host.Form() calls.
# Usage: tools/chat-boundary-figures.py [repository root]
import os, re, sys
root = sys.argv[1] if len(sys.argv) > 1 else '.'
chat = os.path.join(root, 'chat')
files = []
for d, _, names in os.walk(chat):
    for n in names:
        if n.endswith(('.h', '.cpp')):
            files.append(os.path.relpath(os.path.join(d, n), root))
mod = lambda f: os.path.splitext(f)[0]
modules = sorted({mod(f) for f in files})
edges = {m: set() for m in modules}
inc = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
for f in files:
    text = open(os.path.join(root, f), encoding='utf-8').read()
    for h in inc.findall(text):
        m = mod(h)
        if m in edges and m != mod(f):
            edges[mod(f)].add(m)
# Tarjan
index = {}; low = {}; stack = []; on = set(); sccs = []; counter = [0]
sys.setrecursionlimit(10000)
def strong(v):
    index[v] = low[v] = counter[0]; counter[0] += 1; stack.append(v); on.add(v)
    for w in edges[v]:
        if w not in index:
            strong(w); low[v] = min(low[v], low[w])
        elif w in on:
            low[v] = min(low[v], index[w])
    if low[v] == index[v]:
        comp = []
        while True:
            w = stack.pop(); on.discard(w); comp.append(w)
            if w == v: break
        sccs.append(comp)
for v in modules:
    if v not in index: strong(v)
cyc = [sorted(c) for c in sccs if len(c) > 1]
print('modules of chat/:', len(modules), ' (outside core:', len([m for m in modules if not m.startswith('chat/core/')]), ')')
print('modules in include cycles:', sum(len(c) for c in cyc))
for c in cyc: print('  cycle:', ' '.join(c))
word = re.compile(r'(?<![\w:.>])Chat(?!\w)')
def strip(text):
    text = re.sub(r'//[^\n]*', '', text)
    text = re.sub(r'/\*.*?\*/', '', text, flags=re.S)
    text = re.sub(r'L?"(?:\\.|[^"\\\n])*"', '""', text)
    return text
naming = [f for f in files if not f.startswith('chat/core/') and word.search(strip(open(os.path.join(root, f), encoding='utf-8').read()))]
print('files of chat/ outside core naming Chat:', len(naming))
for f in sorted(naming): print('  ', f)
decl = 0; form = 0
for f in files:
    t = strip(open(os.path.join(root, f), encoding='utf-8').read())
    if f.endswith('.h'):
        decl += len(re.findall(r'\bChatWindowHost\s*&', t))
    form += len(re.findall(r'\bhost\.Form\(\)', t))
print('declarations (in headers) taking ChatWindowHost&:', decl)
print('host.Form() call sites:', form)
