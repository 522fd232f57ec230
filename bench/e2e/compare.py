#!/usr/bin/env python3
"""Runs the same table and XML work with plovdex-run and the tools people would use instead, side
by side, and reports time, peak memory and the targets.

Workloads, each on generated parts tables (generate_parts.py; 1 000 000 and 10 000 000 rows by
default, --rows 100000 for a quick run):
  W1   read, keep rows with quantity > 500, write
  W2   read, keep rows with quantity > 500 and status equal to "active" ignoring case, write
  W3   read, group by category, report the row count of every group
  W4   read, keep rows with quantity > 500, group by supplier, write one file per group
  XML  read the XML catalogue (bench/xml/generate_catalogue.py) and select /catalogue/part/name

Tools: plovdex-run, DuckDB and polars (from Node.js, peers.mjs; npm packages of package.json),
each at every thread count of --threads (plovdex-run --threads N, DuckDB SET threads, polars
POLARS_MAX_THREADS); Miller and pandas, single-threaded, once (on tables of at most
--slow-peers-max-rows rows); for XML, xmllint --xpath.

Runs alternate (A B C ... A B C ...) after one warm-up round, so that a change in the machine's
state hits all tools alike; ratios are medians of round-by-round (paired) ratios. Wall time, CPU
time and peak memory (the largest process's maximum resident set) are read for every run, and
every run's answer is checked against all the others: rows as sorted lines, one file per group
as sorted lines per group, group counts as mappings, XML names as a list in document order, so a
fast wrong answer cannot win.

For plovdex-run at all cores, its phases come from its own clocks (the file PLOVDEX_PHASES names:
each node's report time, and the monotonic and CPU seconds at its start and end): the node times,
the time from the last node's end until the process is reaped, and the share of the wall time in
spans (before the first node, each node, between nodes, after the last) whose CPU time over wall
time says that fewer than half the cores were busy.
"""
import argparse
import hashlib
import json
import os
import statistics
import subprocess
import sys
import time
import xml.etree.ElementTree as ElementTree
from dataclasses import dataclass, field
from pathlib import Path

HERE = Path(__file__).resolve().parent
REPO = HERE.parent.parent
PANDAS_PYTHON = "/usr/bin/python3"  # Debian's python3-pandas lives with the system interpreter
TABLE_WORKLOADS = ("W1", "W2", "W3", "W4")
XML_PATH = "/catalogue/part/name"
QUANTITY_LIMIT = 500
THREADED_PEERS = ("duckdb", "polars")

PANDAS_READ = ("import pandas as pd, sys\n"
               "df = pd.read_csv(sys.argv[1], dtype=str, keep_default_na=False)\n")
PANDAS_SCRIPTS = {
    "W1": PANDAS_READ + "df[df['quantity'].astype(int) > 500].to_csv(sys.argv[2], index=False)\n",
    "W2": PANDAS_READ + (
        "keep = (df['quantity'].astype(int) > 500) & (df['status'].str.lower() == 'active')\n"
        "df[keep].to_csv(sys.argv[2], index=False)\n"),
    "W3": PANDAS_READ + (
        "for key, n in df.groupby('category').size().items(): print(f'{key}\\t{n}')\n"),
    "W4": PANDAS_READ + (
        "kept = df[df['quantity'].astype(int) > 500]\n"
        "for i, (key, group) in enumerate(kept.groupby('supplier')):\n"
        "    group.to_csv(f'{sys.argv[2]}/group-{i}.csv', index=False)\n"),
}

MILLER_VERBS = {
    "W1": ["filter", "$quantity > 500"],
    "W2": ["filter", '$quantity > 500 && tolower($status) == "active"'],
    "W3": ["count", "-g", "category"],
    "W4": ["filter", "$quantity > 500", "then", "put", "-q",
           'tee > ENV["OUT"] . "/" . $supplier . ".csv", $*'],
}


# ---------------------------------------------------------------------------------------------
# Answers. Each run's output is digested as it is (fast) and, for the first run of each tool and
# whenever that digest changes, in its order-free form (sorted lines), which is what is compared.

def digest(data):
    return hashlib.sha256(data).hexdigest()


def normalised(data):
    return data.replace(b"\r\n", b"\n").rstrip(b"\n")


def sorted_lines_digest(data):
    lines = data.split(b"\n")
    return digest(lines[0] + b"\n" + b"\n".join(sorted(lines[1:])))


def column_of(header, name):
    return header.split(b",").index(name.encode())


class Answer:
    """The raw form of one run's answer, and on demand the form that is compared."""

    def __init__(self, raw, canonical):
        self.raw, self._canonical, self._value = raw, canonical, None

    def canonical(self):
        if self._value is None:
            self._value = self._canonical()
            self._canonical = None  # lets go of the output's bytes
        return self._value


def lines_answer(path, _stdout):
    data = normalised(path.read_bytes())
    return Answer(digest(data), lambda: sorted_lines_digest(data))


def group_files_answer(folder, _stdout):
    """One file per group: the group is named by the supplier of its rows (each tool names its
    files its own way), and every row of a file must belong to that group."""
    files = {}
    for path in sorted(p for p in folder.rglob("*") if p.is_file()):
        data = normalised(path.read_bytes())
        header, _, body = data.partition(b"\n")
        files[path] = (header, body, data)

    def canonical():
        groups = {}
        for path, (header, body, data) in files.items():
            column = column_of(header, "supplier")
            keys = {line.split(b",")[column] for line in body.split(b"\n")} if body else set()
            if len(keys) != 1:
                raise AnswerError(f"{path.name}: rows of {len(keys)} groups in one file")
            key = keys.pop().decode()
            if key in groups:
                raise AnswerError(f"group {key!r} written to more than one file")
            groups[key] = sorted_lines_digest(data)
        return groups

    raw = digest("".join(f"{path.relative_to(folder)}:{digest(data)}\n"
                         for path, (_, _, data) in files.items()).encode())
    return Answer(raw, canonical)


def counts_answer(parse):
    def answer(_path, stdout):
        return Answer(digest(stdout), lambda: parse(stdout.decode()))
    return answer


def counts_of_tsv(text):
    counts = {}
    for line in text.splitlines():
        if line.strip():
            key, count = line.rsplit("\t", 1)
            counts[key] = int(count)
    return counts


def counts_of_runner(text):
    # The runner's group summary: lines "group<TAB><node><TAB><rows><TAB><value>".
    counts = {}
    for line in text.splitlines():
        fields = line.split("\t", 3)
        if len(fields) == 4 and fields[0] == "group":
            counts[fields[3]] = int(fields[2])
    return counts


def names_answer(parse):
    def answer(_path, stdout):
        return Answer(digest(stdout), lambda: digest("\n".join(parse(stdout.decode())).encode()))
    return answer


def names_of_runner(text):
    # --print NODE.PORT: a heading line, then each text of the list in quotes on its own line.
    heading = "Print-out of names.DataValue:\n"
    names = text[text.index(heading) + len(heading):].splitlines()
    return [name[1:-1] for name in names if name.startswith('"')]


def names_of_xmllint(text):
    return [ElementTree.fromstring(line).text or "" for line in text.splitlines() if line]


class AnswerError(Exception):
    pass


# ---------------------------------------------------------------------------------------------
# What runs.

@dataclass
class Tool:
    name: str
    threads: int | None  # None: the tool has no thread setting
    argv: list
    answer: object  # (output path, stdout bytes) -> Answer
    output: Path | None = None
    output_is_folder: bool = False
    env: dict = field(default_factory=dict)
    stdout_is_output: bool = False  # the tool writes its rows to its standard output
    phases: bool = False  # the run writes the times of its phases (plovdex-run at all cores)

    @property
    def label(self):
        return self.name if self.threads is None else f"{self.name}/{self.threads}"


def plovdex_graph(workload, table, output, group_files):
    """The graph file of a workload, in the runner's graph format (docs/graph-format.md)."""
    if workload == "XML":
        return {"nodes": [
            {"id": "catalogue", "kind": "ReadXml", "inputs": {"File": str(table)}},
            {"id": "names", "kind": "GetXmlNodes",
             "inputs": {"Xml": {"link": "catalogue.Xml"}, "Identifier": XML_PATH}}]}
    nodes = [{"id": "read", "kind": "ReadTable", "inputs": {"File": str(table)}}]
    rows = "read.Table"
    if workload in ("W1", "W2", "W4"):
        filters = [{"link": "quantity.Filter"}]
        nodes.append({"id": "quantity", "kind": "ConstructFilter",
                      "inputs": {"Column": "quantity", "Operator": "GreaterThan",
                                 "Value": str(QUANTITY_LIMIT)}})
        if workload == "W2":
            nodes.append({"id": "status", "kind": "ConstructFilter",
                          "inputs": {"Column": "status", "Operator": "Equal", "Value": "active"}})
            filters.append({"link": "status.Filter"})
        nodes.append({"id": "filter", "kind": "ApplyFilter",
                      "inputs": {"Table": {"link": rows}, "Filter": filters}})
        rows = "filter.FilteredTable"
    if workload in ("W1", "W2"):
        nodes.append({"id": "write", "kind": "WriteTable",
                      "inputs": {"File": str(output), "Table": {"link": rows}}})
    elif workload == "W3":
        nodes.append({"id": "group", "kind": "GroupBy",
                      "inputs": {"Table": {"link": rows}, "Column": "category"}})
    else:
        nodes.append({"id": "group", "kind": "GroupBy",
                      "inputs": {"Table": {"link": rows}, "Column": "supplier"}})
        nodes.append({"id": "write", "kind": "WriteTable",
                      "inputs": {"File": [str(output / f"group-{i:03d}.csv")
                                          for i in range(group_files)],
                                 "Table": {"link": "group.GroupedTables"}}})
    return {"nodes": nodes}


def suppliers_kept(table):
    """How many suppliers have rows with quantity > 500: the number of files W4 writes, which
    the runner's graph names in advance. Counted once per table and kept beside it."""
    cache = table.with_name(table.name + ".w4-groups")
    if cache.exists() and cache.stat().st_mtime >= table.stat().st_mtime:
        return int(cache.read_text())
    with table.open("rb") as lines:
        header = next(lines).rstrip(b"\r\n")
        supplier, quantity = column_of(header, "supplier"), column_of(header, "quantity")
        found = set()
        for line in lines:
            fields = line.split(b",")
            if int(fields[quantity]) > QUANTITY_LIMIT:
                found.add(fields[supplier])
    cache.write_text(str(len(found)))
    return len(found)


def tools_for(workload, table, work, args, thread_counts, slow_peers):
    """The runs of one round, in their order: tools alternate, so that no run follows a run of
    the same program. That matters here: a program's memory costs much more to touch when the
    machine's memory was idle or another program's (at 10M rows, plovdex-run's system time goes
    from 1.5 s to 5.8 s), and a run straight after one of the same program finds the cheap
    state."""
    out = work / f"{workload}-out"
    out.mkdir(exist_ok=True)
    grouped = workload == "W4"
    target = (lambda tool: out / tool) if grouped else (lambda tool: out / f"{tool}.csv")
    files = lines_answer if not grouped else group_files_answer

    graph = work / f"{workload}-{table.stem}.json"
    groups = suppliers_kept(table) if grouped else 0
    graph.write_text(json.dumps(plovdex_graph(workload, table, target("plovdex"), groups),
                                indent=1))

    def plovdex(threads):
        argv = [args.runner, "--threads", str(threads), str(graph)]
        phases = threads == max(thread_counts)
        if workload == "XML":
            # The names are printed, as xmllint prints them, so that they can be compared.
            argv[-1:-1] = ["--print", "names.DataValue"]
            return Tool("plovdex", threads, argv, names_answer(names_of_runner), phases=phases)
        if workload == "W3":
            return Tool("plovdex", threads, argv, counts_answer(counts_of_runner),
                        phases=phases)
        return Tool("plovdex", threads, argv, files, target("plovdex"), grouped, phases=phases)

    def peer(name, threads):
        env = {"POLARS_MAX_THREADS": str(threads)} if name == "polars" else {}
        argv = ["node", str(HERE / "peers.mjs"), name, workload, str(table)]
        if workload == "W3":
            return Tool(name, threads, argv + [str(threads)], counts_answer(counts_of_tsv),
                        env=env)
        return Tool(name, threads, argv + [str(target(name)), str(threads)], files,
                    target(name), grouped, env)

    if workload == "XML":
        # The XML nodes have no threaded work, so all cores only: with a second plovdex-run in
        # the round, one of the two would follow the other.
        xmllint = Tool("xmllint", None, ["xmllint", "--xpath", XML_PATH, str(table)],
                       names_answer(names_of_xmllint))
        return [plovdex(max(thread_counts)), xmllint]

    tools = [tool for threads in thread_counts
             for tool in [plovdex(threads)] + [peer(name, threads) for name in THREADED_PEERS]]
    if slow_peers:
        mlr = ["mlr", "--icsv", "--ocsv"] if workload != "W3" else [
            "mlr", "--icsv", "--otsv", "--headerless-tsv-output"]
        script = work / f"{workload}.py"
        script.write_text(PANDAS_SCRIPTS[workload])
        pandas = [PANDAS_PYTHON, str(script), str(table)]
        if workload == "W3":
            tools.append(Tool("miller", None, mlr + MILLER_VERBS[workload] + [str(table)],
                              counts_answer(counts_of_tsv)))
            tools.append(Tool("pandas", None, pandas, counts_answer(counts_of_tsv)))
        else:
            # Miller writes W1 and W2 to its standard output, W4 into the folder OUT names.
            tools.append(Tool("miller", None, mlr + MILLER_VERBS[workload] + [str(table)], files,
                              target("miller"), grouped, {"OUT": str(target("miller"))},
                              stdout_is_output=not grouped))
            tools.append(Tool("pandas", None, pandas + [str(target("pandas"))], files,
                              target("pandas"), grouped))
    return tools


# ---------------------------------------------------------------------------------------------
# Running.

@dataclass
class Phases:
    nodes: list  # (id, report seconds) in the run's order
    after: float  # seconds from the last node's end until the process was reaped
    wall: float  # seconds from the spawn until the process was reaped
    low: float  # seconds in spans with fewer than half the cores busy
    longest: tuple  # (seconds, name) of the longest of those spans, (0, "") when none


@dataclass
class Sample:
    wall: float
    cpu: float
    peak_kib: int
    phases: Phases | None = None


def monotonic():
    # The clock the runner writes its phases in.
    return time.clock_gettime(time.CLOCK_MONOTONIC)


def read_phases(path, spawned, reaped, cpu, cores):
    """The phases of one run from the runner's file: spans on its own clocks, with the start
    (spawn to the first node) and the end (the last node's end to the reaping, whose CPU time
    is what the kernel counted for the whole process minus what the process had at that end)
    measured against this process's view of the same monotonic clock."""
    nodes, spans = [], []  # spans: (name, wall, cpu)
    wall_at, cpu_at, name_at = spawned, 0.0, "before the first node"
    for line in path.read_text().splitlines():
        if not line.startswith("node\t"):
            continue
        _, seconds, wall_start, wall_end, cpu_start, cpu_end, node = line.split("\t", 6)
        wall_start, wall_end = float(wall_start), float(wall_end)
        cpu_start, cpu_end = float(cpu_start), float(cpu_end)
        spans.append((name_at, wall_start - wall_at, cpu_start - cpu_at))
        spans.append((node, wall_end - wall_start, cpu_end - cpu_start))
        nodes.append((node, float(seconds)))
        wall_at, cpu_at, name_at = wall_end, cpu_end, f"after {node}"
    spans.append(("after the last node", reaped - wall_at, cpu - cpu_at))
    low = [(wall, name) for name, wall, busy in spans if wall > 0 and busy / wall < cores / 2]
    return Phases(nodes, reaped - wall_at, reaped - spawned, sum(wall for wall, _ in low),
                  max(low, default=(0.0, "")))


def run_one(tool, work):
    """One run, its stdout kept in a file. Wall and CPU time come from wait4 of the child; the
    peak from GNU time around it, because a child of this process starts its life with this
    process's resident set as its maximum (it was spawned from this process's memory), while
    a child of time inherits only time's two megabytes."""
    if tool.output_is_folder:
        subprocess.run(["rm", "-rf", str(tool.output)], check=True)
        tool.output.mkdir()
    stdout_path = tool.output if tool.stdout_is_output else work / "stdout"
    env = dict(os.environ, **tool.env)
    phases_path = work / "phases"
    phases_path.unlink(missing_ok=True)
    if tool.phases:
        env["PLOVDEX_PHASES"] = str(phases_path)
    with open(stdout_path, "wb") as out, open(work / "stderr", "wb") as err:
        start = monotonic()
        argv = ["/usr/bin/time", "-f", "%M", "-o", str(work / "peak")] + tool.argv
        pid = os.posix_spawn(argv[0], argv, env, file_actions=[
            (os.POSIX_SPAWN_DUP2, out.fileno(), 1), (os.POSIX_SPAWN_DUP2, err.fileno(), 2)])
        _, status, usage = os.wait4(pid, 0)
        reaped = monotonic()
        wall = reaped - start
    code = os.waitstatus_to_exitcode(status)
    if code != 0:
        raise SystemExit(f"{tool.label} failed ({code}): {' '.join(tool.argv)}\n"
                         f"{(work / 'stderr').read_text(errors='replace')[-4000:]}")
    stdout = b"" if tool.stdout_is_output else stdout_path.read_bytes()
    answer = tool.answer(tool.output, stdout)
    peak_kib = int((work / "peak").read_text().split()[-1])
    cpu = usage.ru_utime + usage.ru_stime
    phases = read_phases(phases_path, start, reaped, cpu, tool.threads) if tool.phases else None
    return Sample(wall, cpu, peak_kib, phases), answer


def measure(workload, rows, tools, work, repeats, failures):
    """Runs every tool repeats + 1 times, round by round; returns the timed samples per tool."""
    samples = {t.label: [] for t in tools}
    first = {}  # label -> Answer of the warm-up run
    for round_no in range(repeats + 1):
        for tool in tools:
            sample, answer = run_one(tool, work)
            try:
                if round_no == 0:
                    answer.canonical()
                    first[tool.label] = answer
                elif answer.raw != first[tool.label].raw and \
                        answer.canonical() != first[tool.label].canonical():
                    failures.append(f"{workload} {rows}: {tool.label} gave another answer in "
                                    f"round {round_no} than in the warm-up")
            except AnswerError as error:
                failures.append(f"{workload} {rows}: {tool.label}: {error}")
                first.setdefault(tool.label, answer)
            if round_no > 0:
                samples[tool.label].append(sample)
    kinds = []  # [canonical answer, labels that gave it]
    for label, answer in first.items():
        try:
            value = answer.canonical()
        except AnswerError:
            continue  # already reported
        if not value:
            failures.append(f"{workload} {rows}: {label} gave an empty answer")
        for kind in kinds:
            if kind[0] == value:
                kind[1].append(label)
                break
        else:
            kinds.append([value, [label]])
    if len(kinds) > 1:
        failures.append(f"{workload} {rows}: the answers differ: " + " against ".join(
            f"[{' '.join(labels)}]" for _, labels in sorted(kinds, key=lambda k: -len(k[1]))))
    return samples


# ---------------------------------------------------------------------------------------------
# Reporting.

def median(values):
    return statistics.median(values)


def paired(samples, a, b, what="wall"):
    """Median over rounds of a's figure over b's; b may be a list (the smaller of them)."""
    bs = b if isinstance(b, list) else [b]
    ratios = [getattr(x, what) / min(getattr(s[i], what) for s in (samples[l] for l in bs))
              for i, x in enumerate(samples[a])]
    return median(ratios)


def summary(samples, label):
    runs = samples[label]
    return (median([s.wall for s in runs]), median([s.cpu for s in runs]),
            median([s.peak_kib for s in runs]) / 1024)


def report(title, tools, samples, all_cores):
    print(f"\n{title}, load average {os.getloadavg()[0]:.1f} at its end")
    print(f"  {'tool':14} {'wall s':>8} {'cpu s':>8} {'peak MiB':>9} {'plovdex/tool':>13}")
    names = list(dict.fromkeys(tool.name for tool in tools))
    for tool in sorted(tools, key=lambda t: (names.index(t.name), t.threads or 0)):
        wall, cpu, peak = summary(samples, tool.label)
        if tool.name == "plovdex":
            versus = ""
        else:
            ours = f"plovdex/{tool.threads if tool.threads else all_cores}"
            versus = f"{paired(samples, ours, tool.label):13.2f}"
        print(f"  {tool.label:14} {wall:8.3f} {cpu:8.3f} {peak:9.1f} {versus}")
    for tool in tools:
        if tool.phases:
            print(phases_line(tool.label, [s.phases for s in samples[tool.label]]))
    sys.stdout.flush()


def phases_line(label, runs):
    """The medians of a tool's phases over its runs, as one line under its table."""
    nodes = ", ".join(f"{node} {median([run.nodes[i][1] for run in runs]):.3f} s"
                      for i, (node, _) in enumerate(runs[0].nodes))
    after = median([run.after for run in runs])
    after_share = median([run.after / run.wall for run in runs])
    low_share = median([run.low / run.wall for run in runs])
    longest = sorted(runs, key=lambda run: run.longest[0] / run.wall)[len(runs) // 2]
    longest_text = (f", longest {100 * longest.longest[0] / longest.wall:.1f} % "
                    f"({longest.longest[1]})" if longest.longest[0] else "")
    return (f"  {label} phases, medians: {nodes}; after the last node {after:.3f} s "
            f"({100 * after_share:.1f} % of wall); fewer than half the cores busy "
            f"{100 * low_share:.1f} % of wall{longest_text}")


def verdict(name, value, bound):
    # Three decimals where two would show a missed bound as equal to it (1.204 as 1.20).
    shown = f"{value:.2f}" if value <= bound or round(value, 2) > bound else f"{value:.3f}"
    return f"{name} {shown} (<= {bound:g} {'met' if value <= bound else 'MISSED'})"


def table_targets(results, sizes, all_cores):
    print(f"\ntargets, plovdex at all cores ({all_cores} threads) unless said:")
    print("  wall <= 0.8 x the faster of duckdb and polars; with 2 threads wall <= duckdb's with "
          "2;\n  peak <= the lower of duckdb's and polars' below 10M rows, <= 1.5 x the input "
          "file from 10M rows")
    ours = f"plovdex/{all_cores}"
    peers = [f"{p}/{all_cores}" for p in THREADED_PEERS]
    for workload in TABLE_WORKLOADS:
        for rows, table in sizes.items():
            samples = results.get((workload, rows))
            if not samples:
                continue
            checks = [verdict("wall/faster peer", paired(samples, ours, peers), 0.8)]
            if "plovdex/2" in samples:
                checks.append(verdict("2 threads wall/duckdb", paired(
                    samples, "plovdex/2", "duckdb/2"), 1.0))
            peak = summary(samples, ours)[2]
            if rows < 10_000_000:
                lower = min(summary(samples, p)[2] for p in peers)
                checks.append(verdict("peak/lower peer", peak / lower, 1.0))
            else:
                checks.append(verdict("peak/file", peak / (table.stat().st_size / 2**20), 1.5))
            print(f"  {workload} {rows}: " + "; ".join(checks))
    ordered = sorted(sizes)
    for small, large in zip(ordered, ordered[1:]):
        if large != 10 * small:
            continue
        print(f"growth from {small} to {large} rows, plovdex at all cores: time and memory "
              f"<= 10.5x")
        for workload in TABLE_WORKLOADS:
            a, b = results.get((workload, small)), results.get((workload, large))
            if a and b:
                (wa, _, pa), (wb, _, pb) = summary(a, ours), summary(b, ours)
                print(f"  {workload}: {verdict('time', wb / wa, 10.5)}; "
                      f"{verdict('memory', pb / pa, 10.5)}")
    slow = [rows for rows in ordered if "miller" in results.get(("W1", rows), {})]
    if slow:
        rows = max(slow)
        print(f"earlier targets at {rows} rows: wall <= 0.8 x miller and <= 0.4 x pandas; "
              "peak <= miller's and pandas'")
        for workload in TABLE_WORKLOADS:
            samples = results.get((workload, rows))
            if not samples:
                continue
            peak = summary(samples, ours)[2]
            print(f"  {workload}: " + "; ".join([
                verdict("wall/miller", paired(samples, ours, "miller"), 0.8),
                verdict("wall/pandas", paired(samples, ours, "pandas"), 0.4),
                verdict("peak/miller", peak / summary(samples, "miller")[2], 1.0),
                verdict("peak/pandas", peak / summary(samples, "pandas")[2], 1.0)]))


def phase_targets(results, all_cores):
    print("phases, plovdex at all cores: after the last node <= 5 % of wall; no stretch of more "
          "than 3 % of wall with fewer than half the cores busy")
    ours = f"plovdex/{all_cores}"
    for (workload, rows), samples in results.items():
        runs = [s.phases for s in samples.get(ours, []) if s.phases]
        if runs:
            after = median([run.after / run.wall for run in runs])
            longest = median([run.longest[0] / run.wall for run in runs])
            print(f"  {workload} {rows}: {verdict('after/wall', after, 0.05)}; "
                  f"{verdict('longest stretch/wall', longest, 0.03)}")


def xml_targets(samples, all_cores):
    ours = f"plovdex/{all_cores}"
    peak = summary(samples, ours)[2] / summary(samples, "xmllint")[2]
    print(f"XML, plovdex at all cores against xmllint --xpath: "
          f"{verdict('wall/xmllint', paired(samples, ours, 'xmllint'), 1.3)}; "
          f"{verdict('peak/xmllint', peak, 1.2)}")


def versions(args):
    def first_line(argv):
        try:
            return subprocess.run(argv, capture_output=True, text=True).stdout.splitlines()[0]
        except (OSError, IndexError):
            return "not found"
    peers = json.loads(subprocess.run(
        ["node", "-e", "const l = require('./package-lock.json').packages;"
         "console.log(JSON.stringify(Object.fromEntries(['@duckdb/node-api', 'nodejs-polars']"
         ".map(p => [p, l['node_modules/' + p].version]))))"],
        cwd=HERE, capture_output=True, text=True, check=True).stdout)
    commit = first_line(["git", "-C", str(REPO), "log", "-1", "--format=%h %cd",
                         "--date=format:%Y-%m-%d %H:%M"])
    print("tools: " + "; ".join([
        f"plovdex {commit}",
        "node " + first_line(["node", "--version"]),
        *(f"{name} {version}" for name, version in peers.items()),
        first_line(["mlr", "--version"]),
        "pandas " + first_line([PANDAS_PYTHON, "-c", "import pandas; print(pandas.__version__)"]),
        first_line(["sh", "-c", "xmllint --version 2>&1"]),
    ]))


def machine_state(when):
    load = ", ".join(f"{x:.2f}" for x in os.getloadavg())
    print(f"{when}: {time.strftime('%Y-%m-%d %H:%M:%S')}, load average {load} "
          f"(1, 5, 15 minutes)")


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    cores = len(os.sched_getaffinity(0))
    parser.add_argument("--runner", required=True, help="path of plovdex-run")
    parser.add_argument("--work", default=str(REPO / "build" / "bench-e2e"),
                        help="where tables, graphs and outputs go (default build/bench-e2e)")
    parser.add_argument("--repeats", type=int, default=5, help="timed rounds (default 5)")
    parser.add_argument("--rows", type=int, nargs="+", default=[1_000_000, 10_000_000],
                        help="table sizes (default 1000000 10000000; 100000 for a quick run)")
    parser.add_argument("--threads", type=int, nargs="+", default=[1, 2, 4, cores],
                        help=f"thread counts of the sweep, to which all cores are always added "
                             f"(default 1 2 4 {cores}); XML runs at all cores")
    parser.add_argument("--workloads", nargs="+", default=[*TABLE_WORKLOADS, "XML"],
                        choices=[*TABLE_WORKLOADS, "XML"])
    parser.add_argument("--slow-peers-max-rows", type=int, default=1_000_000,
                        help="run Miller and pandas on tables of at most this many rows "
                             "(default 1000000; 0: on every table)")
    parser.add_argument("--xml-mb", type=float, default=50.0,
                        help="size of the XML catalogue in MB (default 50)")
    args = parser.parse_args()
    thread_counts = sorted(set(args.threads) | {cores})
    args.runner = str(Path(args.runner).resolve())

    # Absolute, because the runner reads the file names in a graph relative to the graph file.
    work = Path(args.work).resolve()
    work.mkdir(parents=True, exist_ok=True)
    sizes = {}
    tables = [w for w in args.workloads if w != "XML"]
    for rows in sorted(args.rows) if tables else []:
        table = work / f"parts-{rows}.csv"
        if not table.exists():
            print(f"generating {table} ...", file=sys.stderr)
            subprocess.run([sys.executable, str(HERE / "generate_parts.py"), str(rows),
                            str(table)], check=True)
        sizes[rows] = table

    print(f"machine: {os.cpu_count()} cores ({cores} usable); {args.repeats} timed rounds after "
          f"one warm-up; thread sweep {' '.join(map(str, thread_counts))}")
    versions(args)
    machine_state("start")
    results = {}
    failures = []
    for workload in tables:
        for rows, table in sizes.items():
            slow_peers = args.slow_peers_max_rows == 0 or rows <= args.slow_peers_max_rows
            tools = tools_for(workload, table, work, args, thread_counts, slow_peers)
            samples = measure(workload, rows, tools, work, args.repeats, failures)
            results[(workload, rows)] = samples
            mib = table.stat().st_size / 2**20
            report(f"{workload}, {rows} rows ({mib:.1f} MiB)", tools, samples, cores)
    xml = None
    if "XML" in args.workloads:
        catalogue = work / f"catalogue-{args.xml_mb:g}mb.xml"
        if not catalogue.exists():
            subprocess.run([sys.executable, str(REPO / "bench" / "xml" / "generate_catalogue.py"),
                            str(catalogue), "--mb", str(args.xml_mb)], check=True,
                           stdout=subprocess.DEVNULL)
        tools = tools_for("XML", catalogue, work, args, thread_counts, False)
        xml = measure("XML", "catalogue", tools, work, args.repeats, failures)
        mib = catalogue.stat().st_size / 2**20
        report(f"XML, Read XML + Get Xml Nodes {XML_PATH} ({mib:.1f} MiB)", tools, xml, cores)
    print()
    machine_state("end")
    if results:
        table_targets(results, sizes, cores)
    if xml:
        xml_targets(xml, cores)
    phase_targets({**results, **({("XML", "catalogue"): xml} if xml else {})}, cores)
    for failure in failures:
        print("ANSWER MISMATCH:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
