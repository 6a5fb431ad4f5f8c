#!/usr/bin/env python3
"""Puts the test files of one program into unity-build groups.

Files of one group are compiled as one translation unit, so two files that
define the same name at file scope (a `struct Case` or a `Utf8` helper in an
anonymous namespace, a fixture class, a macro) must not share a group; nor may
a file that (through a project header) opens a namespace such as
`cb::testing` share one with a file that says `testing::Test` inside
namespace cb, meaning GoogleTest's. This reads the names each file defines at
the start of a line (where file-scope code stands), the namespaces it and its
project headers open and the namespaces it names unqualified, and fills groups
of at most <batch> files, first fit, never putting two clashing files together.

usage: unity_groups.py <root> <batch> <file>...   prints "<group>|<file>" lines
"""
import os
import re
import sys

# A macro definition, a type, a function or a variable at the start of a line.
DEFINE = re.compile(r"^#\s*define\s+(\w+)")
TYPE = re.compile(r"^(?:template\s*<.*>\s*)?(?:struct|class|union|enum(?:\s+class)?)\s+(\w+)")
ALIAS = re.compile(r"^using\s+(\w+)\s*=")
# "using test::PumpFor;" brings a name in: two files may both bring in the same
# one, but not one file bring it in and another define its own.
USING = re.compile(r"^using\s+((?:\w+::)+(\w+))\s*;")
# "using namespace cb::test;" brings in names no scan can list: such a file stays alone.
USING_NAMESPACE = re.compile(r"^using\s+namespace\s+(?!std\b)")
# "std::string Utf8(const char8_t* s) {", "constexpr int kRows = 3;", "const wchar_t kName[] = ..."
DECLARATION = re.compile(r"^(?!(?:return|namespace|using|typedef|if|for|while|switch|do|else)\b)"
                         r"[A-Za-z_][\w:<>,\s\*&]*?[\s\*&]([A-Za-z_]\w*)\s*(?:\(|=|\[|\{|;)")


def names(path):
    """The names a file defines at the start of a line: name -> how (a definition or a using-declaration)."""
    found = {}
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            if not line or line[0].isspace() or line.startswith(("//", "}", "TEST", "INSTANTIATE_", "MATCHER")):
                continue
            if USING_NAMESPACE.match(line):
                found.setdefault("using namespace", set()).add(line.strip())
                continue
            m = USING.match(line)
            if m:
                found.setdefault(m.group(2), set()).add(m.group(1))
                continue
            for pattern in (DEFINE, TYPE, ALIAS, DECLARATION):
                m = pattern.match(line)
                if m:
                    if m.group(1) != "operator":
                        found.setdefault(m.group(1), set()).add("")
                    break
    return found


INCLUDE = re.compile(r'^#\s*include\s+"([^"]+)"')
NAMESPACE = re.compile(r"^\s*namespace\s+([\w:]+)\s*\{")
QUALIFIER = re.compile(r"(?<![\w:])([A-Za-z_]\w*)::")
GLOBAL = {"cb", "std"}


def namespaces(path, root, seen):
    """The namespaces a file and the project headers it includes open, and those they name unqualified."""
    opens, uses = set(), set()
    if path in seen or not os.path.isfile(path):
        return opens, uses
    seen.add(path)
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            m = INCLUDE.match(line)
            if m:
                for base in (root, os.path.dirname(path)):
                    header = os.path.join(base, m.group(1))
                    if os.path.isfile(header):
                        more_opens, more_uses = namespaces(header, root, seen)
                        opens |= more_opens
                        uses |= more_uses
                        break
                continue
            m = NAMESPACE.match(line)
            if m:
                opens |= set(m.group(1).split("::")) - GLOBAL
            uses |= set(QUALIFIER.findall(line)) - GLOBAL
    return opens, uses


class Unit:
    def __init__(self, path, root):
        self.names = names(path)
        self.opens, self.uses = namespaces(path, root, set())

    def clashes(self, other):
        if "using namespace" in self.names or "using namespace" in other.names:
            return True
        for name in self.names.keys() & other.names.keys():
            mine, theirs = self.names[name], other.names[name]
            if "" in mine or "" in theirs or mine != theirs:
                return True
        return bool((self.opens - other.opens) & other.uses or (other.opens - self.opens) & self.uses)


def main():
    root, batch = sys.argv[1], int(sys.argv[2])
    groups = []  # [files, units]
    for path in sys.argv[3:]:
        mine = Unit(path, root)
        for group in groups:
            if len(group[0]) < batch and not any(mine.clashes(unit) for unit in group[1]):
                group[0].append(path)
                group[1].append(mine)
                break
        else:
            groups.append([[path], [mine]])
    for number, (files, _) in enumerate(groups):
        for path in files:
            print(f"{number}|{path}")


if __name__ == "__main__":
    main()
