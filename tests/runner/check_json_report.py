#!/usr/bin/env python3
"""Runs plovdex-run --json on every example graph and on graphs that go wrong, and checks each
output against the published schema (docs/json-report.schema.json)."""

import argparse
import json
import shutil
import subprocess
import sys
from pathlib import Path

import jsonschema


def run(runner, arguments, directory):
    done = subprocess.run([runner, "--json", *arguments], cwd=directory, capture_output=True,
                          text=True, env={"PATH": "/usr/bin:/bin", "LANGUAGE": "en"})
    return done.returncode, done.stdout


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runner", required=True)
    parser.add_argument("--schema", required=True)
    parser.add_argument("--source", required=True, help="the source tree")
    parser.add_argument("--work", required=True, help="a folder the runs may write in")
    args = parser.parse_args()
    runner = str(Path(args.runner).resolve())

    schema = json.loads(Path(args.schema).read_text())
    validator_class = jsonschema.validators.validator_for(schema)
    validator_class.check_schema(schema)
    validator = validator_class(schema)

    source = Path(args.source)
    work = Path(args.work)
    shutil.rmtree(work, ignore_errors=True)
    shutil.copytree(source / "examples", work / "examples")
    shutil.copytree(source / "tests/data/runner/notes", work / "notes")
    for name in ("several-errors.json", "malformed.json"):
        shutil.copy(source / "tests/data/runner/bad" / name, work / name)

    cases = [
        (["--save", "parts.results.json", "examples/parts/parts.json"], 0),
        (["--load", "parts.results.json", "examples/load/load.json"], 0),
        (["--json-rows", "2", "--list", "filter", "--print", "first-name",
          "examples/parts/parts.json"], 0),
        (["--json-rows", "0", "examples/per-group/per-group.json"], 0),
        # The first run with --reuse runs every node, the second takes their results again.
        (["--reuse", "per-group.reuse.json", "examples/per-group/per-group.json"], 0),
        (["--reuse", "per-group.reuse.json", "examples/per-group/per-group.json"], 0),
        (["examples/export/export.json"], 0),
        (["examples/xml/catalogue.json"], 0),
        (["examples/messages/messages.json"], 1),
        (["--rejects", "rejects.csv", "notes/suspects.json"], 1),
        (["several-errors.json"], 2),
        (["malformed.json"], 2),
        (["--check", "examples/parts/parts.json"], 0),
        (["--check", "--set", "X=y", "several-errors.json"], 2),
        (["--bogus", "examples/parts/parts.json"], 2),
        ([], 2),
        (["--list", "nowhere", "examples/parts/parts.json"], 2),
        (["--html", "no/page.html", "examples/parts/parts.json"], 2),
    ]
    failures = 0
    for arguments, expected in cases:
        status, out = run(runner, arguments, work)
        label = " ".join(arguments)
        if status != expected:
            print(f"{label}: exit status {status}, expected {expected}")
            failures += 1
            continue
        errors = sorted(validator.iter_errors(json.loads(out)), key=lambda e: list(e.path))
        for error in errors[:5]:
            print(f"{label}: at {'/'.join(map(str, error.path))}: {error.message}")
        failures += bool(errors)
        print(f"{label}: {'does not match' if errors else 'matches'} the schema")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
