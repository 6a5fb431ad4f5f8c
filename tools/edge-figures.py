#!/usr/bin/env python3
# Figures on how the product code holds its edges and its state, over the
# product folders (tests, fuzz targets, benchmarks and tools aside):
# - calculator/'s modules in include cycles (a module is a .h/.cpp pair);
# - files naming the main form's global `Form1` in code;
# - catch-alls: those that report what they caught (a TraceCaught call, or
#   the reporting routine itself), those whose comment says why their result
#   is the whole answer, and the silent rest (the reporting routine's own
#   catches aside);
# - mutable variables at namespace scope (const and constexpr ones aside),
#   in calculator/ and overall.
# Comments and string literals are left out before anything is matched.
# Usage: tools/edge-figures.py [repository root] [--list]
import os, re, sys

args = [a for a in sys.argv[1:] if not a.startswith('--')]
listing = '--list' in sys.argv
root = args[0] if args else '.'
product = ['common', 'engine', 'framework', 'calculator', 'chat']

files = []
for top in product:
    for d, _, names in os.walk(os.path.join(root, top)):
        for n in names:
            if n.endswith(('.h', '.cpp')):
                files.append(os.path.relpath(os.path.join(d, n), root).replace(os.sep, '/'))
files.sort()
raw = {f: open(os.path.join(root, f), encoding='utf-8').read() for f in files}


def strip_code(text, keep_comments=False):
    """Blanks string and character literals (and comments unless kept), keeping line breaks."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith('//', i):
            j = text.find('\n', i)
            j = n if j < 0 else j
            out.append(text[i:j] if keep_comments else ' ')
            i = j
        elif text.startswith('/*', i):
            j = text.find('*/', i + 2)
            j = n if j < 0 else j + 2
            out.append(text[i:j] if keep_comments else re.sub(r'[^\n]', ' ', text[i:j]))
            i = j
        elif c == 'R' and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == '_')):
            m = re.match(r'R"([^(]*)\(', text[i:])
            end = text.find(')' + m.group(1) + '"', i) if m else -1
            j = n if end < 0 else end + len(m.group(1)) + 2
            out.append('""')
            i = j
        elif c in '"\'':
            j = i + 1
            while j < n and text[j] != c and text[j] != '\n':
                j += 2 if text[j] == '\\' else 1
            out.append(c + c)
            i = j + 1
        else:
            out.append(c)
            i += 1
    return ''.join(out)


code = {f: strip_code(t) for f, t in raw.items()}

# --- include cycles among calculator/'s modules
mod = lambda f: os.path.splitext(f)[0]
calc = [f for f in files if f.startswith('calculator/')]
modules = sorted({mod(f) for f in calc})
edges = {m: set() for m in modules}
inc = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
for f in calc:
    for h in inc.findall(raw[f]):
        if mod(h) in edges and mod(h) != mod(f):
            edges[mod(f)].add(mod(h))
index, low, stack, on, sccs = {}, {}, [], set(), []
sys.setrecursionlimit(10000)


def strong(v):
    index[v] = low[v] = len(index)
    stack.append(v)
    on.add(v)
    for w in sorted(edges[v]):
        if w not in index:
            strong(w)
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
        sccs.append(sorted(comp))


for v in modules:
    if v not in index:
        strong(v)
cycles = [c for c in sccs if len(c) > 1]
print('calculator/ modules:', len(modules), ' in include cycles:', sum(len(c) for c in cycles))
for c in cycles:
    print('  cycle:', ' '.join(c))

# --- files naming Form1
form1 = re.compile(r'(?<![\w"])Form1(?!\w)')
naming = [f for f in files if form1.search(code[f])]
print('files naming Form1:', len(naming), ' (outside main_form.*:',
      len([f for f in naming if not f.startswith('calculator/main_form.')]), ')')
for f in naming:
    print('  ', f, len(form1.findall(code[f])))

# --- catch-alls
catch = re.compile(r'\bcatch\s*\(\s*\.\.\.\s*\)\s*\{')


def block(text, open_at):
    depth = 0
    for j in range(open_at, len(text)):
        if text[j] == '{':
            depth += 1
        elif text[j] == '}':
            depth -= 1
            if depth == 0:
                return text[open_at + 1:j]
    return text[open_at + 1:]


reporting, explained, silent, routine = [], [], [], []
for f in files:
    commented = strip_code(raw[f], keep_comments=True)
    for m in catch.finditer(commented):
        body = block(commented, m.end() - 1)
        where = '%s:%d' % (f, commented.count('\n', 0, m.start()) + 1)
        bare = strip_code(body)
        if f == 'common/core/caught_trace.cpp':
            routine.append(where)
        elif re.search(r'\bTraceCaught\s*\(', bare) or re.search(r'\bthrow\s*;', bare):
            reporting.append(where)
        elif re.search(r'//|/\*', body):
            explained.append(where)
        else:
            silent.append(where)
print('catch (...):', len(routine) + len(reporting) + len(explained) + len(silent), ' in the reporting routine:',
      len(routine), ' report:', len(reporting), ' leave no trace:', len(explained) + len(silent), '(',
      len(explained), 'say why their result is the whole answer,', len(silent), 'silent )')
for w in silent:
    print('   silent', w)
if listing:
    for w in explained:
        print('   explained', w)

# --- mutable namespace-scope variables


def namespace_statements(text):
    """Statements at namespace scope, with the braces they hold collapsed to {}."""
    text = re.sub(r'^\s*#.*(?:\\\n.*)*$', '', text, flags=re.M)
    kinds = []  # per open brace: 'ns' or 'other'
    statement = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        at_ns = all(k == 'ns' for k in kinds)
        if c == '{':
            head = ''.join(statement)
            if at_ns and re.search(r'(\bnamespace\b[\w:\s]*|\bextern\s*""\s*)$', head.strip() + ' ') and \
                    re.match(r'^\s*(inline\s+)?(namespace\b|extern\s*"")', head):
                kinds.append('ns')
                statement = []
            else:
                kinds.append('other')
                if at_ns:
                    statement.append('{}')
        elif c == '}':
            kind = kinds.pop() if kinds else 'ns'
            if kind == 'ns':
                statement = []
            elif all(k == 'ns' for k in kinds):
                # A function body ends its statement; a class body or an
                # initialiser runs on to the ';'.
                head = ''.join(statement).rsplit('{}', 1)[0]
                if '=' not in head and not re.match(r'\s*(template\b.*?>\s*)?(struct|class|union|enum)\b', head, re.S) \
                        and re.search(r'\)[\s\w:&<>*,\->]*$', head):
                    yield ''.join(statement) + ';'
                    statement = []
        elif c == ';' and at_ns:
            yield ''.join(statement) + ';'
            statement = []
        elif at_ns:
            statement.append(c)
        i += 1


def is_mutable_variable(s):
    s = ' '.join(s.split())
    s = re.sub(r'\[\[[^\]]*\]\]\s*', '', s)
    if not s.strip(' ;') or s.startswith(('using ', 'typedef ', 'template', 'static_assert', 'friend ', 'namespace ')):
        return False
    if re.match(r'extern\b(?!\s*"")', s) and '=' not in s:
        return False  # a declaration; the definition is counted where it stands
    if re.match(r'(struct|class|union|enum)\b', s) and not re.search(r'\}\s*\w+\s*(=|;|\[)', s):
        return False
    decl = s.split('=', 1)[0]
    if '=' not in s and '{}' in decl:
        decl = decl.split('{}', 1)[0]
    if 'constexpr' in decl.split() or 'consteval' in decl:
        return False
    paren = decl.find('(')
    if paren >= 0 and not re.match(r'\(\s*\*', decl[paren:]):
        return False  # a function declaration
    if not re.search(r'\w', decl):
        return False
    words = re.findall(r'[\w:]+|\*|&', decl)
    if 'const' in words:
        stars = decl.count('*')
        if stars == 0 or re.search(r'\*\s*const\b', decl):
            return False
    if 'operator' in words:
        return False
    return True


def mutable_variables(f):
    return [' '.join(s.split()) for s in namespace_statements(code[f]) if is_mutable_variable(s)]


found = {f: mutable_variables(f) for f in files}
total = sum(len(v) for v in found.values())
in_calc = sum(len(v) for f, v in found.items() if f.startswith('calculator/'))
print('mutable namespace-scope variables: overall', total, ' calculator/', in_calc)
if listing:
    for f, v in found.items():
        for s in v:
            print('  ', f + ':', s[:110])
