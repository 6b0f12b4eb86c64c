#!/usr/bin/env python3
"""Compares two golden-run files (one line per trace and domain: a label,
then each value as the 16 hex digits of its IEEE double): the same labels,
and every value within TOLERANCE of its trace's peak. Prints how many values
differ in their bits and the largest difference found.

    compare-golden.py A B [TOLERANCE]
"""
import struct
import sys


def rows(path):
    table = {}
    with open(path) as f:
        for line in f:
            words = line.split()
            values = [w for w in words if len(w) == 16]
            label = " ".join(w for w in words if len(w) != 16)
            table[label] = [struct.unpack(">d", bytes.fromhex(v))[0] for v in values]
    return table


def main():
    a, b = rows(sys.argv[1]), rows(sys.argv[2])
    tolerance = float(sys.argv[3]) if len(sys.argv) > 3 else 1e-12
    if a.keys() != b.keys():
        print("the two files hold different traces", file=sys.stderr)
        return 1
    differ = total = 0
    worst = 0.0
    for label, values in a.items():
        other = b[label]
        if len(values) != len(other):
            print(f"{label}: {len(values)} values against {len(other)}", file=sys.stderr)
            return 1
        peak = max((abs(v) for v in values), default=0.0) or 1.0
        for x, y in zip(values, other):
            total += 1
            if x != y:
                differ += 1
                worst = max(worst, abs(x - y) / peak)
    print(f"{differ} of {total} values differ in their bits; largest difference {worst:.3g} of the trace peak")
    if not worst <= tolerance:
        print(f"beyond the tolerance {tolerance:g}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
