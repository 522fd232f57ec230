#!/usr/bin/env python3
"""Generates the interface class and factory of every object type from object_types.json.

For each type the output is Table_I<Type>ObjectProxy.hpp and .cpp, made from the templates in
templates/. A file is rewritten only when its text changes, so an unchanged description rebuilds
nothing. The description is checked before anything is written.
"""

import argparse
import json
import pathlib
import string
import sys

KINDS = ("string", "string_list", "object_list", "identifier")

# C++ value type of a getter and reader, per property kind (identifier has no getter).
VALUE_TYPES = {
    "string": "UString",
    "string_list": "UStringVector",
    "object_list": "Rule::CompositeObjectProxy*",
    "identifier": "unsigned int",
}

# How a reader gets a property back from a host object, per kind.
READER_BODIES = {
    "string": "return object->GetStringProperty(Template::Get${prop}PropertyAttributeName());",
    "string_list": "return object->GetStringProperties(Template::Get${prop}PropertyAttributeName());",
    "object_list": ("return AsObjectList(object->GetChildObjectProxy("
                    "Template::Get${prop}PropertyAttributeName()));"),
    "identifier": ("return object->GetUnsignedIntegerProperty("
                   "Template::Get${prop}PropertyAttributeName());"),
}

# How GetProperty answers a property, per kind (object lists are not answered there).
DISPATCH_BRANCHES = {
    "string": """\
    if (name == Template::Get${prop}PropertyAttributeName()) {
        UString value = Get${prop}(object);
        Rule::Property* property = Rule::Factory::CreateProperty(object, name);
        Rule::PropertyUtils::SetValue(property, std::move(value));
        return property;
    }
""",
    "string_list": """\
    if (name == Template::Get${prop}PropertyAttributeName()) {
        UStringVector value = Get${prop}(object);
        Rule::Property* property = Rule::Factory::CreateCompositeProperty(object, name);
        Rule::PropertyUtils::SetValue(property, std::move(value));
        return property;
    }
""",
    # ProcessCreateTag is the host's and not const; asking it changes no value of this object.
    "identifier": """\
    if (name == Template::Get${prop}PropertyAttributeName()) {
        return const_cast<${interface}*>(this)->ProcessCreateTag(object);
    }
""",
}

CHILD_BRANCH = """\
    if (name == Template::Get${prop}PropertyAttributeName()) {
        return Get${prop}(object);
    }
"""


class DescriptionError(Exception):
    pass


def check_identifier(text, what):
    if not isinstance(text, str) or not text.isidentifier():
        raise DescriptionError(f"{what} must be a C++ identifier, not {text!r}")


def validate(description):
    """Raises DescriptionError naming the first fault of the description."""
    for key in ("namespace", "include_dir", "file_prefix", "types"):
        if key not in description:
            raise DescriptionError(f"the description lacks '{key}'")
    types = description["types"]
    if not isinstance(types, list) or not types or not all(isinstance(t, dict) for t in types):
        raise DescriptionError("'types' must be a non-empty list of type descriptions")
    seen = set()
    unique_names = set()
    for t in types:
        for key in ("name", "unique_name", "template", "concrete", "value", "converter",
                    "properties"):
            if key not in t:
                raise DescriptionError(f"type {t.get('name', '?')!r} lacks '{key}'")
        for key in ("name", "template", "concrete", "converter"):
            check_identifier(t[key], f"{key} of type {t['name']!r}")
        if t["name"] in seen:
            raise DescriptionError(f"type {t['name']!r} is described twice")
        seen.add(t["name"])
        # The unique name becomes a C++ string literal and tells the types apart in the host.
        unique_name = t["unique_name"]
        if not isinstance(unique_name, str) or not unique_name or '"' in unique_name \
                or "\\" in unique_name:
            raise DescriptionError(f"unique_name of type {t['name']!r} must be a plain text")
        if unique_name in unique_names:
            raise DescriptionError(f"unique_name {unique_name!r} is given to two types")
        unique_names.add(unique_name)
        for key in ("value", "held"):
            if key == "held" and key not in t:
                continue
            given = t[key]
            if not isinstance(given, dict) or not isinstance(given.get("type"), str) \
                    or not given["type"] or not isinstance(given.get("header"), (str, type(None))):
                raise DescriptionError(
                    f"{key} of type {t['name']!r} must give a 'type' and a 'header' (or null)")
        props = t["properties"]
        if not isinstance(props, list) or not all(isinstance(p, dict) for p in props):
            raise DescriptionError(f"properties of type {t['name']!r} must be a list of objects")
        names = [p.get("name") for p in props]
        for p in props:
            check_identifier(p.get("name"), f"a property name of type {t['name']!r}")
            if p.get("kind") not in KINDS:
                raise DescriptionError(
                    f"property {p['name']!r} of type {t['name']!r} has kind "
                    f"{p.get('kind')!r}; expected one of {', '.join(KINDS)}")
        if len(set(names)) != len(names):
            raise DescriptionError(f"type {t['name']!r} names a property twice")
        kinds = [p["kind"] for p in props]
        if kinds.count("identifier") != 1 or kinds[-1] != "identifier":
            raise DescriptionError(
                f"type {t['name']!r} must end with exactly one identifier property")


# Creation from what the concrete type holds, for a type whose description names it ("held"):
# its value with what the type keeps beside it, handed over whole.
HELD_DECLARATIONS = """\
    /// What an object of the type holds: its value, with what it keeps beside the value.
    using Held = ${held_type};
    /// A new object taking `held` over, created for `context_tag`.
    static Rule::ObjectProxy* CreateObjectProxy(unsigned int context_tag, Held&& held);
"""

HELD_DEFINITIONS = """
Rule::ObjectProxy* ${interface}::CreateObjectProxy(unsigned int context_tag, Held&& held) {
    return NewObjectHolding(context_tag, std::move(held));
}
"""


def substitute(text, **values):
    return string.Template(text).substitute(values)


def render_type(description, t, templates):
    props = t["properties"]
    value_type = t["value"]["type"]
    value_header = t["value"].get("header")
    getters = [p for p in props if p["kind"] != "identifier"]
    lists = [p for p in props if p["kind"] == "object_list"]

    getter_declarations = "".join(
        f"    virtual {VALUE_TYPES[p['kind']]} Get{p['name']}(Rule::ObjectProxy* object) const = 0;\n"
        for p in getters)
    reader_declarations = "".join(
        f"    static {VALUE_TYPES[p['kind']]} Get{p['name']}ValueFromProxy(Rule::ObjectProxy* object);\n"
        for p in props)
    reader_definitions = "".join(
        f"{VALUE_TYPES[p['kind']]} I{t['name']}ObjectProxy::Get{p['name']}ValueFromProxy("
        f"Rule::ObjectProxy* object) {{\n"
        f"    {substitute(READER_BODIES[p['kind']], prop=p['name'])}\n}}\n\n"
        for p in props)
    dispatch = "".join(substitute(DISPATCH_BRANCHES[p["kind"]], prop=p["name"],
                                  interface=f"I{t['name']}ObjectProxy")
                       for p in props if p["kind"] != "object_list")
    children = "".join(substitute(CHILD_BRANCH, prop=p["name"]) for p in lists)
    list_test = " ||\n        ".join(
        f"name == Template::Get{p['name']}PropertyAttributeName()" for p in lists) or "false"
    prefix = description["file_prefix"]
    include_dir = description["include_dir"]
    value_include = f"#include <{include_dir}/{value_header}>\n" if value_header else ""
    held = t.get("held")
    held_include = (f"#include <{include_dir}/{held['header']}>\n"
                    if held and held.get("header") else "")
    interface = f"I{t['name']}ObjectProxy"
    held_declarations = substitute(HELD_DECLARATIONS, held_type=held["type"]) if held else ""
    held_definitions = substitute(HELD_DEFINITIONS, interface=interface) if held else ""

    values = dict(
        banner=("// generated, do not edit: made by drv/generate_interfaces.py from "
                "drv/object_types.json."),
        namespace=description["namespace"],
        include_dir=include_dir,
        prefix=prefix,
        type=t["name"],
        interface=f"I{t['name']}ObjectProxy",
        concrete=t["concrete"],
        template=t["template"],
        unique_name=t["unique_name"],
        value_type=value_type,
        value_include=value_include,
        held_include=held_include,
        held_declarations=held_declarations,
        held_definitions=held_definitions,
        concrete_include=f"#include <{include_dir}/{prefix}{t['concrete']}.hpp>\n",
        converter=t["converter"],
        getter_declarations=getter_declarations,
        reader_declarations=reader_declarations,
        reader_definitions=reader_definitions,
        property_dispatch=dispatch,
        child_dispatch=children,
        object_list_test=list_test,
        child_parameters=("Rule::ObjectProxy* object, const UString& name" if lists
                          else "Rule::ObjectProxy* /*object*/, const UString& /*name*/"),
    )
    return {suffix: substitute(text, **values) for suffix, text in templates.items()}


def write_if_changed(path, text):
    if path.exists() and path.read_text(encoding="utf-8") == text:
        return
    path.parent.mkdir(parents=True, exist_ok=True)
    temporary = path.with_suffix(path.suffix + ".tmp")
    temporary.write_text(text, encoding="utf-8")
    temporary.replace(path)


def output_paths(description, out_dir):
    base = pathlib.Path(out_dir) / description["include_dir"]
    prefix = description["file_prefix"]
    return {t["name"]: {suffix: base / f"{prefix}I{t['name']}ObjectProxy{suffix}"
                        for suffix in (".hpp", ".cpp")}
            for t in description["types"]}


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("description", help="object_types.json")
    parser.add_argument("out_dir", help="directory that receives <include_dir>/...")
    parser.add_argument("--templates", default=str(pathlib.Path(__file__).parent / "templates"))
    args = parser.parse_args(argv)

    try:
        description = json.loads(pathlib.Path(args.description).read_text(encoding="utf-8"))
        validate(description)
    except (OSError, ValueError, DescriptionError) as error:
        print(f"{args.description}: {error}", file=sys.stderr)
        return 1

    template_dir = pathlib.Path(args.templates)
    templates = {suffix: (template_dir / f"interface{suffix}.in").read_text(encoding="utf-8")
                 for suffix in (".hpp", ".cpp")}
    paths = output_paths(description, args.out_dir)
    for t in description["types"]:
        for suffix, text in render_type(description, t, templates).items():
            write_if_changed(paths[t["name"]][suffix], text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
