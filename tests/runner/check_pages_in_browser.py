#!/usr/bin/env python3
"""Writes the page (--html) of every example graph and loads it in headless Chromium with the
network closed; from the DOM the browser made of it (--dump-dom), checks that every node of the
graph has its section and its state, that the picture has a box per node and a wire per link,
and that the page needs nothing from elsewhere: no script, no URL of another place, nothing that
is fetched.

Without Chromium the test is skipped (exit status 77), unless PLOVDEX_REQUIRE_BROWSER is set."""

import argparse
import html.parser
import json
import os
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

SKIPPED = 77
STATES = {"succeeded", "with-messages", "failed", "not-run", "invalid", "in-cycle"}
# Elements that fetch or run something. The picture's "use" names its shapes within the page,
# which the check of places below holds it to.
FETCHING = {"script", "link", "img", "iframe", "object", "embed", "video", "audio", "source",
            "frame", "base", "image"}

# A graph whose checks find a cycle: its page draws the loop and marks the cycle's nodes.
CYCLE_GRAPH = Path(__file__).resolve().parent.parent / "data" / "runner" / "bad" / "cycle.json"


class Dom(html.parser.HTMLParser):
    """What the checks need of the rendered DOM."""

    def __init__(self):
        super().__init__()
        self.sections = {}  # node id -> its classes
        self.section_states = {}  # node id -> the text of its state badge
        self.boxes = []  # node ids of the picture's boxes
        self.box_classes = {}  # node id -> the classes of its box
        self.noted = []  # node ids of the boxes marked for their notes
        self.shapes = set()  # ids the boxes' shapes are defined by
        self.used = []  # the shapes the boxes use
        self.wires = 0
        self.backwards = 0  # wires drawn back, closing a cycle
        self.legend = []
        self.fetching = []
        self.places = []  # attribute values naming another place
        self._section = None
        self._in_state = False
        self._box = None

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        classes = (a.get("class") or "").split()
        if tag in FETCHING:
            self.fetching.append(tag)
        for name, value in attrs:
            v = (value or "").strip().lower()
            if (name in ("href", "src", "action", "xlink:href", "poster", "srcset")
                    and v and not v.startswith("#")) or "url(http" in v or v.startswith("http"):
                self.places.append(f"{tag} {name}={value}")
            if name.startswith("on"):
                self.fetching.append(f"{tag} {name}")
        if tag == "section" and "node" in classes:
            self._section = a.get("data-node")
            self.sections[self._section] = classes
        if tag == "span" and "state" in classes and self._section is not None:
            self._in_state = True
            self.section_states[self._section] = ""
        if "box" in classes and tag in ("a", "g"):
            self._box = a.get("data-node")
            self.boxes.append(self._box)
            self.box_classes[self._box] = classes
        if "note-mark" in classes and self._box is not None:
            self.noted.append(self._box)
        if "shape" in classes and a.get("id"):
            self.shapes.add(a["id"])
        if tag == "use":
            self.used.append((a.get("href") or a.get("xlink:href") or "").lstrip("#"))
        if tag == "path" and "wire" in classes:
            self.wires += 1
            self.backwards += "backwards" in classes
        if tag == "li" and self._box is None and classes:
            self.legend.extend(classes)

    def handle_endtag(self, tag):
        if tag == "span":
            self._in_state = False
        if tag == "svg":
            self._box = None

    def handle_data(self, data):
        if self._in_state:
            self.section_states[self._section] += data


def find_browser():
    named = os.environ.get("PLOVDEX_CHROMIUM")
    if named:
        return named
    for name in ("chromium", "chromium-browser"):
        found = shutil.which(name)
        if found:
            return found
    return None


def closed_network():
    """A prefix that runs a command in a network namespace of its own (no network at all), where
    the system allows one; the browser is also told to resolve no name and use a dead proxy."""
    for prefix in (["unshare", "--net"], ["unshare", "--net", "--map-root-user"]):
        try:
            if subprocess.run([*prefix, "true"], capture_output=True, timeout=10).returncode == 0:
                return prefix
        except (OSError, subprocess.TimeoutExpired):
            pass
    return []


def dump_dom(browser, network, page):
    with tempfile.TemporaryDirectory(prefix="plovdex-browser-") as profile:
        command = [*network, browser, "--headless", "--disable-gpu", "--disable-quic",
                   "--no-first-run", "--disable-background-networking",
                   "--disable-component-update", "--disable-sync",
                   f"--user-data-dir={profile}",
                   "--host-resolver-rules=MAP * ~NOTFOUND", "--proxy-server=127.0.0.1:9",
                   "--dump-dom", page.as_uri()]
        if os.geteuid() == 0:
            command.insert(len(network) + 1, "--no-sandbox")
        done = subprocess.run(command, capture_output=True, text=True, timeout=120,
                              env={**os.environ, "HOME": profile})
        if done.returncode != 0:
            raise RuntimeError(f"chromium exited with {done.returncode}: {done.stderr[-2000:]}")
        return done.stdout


def check(example, graph_file, dom_text, noted=None):
    """`noted`: the ids of the nodes with notes, as --json tells them, when the graph ran."""
    graph = json.loads(graph_file.read_text())
    ids = [node["id"] for node in graph["nodes"]]
    dom = Dom()
    dom.feed(dom_text)
    problems = []
    for node in ids:
        classes = dom.sections.get(node)
        if classes is None:
            problems.append(f"node {node} has no section")
            continue
        if not STATES & set(classes):
            problems.append(f"the section of {node} shows no state: {classes}")
        if not dom.section_states.get(node, "").strip():
            problems.append(f"the state of {node} is not in words")
    missing_boxes = [node for node in ids if dom.boxes.count(node) != 1]
    if missing_boxes:
        problems.append(f"no box, or more than one, for {missing_boxes}")
    outside = [box for box in dom.boxes if box not in ids]
    expected_outside = {link["link"].split(".")[0] for link in all_links(graph["nodes"])} - set(ids)
    if set(outside) != expected_outside:
        problems.append(f"boxes {outside} for nodes outside the graph; expected {expected_outside}")
    wanted_wires = len(all_links(graph["nodes"]))
    if dom.wires != wanted_wires:
        problems.append(f"{dom.wires} wires for {wanted_wires} links")
    if dom.fetching:
        problems.append(f"elements that fetch or run: {dom.fetching}")
    undefined = sorted(set(dom.used) - dom.shapes)
    if undefined or len(dom.used) != len(dom.boxes):
        problems.append(f"{len(dom.used)} shapes used for {len(dom.boxes)} boxes; "
                        f"not defined: {undefined}")
    if noted is not None:
        if sorted(dom.noted) != sorted(noted):
            problems.append(f"boxes marked for notes {dom.noted}; nodes with notes {noted}")
        if bool(noted) != ("with-notes" in dom.legend):
            problems.append(f"the legend {dom.legend} for nodes with notes {noted}")
    if dom.places or "http://" in dom_text or "https://" in dom_text:
        problems.append(f"names of other places: {dom.places}")
    for problem in problems:
        print(f"{example}: {problem}")
    print(f"{example}: {len(ids)} sections, {len(dom.boxes)} boxes, {dom.wires} wires"
          f"{'' if problems else ', all as they should be'}")
    return not problems


def all_links(value):
    if isinstance(value, dict):
        if "link" in value:
            return [value]
        return [link for v in value.values() for link in all_links(v)]
    if isinstance(value, list):
        return [link for v in value for link in all_links(v)]
    return []


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runner", required=True)
    parser.add_argument("--examples", required=True, help="the examples folder")
    parser.add_argument("--work", required=True, help="a folder the runs may write in")
    parser.add_argument("example", nargs="+",
                        help="FOLDER:GRAPH:LISTED:LOADS, as the example tests name them")
    args = parser.parse_args()

    browser = find_browser()
    if browser is None:
        print("no Chromium (Debian's package chromium) to load the pages in")
        return 1 if os.environ.get("PLOVDEX_REQUIRE_BROWSER") else SKIPPED
    network = closed_network()
    print(f"Chromium: {browser}; network closed by "
          f"{' '.join(network) if network else 'the browser options alone'}")

    runner = str(Path(args.runner).resolve())
    work = Path(args.work).resolve()
    shutil.rmtree(work, ignore_errors=True)
    shutil.copytree(args.examples, work)
    environment = {"PATH": "/usr/bin:/bin", "LANGUAGE": "en"}
    good = True
    for entry in args.example:
        folder, graph, _, loads = entry.split(":")
        options = []
        if loads != "-":
            subprocess.run([runner, "--save", f"{loads}.results.json", f"{loads}/{loads}.json"],
                           cwd=work, env=environment, capture_output=True, check=True)
            options = ["--load", f"{loads}.results.json"]
        page = work / f"{folder}.html"
        done = subprocess.run(
            [runner, *options, "--json", "--html", str(page), f"{folder}/{graph}.json"],
            cwd=work, env=environment, capture_output=True, text=True)
        if done.returncode not in (0, 1) or not page.exists():
            print(f"{folder}: plovdex-run exited with {done.returncode}: {done.stderr}")
            good = False
            continue
        noted = [node["id"] for node in json.loads(done.stdout)["nodes"] if node["notes"]]
        good = check(folder, work / folder / f"{graph}.json",
                     dump_dom(browser, network, page), noted) and good
    return 0 if check_cycle(runner, work, environment, browser, network) and good else 1


def check_cycle(runner, work, environment, browser, network):
    """The page of a graph with a cycle: every box and wire, the loop drawn back, and each node
    of the cycle marked as in it."""
    graph = work / "cycle.json"
    shutil.copyfile(CYCLE_GRAPH, graph)
    page = work / "cycle.html"
    done = subprocess.run([runner, "--html", str(page), str(graph)], cwd=work, env=environment,
                          capture_output=True, text=True)
    if done.returncode != 2 or not page.exists():
        print(f"cycle: plovdex-run exited with {done.returncode}: {done.stderr}")
        return False
    dom_text = dump_dom(browser, network, page)
    good = check("cycle", graph, dom_text)
    dom = Dom()
    dom.feed(dom_text)
    in_cycle = sorted(node for node, classes in dom.box_classes.items() if "in-cycle" in classes)
    if in_cycle != ["add", "more"] or dom.backwards != 1:
        print(f"cycle: boxes in the cycle {in_cycle}, {dom.backwards} wires drawn back")
        good = False
    return good


if __name__ == "__main__":
    sys.exit(main())
