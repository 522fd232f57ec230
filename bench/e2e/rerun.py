#!/usr/bin/env python3
"""Re-running W4 after a change of only its Format Text pattern: the wall time of a full run,
of the re-run under --watch (from the rename of the edited graph into place to the end of the
re-run's report) and of the re-run with --reuse (a new process that takes the stored results
again), each a median of --rounds.

W4 here: read the parts table, keep rows with quantity > 500, group by supplier, name one file
per group with Format Text and write each group to its file. The table is generated on first
use (generate_parts.py), as compare.py does.

    python3 bench/e2e/rerun.py --runner build/release/bin/plovdex-run --rows 10000000
"""
import argparse
import json
import os
import signal
import statistics
import subprocess
import sys
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
REPO = HERE.parent.parent


def write_graph(path, table, pattern):
    """The W4 graph with file names from `pattern`, renamed into place as editors save."""
    nodes = [
        {"id": "read", "kind": "ReadTable", "inputs": {"File": str(table)}},
        {"id": "quantity", "kind": "ConstructFilter",
         "inputs": {"Column": "quantity", "Operator": "GreaterThan", "Value": "500"}},
        {"id": "filter", "kind": "ApplyFilter",
         "inputs": {"Table": {"link": "read.Table"}, "Filter": [{"link": "quantity.Filter"}]}},
        {"id": "group", "kind": "GroupBy",
         "inputs": {"Table": {"link": "filter.FilteredTable"}, "Column": "supplier"}},
        {"id": "names", "kind": "FormatText",
         "inputs": {"Pattern": pattern, "Value": {"link": "group.Value"}}},
        {"id": "write", "kind": "WriteTable",
         "inputs": {"File": {"link": "names.Text"}, "Table": {"link": "group.GroupedTables"}}},
    ]
    beside = path.with_name(path.name + ".saving")
    beside.write_text(json.dumps({"nodes": nodes}))
    os.rename(beside, path)


def wall(command):
    start = time.monotonic()
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
    return time.monotonic() - start


def full_runs(runner, graph, table, rounds):
    times = []
    for i in range(rounds):
        write_graph(graph, table, f"out/full{i}-{{}}.csv")
        times.append(wall([runner, "-q", str(graph)]))
    return times


def reuse_runs(runner, graph, table, rounds, work):
    stored = work / "rerun.results.json"
    stored.unlink(missing_ok=True)
    write_graph(graph, table, "out/reuse-{}.csv")
    wall([runner, "-q", "--reuse", str(stored), str(graph)])
    times = []
    for i in range(rounds):
        write_graph(graph, table, f"out/reuse{i}-{{}}.csv")
        times.append(wall([runner, "-q", "--reuse", str(stored), str(graph)]))
    return times


def watch_runs(runner, graph, table, rounds, work):
    errors = work / "rerun.watch.err"

    def watching():
        return errors.read_text().count("watching")

    write_graph(graph, table, "out/watch-{}.csv")
    with open(errors, "w") as err:
        watcher = subprocess.Popen([runner, "--watch", str(graph)], stdout=subprocess.DEVNULL,
                                   stderr=err)
        try:
            while watching() < 1:
                time.sleep(0.001)
            times = []
            for i in range(rounds):
                seen = watching()
                start = time.monotonic()
                write_graph(graph, table, f"out/watch{i}-{{}}.csv")
                while watching() < seen + 1:
                    time.sleep(0.0002)
                times.append(time.monotonic() - start)
                time.sleep(0.2)
                if watching() != seen + 1:
                    sys.exit("a change ran the graph more than once")
        finally:
            watcher.send_signal(signal.SIGINT)
            status = watcher.wait()
    if status != 130:
        sys.exit(f"--watch ended with status {status}, not 130")
    return times


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--runner", required=True, help="path of plovdex-run")
    parser.add_argument("--work", default=str(REPO / "build" / "bench-e2e"),
                        help="where the table, the graph and its files go (default build/bench-e2e)")
    parser.add_argument("--rows", type=int, default=10_000_000, help="table rows (default 10000000)")
    parser.add_argument("--rounds", type=int, default=7, help="timed runs of each kind (default 7)")
    args = parser.parse_args()
    runner = str(Path(args.runner).resolve())
    work = Path(args.work).resolve()
    (work / "out").mkdir(parents=True, exist_ok=True)
    table = work / f"parts-{args.rows}.csv"
    if not table.exists():
        print(f"generating {table} ...", file=sys.stderr)
        subprocess.run([sys.executable, str(HERE / "generate_parts.py"), str(args.rows),
                        str(table)], check=True)
    graph = work / "rerun-w4.json"
    os.chdir(work)  # the graph's file names are relative to its folder, which is this one

    full = statistics.median(full_runs(runner, graph, table, args.rounds))
    watch = statistics.median(watch_runs(runner, graph, table, args.rounds, work))
    reuse = statistics.median(reuse_runs(runner, graph, table, args.rounds, work))
    print(f"W4 on {args.rows} rows, only the Format Text pattern changed (medians of "
          f"{args.rounds}):")
    print(f"  full run           {full:.3f} s")
    print(f"  --watch re-run     {watch:.3f} s  ({watch / full:.2f} x)")
    print(f"  --reuse re-run     {reuse:.3f} s  ({reuse / full:.2f} x)")


if __name__ == "__main__":
    main()
