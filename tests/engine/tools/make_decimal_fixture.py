#!/usr/bin/env python3
"""Writes tests/engine/decimal_fixture.txt: cases for DecimalAdd, DecimalSubtract,
DecimalMultiply and DecimalDivide with results from an independent model built
on Python's fractions.

Addition, subtraction and multiplication are exact. A quotient that does not
end stops 203 places after the scaled dividend's last digit (the dividend's
fraction digits less the divisor's, at least 0) and gains one unit in its last
place; a quotient that ends within those places is exact.

Each line: operation, operand a, operand b, expected result, separated by tabs.
Run from anywhere: python3 tests/engine/tools/make_decimal_fixture.py
"""
import os
import random
from fractions import Fraction

EXTRA_PLACES = 203
DIVIDE_BY_ZERO = "错误：除数不能为零"


def parse(text):
    """An operand's value and its number of fraction digits."""
    t = text.strip(" ")
    if t == "":
        return Fraction(0), 0
    negative = t.startswith("-")
    if negative:
        t = t[1:]
    whole, _, fraction = t.partition(".")
    digits = (whole + fraction) or "0"
    value = Fraction(int(digits), 10 ** len(fraction))
    return (-value if negative else value), len(fraction)


def write(value):
    """A terminating fraction as the shortest plain decimal text, "0" for zero."""
    if value == 0:
        return "0"
    sign = "-" if value < 0 else ""
    value = abs(value)
    places = 0
    while (value * 10 ** places).denominator != 1:
        places += 1
    scaled = str(int(value * 10 ** places)).rjust(places + 1, "0")
    if places == 0:
        return sign + scaled
    text = scaled[:-places] + "." + scaled[-places:]
    return sign + text.rstrip("0").rstrip(".")


def divide(a, b):
    x, fa = parse(a)
    y, fb = parse(b)
    if y == 0:
        return DIVIDE_BY_ZERO
    if x == 0:
        return "0"
    q = x / y
    places = max(fa - fb, 0) + EXTRA_PLACES
    scaled = abs(q) * 10 ** places
    if scaled.denominator == 1:
        return write(q)
    truncated = scaled.numerator // scaled.denominator
    result = Fraction(truncated + 1, 10 ** places)
    return write(-result if q < 0 else result)


def random_operand(rng, max_digits):
    whole = "".join(rng.choice("0123456789") for _ in range(rng.randint(0, max_digits)))
    fraction = "".join(rng.choice("0123456789") for _ in range(rng.randint(0, max_digits)))
    form = rng.random()
    if form < 0.15:
        text = whole or "0"                       # integer
    elif form < 0.25:
        text = "." + (fraction or "5")            # ".5"
    elif form < 0.35:
        text = (whole or "5") + "."               # "5."
    elif form < 0.45:
        text = "000" + (whole or "1") + "." + (fraction or "0") + "000"  # leading and trailing zeros
    else:
        text = (whole or "0") + "." + (fraction or "0")
    if rng.random() < 0.4:
        text = "-" + text
    if rng.random() < 0.05:
        text = " " + text + " "
    return text


def main():
    rng = random.Random(20261212)
    cases = []
    fixed = [("0", "0"), ("", ""), ("-0", "0"), ("0.000", "-0"), ("1", "3"), ("2", "3"),
             ("1", "7"), ("-1", "4"), ("999", "1"), (".5", ".25"), ("5.", "2"), ("1.25", "0.5"),
             ("1", "0.0001"), ("0." + "0" * 400 + "1", "3"), ("1", "0." + "0" * 400 + "1")]
    for a, b in fixed:
        cases.append((a, b))
    for _ in range(900):
        cases.append((random_operand(rng, 12), random_operand(rng, 12)))
    for _ in range(150):
        cases.append((random_operand(rng, 120), random_operand(rng, 120)))
    for _ in range(6):
        cases.append((random_operand(rng, 1200), random_operand(rng, 1200)))
    # Carries through long runs of nines and borrows through long runs of zeros.
    for n in (9, 10, 17, 18, 100, 250):
        cases.append(("9" * n, "1"))
        cases.append(("1" + "0" * n, "1"))
        cases.append(("0." + "9" * n, "0." + "0" * (n - 1) + "1"))

    lines = []
    for a, b in cases:
        x, _ = parse(a)
        y, _ = parse(b)
        lines.append(f"add\t{a}\t{b}\t{write(x + y)}")
        lines.append(f"subtract\t{a}\t{b}\t{write(x - y)}")
        lines.append(f"multiply\t{a}\t{b}\t{write(x * y)}")
        lines.append(f"divide\t{a}\t{b}\t{divide(a, b)}")
    here = os.path.dirname(os.path.abspath(__file__))
    path = os.path.join(here, "..", "decimal_fixture.txt")
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
