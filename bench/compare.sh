#!/usr/bin/env bash
# Times the evaluation driver against bc (scale=200), Python's decimal and
# GMP on the same generated lines and operand sizes, and prints the ratios.
#
#   bench/compare.sh [build-folder]     (default build/bench; configured and
#                                        built with the bench preset if missing)
#
# 1. Everyday lines: one process each for the driver, bc and Python over the
#    same file of lines (+ - * / brackets, decimals, whole powers).
# 2. Long operands, per process: lines "A*B" and "A/B" of 1000-digit operands
#    through the driver and bc.
# 3. Long operands, in process, text in and text out for every column: the
#    whole evaluator on "A*B" (both n digits) and "C/B" (C of 2n digits, B of
#    n) from the Google Benchmark program, bench/gmp_text.c (GMP: read the
#    texts, operate, write the result) and Python's decimal (Decimal(text),
#    operate, str). Python's precision is the number of digits the engine's
#    result has: every digit of a product (it does not round) and the
#    quotient's whole digits plus the 203 places the engine gives.
# 4. DecimalMultiply/DecimalDivide alone on n-digit operands against Python.
# 5. The allocator: the cases whose memory the program reuses (long numbers,
#    the pad's keystroke, the store's load, long lines) with the allocator's
#    defaults, and beside them, as a second column, with glibc's heap
#    trimming off (GLIBC_TUNABLES), which shows what the allocator costs.
# 6. The chat store (bench/chat_store_bench.cpp): logins against the floor
#    (reading the blocks kept and inflating each once), a login among planted
#    blocks, a login and a poll reply with 100 bombs among large blocks
#    against the same without them, appends past the cap and a clear, both
#    columns as in 5.
#    `bench/compare.sh --store [build-folder]` runs this section alone.
# Every case of the Google Benchmark program runs in a process of its own
# (glibc adapts its thresholds to what a process freed before, so a case
# would otherwise measure its neighbours), with the allocator's defaults:
# the headline figures are the program as users run it. Every figure is CPU
# time, steadier than the wall clock on a busy machine.
# The GMP column needs libgmp-dev: the script installs it with apt-get when it
# runs as root and the package is missing, and leaves the column out
# otherwise.
set -euo pipefail
store_only=""
if [ "${1:-}" = "--store" ]; then store_only=1; shift; fi
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build/bench}"
lines="${LINES_COUNT:-20000}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

if [ -z "$store_only" ] && { [ ! -x "$build/evalline" ] || [ ! -x "$build/benchmarks" ]; }; then
  cmake --preset bench -B "$build" -S "$root" >/dev/null
  cmake --build "$build" --target evalline benchmarks >/dev/null
fi

# Runs each named benchmark in a process of its own and writes "name seconds"
# lines (the best CPU time of REPS repetitions, 5 unless set); with
# TRIM_OFF=1 the processes run with glibc's trimming and mapping thresholds
# at 64 MiB.
run_cases() {
  python3 - "$build/benchmarks" "$@" <<'PY'
import json, os, subprocess, sys
binary, names = sys.argv[1], sys.argv[2:]
env = dict(os.environ)
if env.get("TRIM_OFF") == "1":
    env["GLIBC_TUNABLES"] = "glibc.malloc.trim_threshold=67108864:glibc.malloc.mmap_threshold=67108864"
for name in names:
    out = subprocess.run([binary, f"--benchmark_filter=^{name}$", "--benchmark_format=json",
                          "--benchmark_min_time=0.2", f"--benchmark_repetitions={env.get('REPS', '5')}"],
                         env=env, capture_output=True, text=True, check=True).stdout
    best = None
    for b in json.loads(out)["benchmarks"]:
        if b.get("run_type") == "aggregate":
            continue
        scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3}[b["time_unit"]]
        best = b["cpu_time"] * scale if best is None else min(best, b["cpu_time"] * scale)
    print(name, best)
PY
}

# Runs the cases with the allocator's defaults and with trimming off, into
# $work/<name>_default.txt and $work/<name>_trimoff.txt.
run_columns() {
  local name="$1"; shift
  run_cases "$@" > "$work/${name}_default.txt"
  TRIM_OFF=1 run_cases "$@" > "$work/${name}_trimoff.txt"
}

# Prints the cases of run_columns <name> with both columns and their ratio.
show_columns() {
  python3 - "$work/$1_default.txt" "$work/$1_trimoff.txt" "$2" <<'PY'
import sys
read = lambda path: {n: float(t) for n, t in (row.split() for row in open(path))}
default, trimoff = read(sys.argv[1]), read(sys.argv[2])
print(sys.argv[3])
print(f"  {'case':<46}{'defaults':>12}{'trim off':>12}{'ratio':>8}")
for name in default:
    d, t = default[name], trimoff[name]
    print(f"  {name:<46}{d * 1e6:10.1f}us{t * 1e6:10.1f}us{d / t:7.2f}x")
PY
}

store_section() {
  local cases="BM_ReadAndInflateEveryBlock/1000 BM_LoginLoad/1000 BM_ReadAndInflateEveryBlock/100000
    BM_LoginLoad/100000 BM_ReadAndInflateLargeWindow/9 BM_LoginLargeWindow/9 BM_ReadAndInflateLargeWindow/18
    BM_LoginLargeWindow/18 BM_ReadAndInflateLargeWindow/36 BM_LoginLargeWindow/36 BM_ReadAndInflateLargeWindow/60
    BM_LoginLargeWindow/60
    BM_LoginAmongPlantedBlocks/1000/iterations:1 BM_LoginAmongBombs/9 BM_PollReplyLargeBlocks/9
    BM_PollReplyAmongBombs/9 BM_AppendLargeBlocks/36/iterations:256
    BM_AppendLargeBlocks/60/iterations:256 BM_ClearConversation/iterations:3"
  # shellcheck disable=SC2086
  REPS=${REPS:-3} run_columns store $cases
  show_columns store "== The chat store, one process per case, CPU time per call (best of the repetitions)"
  python3 - "$work/store_default.txt" "$work/store_trimoff.txt" <<'PY'
import sys
read = lambda path: {n: float(t) for n, t in (row.split() for row in open(path))}
default, trimoff = read(sys.argv[1]), read(sys.argv[2])
print("== The login against the floor (reading the blocks kept, inflating each once)")
for login, floor, label in (("BM_LoginLoad/1000", "BM_ReadAndInflateEveryBlock/1000", "1,000 short messages"),
                            ("BM_LoginLoad/100000", "BM_ReadAndInflateEveryBlock/100000", "100,000 short messages"),
                            ("BM_LoginLargeWindow/9", "BM_ReadAndInflateLargeWindow/9", "1,001 blocks of 9 KB text"),
                            ("BM_LoginLargeWindow/18", "BM_ReadAndInflateLargeWindow/18", "1,001 blocks of 18 KB text"),
                            ("BM_LoginLargeWindow/36", "BM_ReadAndInflateLargeWindow/36", "1,001 blocks of 36 KB text"),
                            ("BM_LoginLargeWindow/60", "BM_ReadAndInflateLargeWindow/60", "1,001 blocks of 60 KB text")):
    print(f"  {label:<46}{default[login] / default[floor]:6.2f}x   (trim off {trimoff[login] / trimoff[floor]:.2f}x)")
print("== 100 planted bombs among 1,001 blocks of 9 KB against the same blocks alone")
for bombs, alone, label in (("BM_LoginAmongBombs/9", "BM_LoginLargeWindow/9", "login"),
                            ("BM_PollReplyAmongBombs/9", "BM_PollReplyLargeBlocks/9", "poll reply")):
    print(f"  {label:<46}{default[bombs] / default[alone]:6.2f}x   (trim off {trimoff[bombs] / trimoff[alone]:.2f}x)")
PY
}

if [ -n "$store_only" ]; then
  if [ ! -x "$build/benchmarks" ]; then
    cmake --preset bench -B "$build" -S "$root" >/dev/null
    cmake --build "$build" --target benchmarks >/dev/null
  fi
  store_section
  exit 0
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
with open(f"{work}/long_ops.txt", "w") as o:
    for n in (1000, 10000, 30000):
        o.write(f"mul {digits(n)} {digits(n)}\n")
    for n in (1000, 10000, 20000):
        o.write(f"div {digits(2 * n)} {digits(n)}\n")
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

# GMP with text, when the library can be had.
gmp_build() { cc -O2 -o "$work/gmp_text" "$root/bench/gmp_text.c" -lgmp >/dev/null 2>&1; }
if ! gmp_build && [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
  { apt-get install -y --no-install-recommends libgmp-dev || { apt-get update && apt-get install -y --no-install-recommends libgmp-dev; }; } >/dev/null 2>&1 || true
  gmp_build || true
fi
: > "$work/gmp.txt"
if [ -x "$work/gmp_text" ]; then "$work/gmp_text" "$work/long_ops.txt" 10 > "$work/gmp.txt"; else echo "  (no libgmp-dev: the GMP column is left out)"; fi

long_cases="BM_EvalLongMultiply/1000 BM_EvalLongMultiply/10000 BM_EvalLongMultiply/30000 BM_EvalLongDivide/1000
  BM_EvalLongDivide/10000 BM_EvalLongDivide/20000 BM_DecimalMultiply/1000 BM_DecimalMultiply/10000
  BM_DecimalDivide/1000 BM_DecimalDivide/10000"
# shellcheck disable=SC2086
run_cases $long_cases > "$work/bench.txt"

python3 - "$work/bench.txt" "$work/long_ops.txt" "$work/gmp.txt" "$work/operands.txt" <<'PY'
import sys, time, timeit
from decimal import Decimal, getcontext
ours = {}
for row in open(sys.argv[1]):
    name, seconds = row.split()
    ours[name] = float(seconds)
gmp = {}
for row in open(sys.argv[3]):
    op, n, seconds = row.split()
    gmp[(op, int(n))] = float(seconds)

def best(work, number):
    return min(timeit.repeat(work, number=number, repeat=5, timer=time.process_time)) / number

# Python's precision: every digit of a product, and of a quotient its whole
# digits plus the 203 places the engine gives.
def product_precision(a, b): return len(a) + len(b)
def quotient_precision(a, b): return len(a) - len(b) + 1 + 203

print("== Long operands in process, text in and text out, CPU time per operation (best of 5)")
print(f"  {'work':<34}{'engine':>11}{'GMP+text':>11}{'Python':>11}{'engine/GMP':>12}{'engine/Python':>15}")
cell = lambda t: f"{t * 1e6:9.0f}us" if t else f"{'-':>11}"
ratio = lambda x, y: f"{x / y:.2f}x" if x and y else "-"
for row in open(sys.argv[2]):
    op, a, b = row.split()
    n = len(b)
    if op == "mul":
        label, bench = f'"A*B", {n} x {n} digits', f"BM_EvalLongMultiply/{n}"
        getcontext().prec = product_precision(a, b)
        work = lambda: str(Decimal(a) * Decimal(b))
    else:
        label, bench = f'"C/B", {len(a)} / {n} digits', f"BM_EvalLongDivide/{n}"
        getcontext().prec = quotient_precision(a, b)
        work = lambda: str(Decimal(a) / Decimal(b))
    py = best(work, 50 if n <= 1000 else 5)
    mine, theirs = ours.get(bench), gmp.get((op, n))
    print(f"  {label:<34}{cell(mine)}{cell(theirs)}{cell(py)}{ratio(mine, theirs):>12}{ratio(mine, py):>15}")

print("== In process, CPU time per operation: DecimalMultiply / DecimalDivide (both operands n digits) vs Python decimal")
for row in open(sys.argv[4]):
    n, a, b = row.split()
    x, y = Decimal(a), Decimal(b)
    for name, op, prec in (("Multiply", lambda: x * y, product_precision(a, b)),
                           ("Divide", lambda: x / y, quotient_precision(a, b))):
        getcontext().prec = prec
        py = best(op, 200 if int(n) <= 1000 else 20)
        mine = ours.get(f"BM_Decimal{name}/{n}")
        if mine is None:
            continue
        print(f"  {name:<8} {n:>5} digits: ours {mine * 1e6:9.1f} us   python {py * 1e6:9.1f} us   ours/python {mine / py:5.2f}")
PY

# 5. The allocator's defaults beside trimming off, each case in a process of its own.
alloc_cases="BM_EvalLongAdd/30000 BM_EvalLongMultiply/30000 BM_EvalLongDivide/10000 BM_EvalLongDivide/20000
  BM_PadKeystrokeOnLine1000/0 BM_PadKeystrokeOnLine1000/4000 BM_ReadAndInflateEveryBlock/1000
  BM_LoadMessageStore/1000 BM_LoginLoad/1000 BM_LongLineSums/1000 BM_LongLineSums/10000
  BM_LongLineProducts/1000 BM_LongLineProducts/10000 BM_LongLinePowers/1000 BM_LongLinePowers/10000
  BM_LongLinePercent/1000 BM_LongLinePercent/10000 BM_LongLineFunctions/1000 BM_LongLineFunctions/10000
  BM_EvalExpressionEveryday"
# shellcheck disable=SC2086
run_columns alloc $alloc_cases
show_columns alloc "== The allocator's defaults (headline) and trimming off, one process per case, CPU time per call (best of 5)"
python3 - "$work/alloc_default.txt" "$work/alloc_trimoff.txt" <<'PY'
import sys
read = lambda path: {n: float(t) for n, t in (row.split() for row in open(path))}
default, trimoff = read(sys.argv[1]), read(sys.argv[2])
def ratio(label, a, b):
    print(f"  {label:<58}{default[a] / default[b]:6.2f}x   (trim off {trimoff[a] / trimoff[b]:.2f}x)")
print("== Ratios with the allocator's defaults")
label = '"A+B", 30000 digits: defaults / trim off'
print(f"  {label:<58}{default['BM_EvalLongAdd/30000'] / trimoff['BM_EvalLongAdd/30000']:6.2f}x")
ratio("keystroke on line 1000: 4 MB document / 30 KB one", "BM_PadKeystrokeOnLine1000/4000", "BM_PadKeystrokeOnLine1000/0")
ratio("loading 1,000 store messages / reading and inflating them", "BM_LoadMessageStore/1000", "BM_ReadAndInflateEveryBlock/1000")
ratio("the login's load of them / reading and inflating them", "BM_LoginLoad/1000", "BM_ReadAndInflateEveryBlock/1000")
for kind in ("Sums", "Products", "Powers", "Percent", "Functions"):
    ratio(f"10,000-term line / 1,000-term line ({kind.lower()})", f"BM_LongLine{kind}/10000", f"BM_LongLine{kind}/1000")
PY

store_section
