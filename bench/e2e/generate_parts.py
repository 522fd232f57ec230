#!/usr/bin/env python3
"""Writes a deterministic parts table as CSV: the same rows for the same row count on any machine.

Columns: part number, name, category (50 values), supplier (200 values), quantity (1 to 1000),
mass, price, and a status whose letter case varies, so that a filter ignoring case has work to do.
No text holds a comma, a quote or a line break, so every tool reads the file the same way.
"""
import argparse
import random

STATUSES = ["active", "Active", "ACTIVE", "retired", "Retired", "pending", "PENDING", "blocked"]
WORDS = ["bolt", "nut", "washer", "bracket", "flange", "gasket", "bearing", "shaft", "spring",
         "clip", "rivet", "pin", "hinge", "panel", "seal", "valve", "hose", "clamp", "gear", "cap"]


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("rows", type=int)
    parser.add_argument("output")
    args = parser.parse_args()

    rng = random.Random(20261222)
    categories = [f"CAT-{i:02d}" for i in range(50)]
    suppliers = [f"Supplier {i:03d}" for i in range(200)]
    with open(args.output, "w", encoding="utf-8", newline="\n") as out:
        out.write("part,name,category,supplier,quantity,mass,price,status\n")
        lines = []
        for i in range(args.rows):
            lines.append(
                f"P{i:07d},{rng.choice(WORDS)} {rng.choice(WORDS)} {rng.randint(1, 99)},"
                f"{rng.choice(categories)},{rng.choice(suppliers)},{rng.randint(1, 1000)},"
                f"{rng.randint(1, 500000) / 100:.2f},{rng.randint(1, 99999) / 100:.2f},"
                f"{rng.choice(STATUSES)}\n")
            if len(lines) == 10000:
                out.writelines(lines)
                lines.clear()
        out.writelines(lines)


if __name__ == "__main__":
    main()
