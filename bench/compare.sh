#!/usr/bin/env bash
# Times the evaluation driver against bc (scale=200) and Python's decimal on
# the same generated lines and the same long operands, and prints the ratios.
#
#   bench/compare.sh [build-folder]     (default build/bench; configured and
#                                        built with the bench preset if missing)
#
# 1. Everyday lines: one process each for the driver, bc and Python over the
#    same file of lines (+ - * / brackets, decimals, whole powers).
# 2. Long operands, per process: lines "A*B" and "A/B" of 1000-digit operands
#    through the driver and bc.
# 3. Long operands, in process: DecimalMultiply/DecimalDivide from the
#    Google Benchmark program against Python decimal's * and / with the
#    precision set to the dividend's digits + 203.
# Every figure is CPU time, steadier than the wall clock on a busy machine.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build/bench}"
lines="${LINES_COUNT:-20000}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

if [ ! -x "$build/evalline" ] || [ ! -x "$build/benchmarks" ]; then
  cmake --preset bench -B "$build" -S "$root" >/dev/null
  cmake --build "$build" --target evalline benchmarks >/dev/null
fi
command -v bc >/dev/null || { echo "bc is missing (apt-get install bc)"; exit 1; }

python3 - "$work" "$lines" <<'PY'
import random, sys
work, count = sys.argv[1], int(sys.argv[2])
rng = random.Random(2026)
def number():
    kind = rng.random()
    if kind < 0.5:
        return str(rng.randint(1, 9999))
    if kind < 0.9:
        return f"{rng.randint(0, 9999)}.{rng.randint(1, 99)}"
    return str(rng.randint(1, 999999999))
def expression(depth=0):
    parts = [number()]
    for _ in range(rng.randint(1, 3)):
        op = rng.choice("+-*/")
        if depth < 1 and rng.random() < 0.2:
            parts += [op, "(" + expression(depth + 1) + ")"]
        else:
            parts += [op, number()]
    if rng.random() < 0.1:
        parts += ["+", f"{rng.randint(2, 9)}^{rng.randint(2, 9)}"]
    return "".join(parts)
with open(f"{work}/everyday.txt", "w") as f:
    for _ in range(count):
        f.write(expression() + "\n")
def digits(n):
    return str(rng.randint(1, 9)) + "".join(rng.choice("0123456789") for _ in range(n - 1))
with open(f"{work}/long_mul.txt", "w") as m, open(f"{work}/long_div.txt", "w") as d, \
     open(f"{work}/operands.txt", "w") as o:
    for _ in range(200):
        a, b = digits(1000), digits(1000)
        m.write(f"{a}*{b}\n")
        d.write(f"{a}/{b}\n")
    for n in (1000, 10000):
        o.write(f"{n} {digits(n)} {digits(n)}\n")
PY

# CPU seconds (user + system) that a command reading a file on standard
# input takes: steadier than the wall clock on a loaded machine. The best of
# three runs.
seconds() {
  local input="$1"; shift
  python3 - "$input" "$@" <<'PY'
import resource, subprocess, sys
best = None
for _ in range(3):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    with open(sys.argv[1], "rb") as f:
        subprocess.run(sys.argv[2:], stdin=f, stdout=subprocess.DEVNULL, check=True)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    used = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    best = used if best is None else min(best, used)
print(f"{max(best, 0.0005):.4f}")
PY
}

with_scale() { { echo "scale=200"; cat "$1"; } > "$1.bc"; }
with_scale "$work/everyday.txt"
with_scale "$work/long_mul.txt"
with_scale "$work/long_div.txt"

cat > "$work/pydecimal.py" <<'PY'
import re, sys
from decimal import Decimal, getcontext
getcontext().prec = 200
number = re.compile(r"\d+(?:\.\d+)?")
for line in sys.stdin:
    line = line.strip()
    if line:
        expr = number.sub(lambda m: f"Decimal('{m.group(0)}')", line).replace("^", "**")
        str(eval(expr))
PY

ratio() { python3 -c "print(f'{$1 / $2:.2f}')"; }

echo "== Everyday lines ($lines lines, one process each; CPU seconds, best of 3)"
t_driver=$(seconds "$work/everyday.txt" "$build/evalline")
t_bc=$(BC_LINE_LENGTH=0 seconds "$work/everyday.txt.bc" bc -q)
t_py=$(seconds "$work/everyday.txt" python3 "$work/pydecimal.py")
printf "  %-22s %8.3f s  %10.0f lines/s\n" "evalline" "$t_driver" "$(ratio "$lines" "$t_driver")"
printf "  %-22s %8.3f s  %10.0f lines/s\n" "bc (scale=200)" "$t_bc" "$(ratio "$lines" "$t_bc")"
printf "  %-22s %8.3f s  %10.0f lines/s\n" "python3 decimal" "$t_py" "$(ratio "$lines" "$t_py")"
echo "  driver speed / bc speed: $(ratio "$t_bc" "$t_driver")x   driver / python: $(ratio "$t_py" "$t_driver")x"

echo "== 1000-digit operands, 200 lines per file, one process each (CPU seconds)"
for op in mul div; do
  t_driver=$(seconds "$work/long_$op.txt" "$build/evalline")
  t_bc=$(BC_LINE_LENGTH=0 seconds "$work/long_$op.txt.bc" bc -q)
  printf "  %-4s evalline %7.3f s   bc %7.3f s   driver speed / bc speed %sx\n" \
    "$op" "$t_driver" "$t_bc" "$(ratio "$t_bc" "$t_driver")"
done

echo "== In process, CPU time per operation: DecimalMultiply / DecimalDivide vs Python decimal (prec = dividend digits + 203)"
"$build/benchmarks" --benchmark_filter='BM_Decimal(Multiply|Divide)/(1000|10000)$' \
  --benchmark_format=json --benchmark_min_time=0.3 > "$work/bench.json" 2>/dev/null
python3 - "$work/bench.json" "$work/operands.txt" <<'PY'
import json, sys, time, timeit
from decimal import Decimal, getcontext
ours = {}
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3}[b["time_unit"]]
    ours[b["name"]] = b["cpu_time"] * scale
for row in open(sys.argv[2]):
    n, a, b = row.split()
    getcontext().prec = int(n) + 203
    x, y = Decimal(a), Decimal(b)
    for name, op in (("Multiply", lambda: x * y), ("Divide", lambda: x / y)):
        number = 200 if int(n) <= 1000 else 20
        py = min(timeit.repeat(op, number=number, repeat=5, timer=time.process_time)) / number
        mine = ours.get(f"BM_Decimal{name}/{n}")
        if mine is None:
            continue
        print(f"  {name:<8} {n:>5} digits: ours {mine * 1e6:9.1f} us   python {py * 1e6:9.1f} us   ours/python {mine / py:5.2f}")
PY
