#!/usr/bin/env python3
"""Writes a parts catalogue of about the requested size in MB, for the XML node benchmark."""
import argparse
import random

CATEGORIES = ["Fasteners", "Bearings", "Seals", "Springs", "Gears", "Shafts", "Valves", "Pumps"]


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("output")
    parser.add_argument("--mb", type=float, default=50.0)
    args = parser.parse_args()
    target = int(args.mb * 1024 * 1024)
    rng = random.Random(50)
    written = 0
    with open(args.output, "w", encoding="utf-8") as out:
        head = '<?xml version="1.0" encoding="UTF-8"?>\n<catalogue xmlns:s="urn:supplier">\n'
        out.write(head)
        written += len(head.encode())
        part = 0
        while written < target:
            category = rng.choice(CATEGORIES)
            record = (
                f'  <part id="P-{part:07d}">\n'
                f"    <name>{category} part {part} \u017ei\u010dka</name>\n"
                f"    <category>{category}</category>\n"
                f'    <price currency="EUR">{rng.randint(1, 99999) / 100:.2f}</price>\n'
                f"    <s:supplier>Supplier {rng.randint(1, 999):03d}</s:supplier>\n"
                f"  </part>\n"
            )
            out.write(record)
            written += len(record.encode())
            part += 1
        out.write("</catalogue>\n")
    print(f"{args.output}: {part} parts, {written / 1048576:.1f} MB")


if __name__ == "__main__":
    main()
