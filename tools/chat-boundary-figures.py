#!/usr/bin/env python3
# How far chat/'s window files stay off the session: modules in include
# cycles (a module is a .h/.cpp pair), files outside chat/core naming the
# global `Chat` (comments and strings aside), header declarations taking the
# concrete ChatWindowHost&, host.Form() calls, files outside chat/core
# naming the session's tables, header declarations taking ChatForm&, and
# mutable variables at namespace scope (static locals apart).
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

# The session's tables named directly (a member access to Conversations,
# Users or Store) by files outside chat/core; the views ConversationTable()
# and UserTable() are what the window reads.
table = re.compile(r'(?:\.|->)\s*(?:Conversations|Users|Store)\b')
tables = [f for f in files if not f.startswith('chat/core/') and table.search(strip(open(os.path.join(root, f), encoding='utf-8').read()))]
print('files of chat/ outside core naming the session tables:', len(tables))
for f in sorted(tables): print('  ', f)
forms = 0
for f in files:
    if f.endswith('.h'):
        forms += len(re.findall(r'\bChatForm\s*&', strip(open(os.path.join(root, f), encoding='utf-8').read())))
print('declarations (in headers) taking ChatForm&:', forms)

# Mutable variables at namespace scope (and, apart, static locals): a walk
# over the braces that tells namespaces from bodies and initialisers.
def code_only(text):
    text = strip(text)
    text = re.sub(r"'(?:\\.|[^'\\\n])'", "''", text)
    return re.sub(r'^\s*#[^\n]*', '', text, flags=re.M)
HEAD = re.compile(r'^(?:using|typedef|template|friend|static_assert|extern|enum|class|struct|union|namespace|return)\b')
def variable(stmt):
    stmt = ' '.join(stmt.split())
    if not stmt or HEAD.match(stmt) or re.search(r'\bconstexpr\b|\bconstinit\b', stmt):
        return False
    head = re.split(r'[={]', stmt, maxsplit=1)[0]
    if '(' in head or not re.search(r'\w\s*(?:\[[^\]]*\])?\s*$', head):
        return False
    if re.match(r'(?:static\s+|inline\s+|thread_local\s+)*const\b', head) and '*' not in head:
        return False
    return len(re.findall(r'[\w:>*&]+', head)) >= 2
def scan(text):
    found, locals_ = [], []
    stack, stmt, i = [], '', 0
    while i < len(text):
        c = text[i]
        if c == '{':
            s = ' '.join(stmt.split())
            at_ns = all(k == 'ns' for k in stack)
            if re.search(r'\bnamespace\b', s) or s == 'extern ""':
                stack.append('ns'); stmt = ''
            elif at_ns and variable(s) and '(' not in s:
                depth = 0
                while i < len(text):
                    if text[i] == '{': depth += 1
                    elif text[i] == '}':
                        depth -= 1
                        if depth == 0: break
                    i += 1
                stmt += '{}'
            else:
                stack.append('body'); stmt = ''
        elif c == '}':
            if stack: stack.pop()
            stmt = ''
        elif c == ';':
            s = ' '.join(stmt.split())
            if all(k == 'ns' for k in stack):
                if variable(s): found.append(s)
            elif s.startswith('static ') and variable(s[len('static '):]):
                locals_.append(s)
            stmt = ''
        else:
            stmt += c
        i += 1
    return found, locals_
globals_, statics = [], []
for f in sorted(files):
    g, l = scan(code_only(open(os.path.join(root, f), encoding='utf-8').read()))
    globals_ += [(f, s) for s in g]; statics += [(f, s) for s in l]
print('mutable namespace-scope variables in chat/:', len(globals_))
for f, s in globals_: print('  ', f + ':', s[:90])
print('mutable static locals in chat/:', len(statics))
for f, s in statics: print('  ', f + ':', s[:90])
