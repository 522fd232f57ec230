"""Tests of drv/generate_interfaces.py: what it writes, when it rewrites, what it refuses.

Run by ctest with PLOVDEX_SOURCE_DIR and PLOVDEX_BINARY_DIR set.
"""

import copy
import json
import os
import pathlib
import subprocess
import sys
import tempfile
import unittest

SOURCE = pathlib.Path(os.environ["PLOVDEX_SOURCE_DIR"])
BINARY = pathlib.Path(os.environ["PLOVDEX_BINARY_DIR"])
GENERATOR = SOURCE / "drv" / "generate_interfaces.py"
DESCRIPTION = SOURCE / "drv" / "object_types.json"
BANNER = "// generated, do not edit"


def run_generator(description_path, out_dir):
    return subprocess.run([sys.executable, str(GENERATOR), str(description_path), str(out_dir)],
                          capture_output=True, text=True)


class GeneratedFiles(unittest.TestCase):
    def setUp(self):
        self.description = json.loads(DESCRIPTION.read_text(encoding="utf-8"))
        self.out = tempfile.TemporaryDirectory()
        self.addCleanup(self.out.cleanup)

    def generated(self, root):
        base = pathlib.Path(root) / "plovdex" / "no" / "ind"
        return {t["name"]: [base / f"Table_I{t['name']}ObjectProxy{s}" for s in (".hpp", ".cpp")]
                for t in self.description["types"]}

    def test_the_build_holds_a_bannered_header_and_source_per_type(self):
        for name, paths in self.generated(BINARY / "drv").items():
            for path in paths:
                with self.subTest(file=path.name):
                    self.assertTrue(path.is_file(), path)
                    self.assertTrue(path.read_text(encoding="utf-8").startswith(BANNER))

    def test_the_build_is_what_the_generator_makes_of_the_description(self):
        self.assertEqual(run_generator(DESCRIPTION, self.out.name).returncode, 0)
        fresh = self.generated(self.out.name)
        for name, paths in self.generated(BINARY / "drv").items():
            for built, made in zip(paths, fresh[name]):
                with self.subTest(file=built.name):
                    self.assertEqual(built.read_text(encoding="utf-8"),
                                     made.read_text(encoding="utf-8"))

    def test_an_unchanged_description_rewrites_nothing(self):
        self.assertEqual(run_generator(DESCRIPTION, self.out.name).returncode, 0)
        paths = [p for pair in self.generated(self.out.name).values() for p in pair]
        for path in paths:
            os.utime(path, ns=(1_000_000_000, 1_000_000_000))
        self.assertEqual(run_generator(DESCRIPTION, self.out.name).returncode, 0)
        for path in paths:
            self.assertEqual(path.stat().st_mtime_ns, 1_000_000_000, path.name)

    def test_properties_are_dispatched_in_the_order_of_the_description(self):
        self.assertEqual(run_generator(DESCRIPTION, self.out.name).returncode, 0)
        source = self.generated(self.out.name)["TableFilter"][1].read_text(encoding="utf-8")
        dispatch = source[source.index("::GetProperty("):source.index("::GetChildObjectProxy(")]
        positions = [dispatch.index(f"Get{name}PropertyAttributeName()")
                     for name in ("Column", "Operator", "Value", "Identifier")]
        self.assertEqual(positions, sorted(positions))


class RefusedDescriptions(unittest.TestCase):
    """Each fault is refused with a message naming it, and nothing is written."""

    def refuse(self, change, expected):
        description = json.loads(DESCRIPTION.read_text(encoding="utf-8"))
        change(description)
        with tempfile.TemporaryDirectory() as work:
            path = pathlib.Path(work) / "types.json"
            path.write_text(json.dumps(description), encoding="utf-8")
            result = run_generator(path, pathlib.Path(work) / "out")
            self.assertNotEqual(result.returncode, 0)
            self.assertIn(expected, result.stderr)
            self.assertFalse((pathlib.Path(work) / "out").exists())

    def test_faults(self):
        def table(d):
            return d["types"][0]

        cases = [
            ("unknown kind", lambda d: table(d)["properties"][0].update(kind="number"),
             "has kind 'number'"),
            ("identifier not last",
             lambda d: table(d)["properties"].reverse(), "must end with exactly one identifier"),
            ("no identifier", lambda d: table(d)["properties"].pop(), "must end with exactly one"),
            ("property twice",
             lambda d: table(d)["properties"].insert(0, copy.deepcopy(table(d)["properties"][0])),
             "names a property twice"),
            ("type twice", lambda d: d["types"].append(copy.deepcopy(table(d))), "described twice"),
            ("missing field", lambda d: table(d).pop("converter"), "lacks 'converter'"),
            ("bad name", lambda d: table(d).update(name="Table Type"), "C++ identifier"),
            ("no types", lambda d: d.update(types=[]), "'types' must be a non-empty list"),
            ("types not a list", lambda d: d.update(types={}), "'types' must be a non-empty list"),
            ("value without type", lambda d: table(d)["value"].pop("type"), "must give a 'type'"),
            ("value not an object", lambda d: table(d).update(value="TableObjectProxyData"),
             "must give a 'type'"),
            ("held without a type", lambda d: table(d).update(held={"header": None}),
             "held of type 'Table' must give a 'type'"),
            ("properties not a list", lambda d: table(d).update(properties="Title"),
             "must be a list of objects"),
            ("property not an object", lambda d: table(d)["properties"].insert(0, "Title"),
             "must be a list of objects"),
            ("unique name not a text", lambda d: table(d).update(unique_name=3),
             "must be a plain text"),
            ("unique name breaks its literal",
             lambda d: table(d).update(unique_name='Table::"Table'), "must be a plain text"),
            ("unique name twice",
             lambda d: d["types"][1].update(unique_name=table(d)["unique_name"]),
             "is given to two types"),
        ]
        for label, change, expected in cases:
            with self.subTest(label):
                self.refuse(change, expected)

    def test_unreadable_json(self):
        with tempfile.TemporaryDirectory() as work:
            path = pathlib.Path(work) / "types.json"
            path.write_text("{ not json", encoding="utf-8")
            result = run_generator(path, pathlib.Path(work) / "out")
            self.assertNotEqual(result.returncode, 0)
            self.assertIn("types.json", result.stderr)


if __name__ == "__main__":
    unittest.main()
