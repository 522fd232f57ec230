#!/usr/bin/env python3
"""Runs the same table work with plovdex-run, Miller and pandas, side by side, and reports.

Workloads (each on a 100 000-row and a 1 000 000-row parts table):
  W1  read, keep rows with quantity > 500, write
  W2  read, keep rows with quantity > 500 and status equal to "active" ignoring case, write
  W3  read, group by category, report the row count of every group

Tools run alternately (A B C A B C ...) after one warm-up round, so that a change in the
machine's state hits all of them alike. Every run's answer is checked against the others: rows
are compared as sorted lines, group counts as mappings, so a fast wrong answer cannot win.
"""
import argparse
import json
import os
import resource
import statistics
import subprocess
import sys
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
PANDAS_PYTHON = "/usr/bin/python3"  # Debian's python3-pandas lives with the system interpreter

PANDAS_SCRIPTS = {
    "W1": (
        "import pandas as pd, sys\n"
        "df = pd.read_csv(sys.argv[1], dtype=str, keep_default_na=False)\n"
        "df[df['quantity'].astype(int) > 500].to_csv(sys.argv[2], index=False)\n"),
    "W2": (
        "import pandas as pd, sys\n"
        "df = pd.read_csv(sys.argv[1], dtype=str, keep_default_na=False)\n"
        "keep = (df['quantity'].astype(int) > 500) & (df['status'].str.lower() == 'active')\n"
        "df[keep].to_csv(sys.argv[2], index=False)\n"),
    "W3": (
        "import pandas as pd, sys\n"
        "df = pd.read_csv(sys.argv[1], dtype=str, keep_default_na=False)\n"
        "for key, n in df.groupby('category').size().items(): print(f'{key}\\t{n}')\n"),
}

MILLER_ARGS = {
    "W1": ["filter", "$quantity > 500"],
    "W2": ["filter", '$quantity > 500 && tolower($status) == "active"'],
    "W3": ["count", "-g", "category"],
}


def plovdex_graph(workload, table, output):
    """The graph file of a workload, in the runner's graph format (docs/graph-format.md)."""
    nodes = [{"id": "read", "kind": "ReadTable", "inputs": {"File": str(table)}}]
    if workload in ("W1", "W2"):
        filters = [{"link": "quantity.Filter"}]
        nodes.append({"id": "quantity", "kind": "ConstructFilter",
                      "inputs": {"Column": "quantity", "Operator": "GreaterThan", "Value": "500"}})
        if workload == "W2":
            nodes.append({"id": "status", "kind": "ConstructFilter",
                          "inputs": {"Column": "status", "Operator": "Equal", "Value": "active"}})
            filters.append({"link": "status.Filter"})
        nodes.append({"id": "filter", "kind": "ApplyFilter",
                      "inputs": {"Table": {"link": "read.Table"}, "Filter": filters}})
        nodes.append({"id": "write", "kind": "WriteTable",
                      "inputs": {"File": str(output), "Table": {"link": "filter.FilteredTable"}}})
    else:
        nodes.append({"id": "group", "kind": "GroupBy",
                      "inputs": {"Table": {"link": "read.Table"}, "Column": "category"}})
    return {"nodes": nodes}


class Tool:
    def __init__(self, name, command, answer):
        self.name, self.command, self.answer = name, command, answer


def tools_for(workload, table, work, runner):
    out = work / f"{workload}-out"
    graph = work / f"{workload}-{table.stem}.json"
    graph.write_text(json.dumps(plovdex_graph(workload, table, out.with_suffix(".plovdex.csv")),
                                indent=1))
    script = work / f"{workload}.py"
    script.write_text(PANDAS_SCRIPTS[workload])
    if workload == "W3":
        return [
            Tool("plovdex", [runner, str(graph)], group_counts_of_runner),
            Tool("miller", ["mlr", "--icsv", "--otsv", "--headerless-tsv-output"] +
                 MILLER_ARGS[workload] + [str(table)], group_counts_of_tsv),
            Tool("pandas", [PANDAS_PYTHON, str(script), str(table)], group_counts_of_tsv),
        ]
    return [
        Tool("plovdex", [runner, str(graph)],
             lambda _: sorted_lines(out.with_suffix(".plovdex.csv"))),
        Tool("miller", ["sh", "-c", 'exec mlr --icsv --ocsv "$@" > "$0"',
                        str(out.with_suffix(".miller.csv"))] + MILLER_ARGS[workload] + [str(table)],
             lambda _: sorted_lines(out.with_suffix(".miller.csv"))),
        Tool("pandas", [PANDAS_PYTHON, str(script), str(table), str(out.with_suffix(".pandas.csv"))],
             lambda _: sorted_lines(out.with_suffix(".pandas.csv"))),
    ]


def sorted_lines(path):
    lines = path.read_text(encoding="utf-8").splitlines()
    return (lines[0] if lines else "", sorted(lines[1:]))


def group_counts_of_tsv(stdout):
    counts = {}
    for line in stdout.splitlines():
        if line.strip():
            key, count = line.rsplit("\t", 1)
            counts[key] = int(count)
    return counts


def group_counts_of_runner(stdout):
    # The runner's group summary: lines "group<TAB><node><TAB><rows><TAB><value>".
    counts = {}
    for line in stdout.splitlines():
        fields = line.split("\t", 3)
        if len(fields) == 4 and fields[0] == "group":
            counts[fields[3]] = int(fields[2])
    return counts


def run_one(tool):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    proc = subprocess.Popen(tool.command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    stdout, stderr = proc.communicate()
    wall = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    if proc.returncode != 0:
        raise SystemExit(f"{tool.name} failed ({proc.returncode}): {' '.join(tool.command)}\n{stderr}")
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return wall, cpu, stdout


def peak_kib(tool):
    """Peak resident memory of one run, measured alone: ru_maxrss of the children is a maximum
    over all children ever reaped, so each tool's peak is read in a fresh measuring process."""
    probe = ("import resource, subprocess, sys\n"
             "subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)\n"
             "print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)\n")
    result = subprocess.run([sys.executable, "-c", probe] + tool.command,
                            capture_output=True, text=True, check=True)
    return int(result.stdout.strip())


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--runner", required=True, help="path of plovdex-run")
    parser.add_argument("--work", default=str(HERE.parent.parent / "build" / "bench-e2e"))
    parser.add_argument("--repeats", type=int, default=5)
    parser.add_argument("--rows", type=int, nargs="+", default=[100_000, 1_000_000])
    args = parser.parse_args()

    # Absolute, because the runner reads the file names in a graph relative to the graph file.
    work = Path(args.work).resolve()
    work.mkdir(parents=True, exist_ok=True)
    tables = {}
    for rows in args.rows:
        table = work / f"parts-{rows}.csv"
        if not table.exists():
            print(f"generating {table} ...", file=sys.stderr)
            subprocess.run([sys.executable, str(HERE / "generate_parts.py"), str(rows), str(table)],
                           check=True)
        tables[rows] = table

    print(f"machine: {os.cpu_count()} cores; {args.repeats} timed runs per tool after one warm-up")
    results = {}
    failures = []
    for workload in ("W1", "W2", "W3"):
        for rows, table in tables.items():
            tools = tools_for(workload, table, work, args.runner)
            samples = {t.name: {"wall": [], "cpu": []} for t in tools}
            answers = {}
            for round_no in range(args.repeats + 1):
                for tool in tools:
                    wall, cpu, stdout = run_one(tool)
                    answers[tool.name] = tool.answer(stdout)
                    if round_no > 0:
                        samples[tool.name]["wall"].append(wall)
                        samples[tool.name]["cpu"].append(cpu)
            reference = answers["miller"]
            for name, answer in answers.items():
                if answer != reference:
                    failures.append(f"{workload} {rows} rows: {name} disagrees with miller")
            if workload == "W3" and not reference:
                failures.append(f"{workload} {rows} rows: no groups reported")
            for tool in tools:
                entry = {k: statistics.median(v) for k, v in samples[tool.name].items()}
                entry["peak_kib"] = peak_kib(tool)
                results[(workload, rows, tool.name)] = entry
            report(workload, rows, tools, results)
    print()
    scaling(results, args.rows)
    targets(results, max(args.rows), failures)
    for failure in failures:
        print("ANSWER MISMATCH:", failure)
    return 1 if failures else 0


def report(workload, rows, tools, results):
    print(f"\n{workload}, {rows} rows")
    print(f"  {'tool':8} {'wall s':>8} {'cpu s':>8} {'peak MiB':>9} {'wall vs plovdex':>16}")
    ours = results[(workload, rows, "plovdex")]
    for tool in tools:
        r = results[(workload, rows, tool.name)]
        print(f"  {tool.name:8} {r['wall']:8.3f} {r['cpu']:8.3f} {r['peak_kib'] / 1024:9.1f} "
              f"{ours['wall'] / r['wall']:16.2f}")


def scaling(results, row_counts):
    if len(row_counts) < 2:
        return
    small, large = min(row_counts), max(row_counts)
    print(f"cost ratio of {large} to {small} rows (plovdex): time, memory")
    for workload in ("W1", "W2", "W3"):
        a, b = results[(workload, small, "plovdex")], results[(workload, large, "plovdex")]
        print(f"  {workload}: {b['wall'] / a['wall']:.2f}x time, {b['peak_kib'] / a['peak_kib']:.2f}x memory")


def targets(results, rows, failures):
    print(f"targets at {rows} rows: wall <= 0.8 x miller and <= 0.4 x pandas; peak <= miller, <= pandas")
    for workload in ("W1", "W2", "W3"):
        ours = results[(workload, rows, "plovdex")]
        mlr, pds = results[(workload, rows, "miller")], results[(workload, rows, "pandas")]
        checks = [
            ("wall/miller", ours["wall"] / mlr["wall"], 0.8),
            ("wall/pandas", ours["wall"] / pds["wall"], 0.4),
            ("peak/miller", ours["peak_kib"] / mlr["peak_kib"], 1.0),
            ("peak/pandas", ours["peak_kib"] / pds["peak_kib"], 1.0),
        ]
        text = ", ".join(f"{name} {value:.2f} ({'met' if value <= bound else 'MISSED'})"
                         for name, value, bound in checks)
        print(f"  {workload}: {text}")


if __name__ == "__main__":
    sys.exit(main())
