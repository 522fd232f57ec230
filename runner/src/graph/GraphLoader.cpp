/*
 * Turns the JSON text of a graph file into a Graph, collecting what is wrong with its shape
 * instead of stopping at the first fault. Loading goes from the bytes to the JSON tree, then to
 * the entities and the nodes, and from each node to its inputs. One ShapeChecker is handed through
 * these readers and gathers their findings in file-reading order. Failures that leave no graph at
 * all end up in the result's errors; faults inside a graph end up in the graph's own problems,
 * next to whatever could still be read.
 */
#include "graph/GraphLoader.hpp"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <zavrel/text/ControlEscaping.hpp>

#include "graph/InputFile.hpp"
#include "json/JsonText.hpp"
#include "text/RunnerText.hpp"

namespace Zavrel::Runner {
namespace {

using Json = nlohmann::ordered_json;

// Collects the shape errors of one file.
class ShapeChecker {
public:
    explicit ShapeChecker(std::string file) : m_file(std::move(file)) {}

    // An empty node or port means the problem is not tied to one. The line and column stay 0,
    // since positions in the text are no longer known once it is parsed.
    void Add(const std::string& node, const std::string& port, std::string problem) {
        GraphError error;
        error.file = m_file;
        error.node = node;
        error.port = port;
        error.problem = std::move(problem);
        m_errors.push_back(std::move(error));
    }
    // Moves the list out, so it is called once, after the last reader has added its findings.
    GraphErrors Take() { return std::move(m_errors); }

    // Rejects keys outside `allowed`, naming the ones that are.
    void CheckKeys(const Json& object, const std::set<std::string>& allowed,
                   const std::string& node, const std::string& where) {
        // An unknown key is only reported: the caller goes on reading the known ones, and each
        // unknown key gets its own message.
        for (const auto& [key, value] : object.items()) {
            if (allowed.count(key) != 0) continue;
            std::string names;
            // The set is walked in sorted order, so the keys of a node are listed as "comment, id,
            // inputs, kind" however the caller wrote them.
            for (const std::string& name : allowed) names += (names.empty() ? "" : ", ") + name;
            Add(node, "",
                Text("plovdex-run::UnknownKey",
                     "unknown key %1 in %2; the keys allowed there are: %3",
                     {Quoted(key), where, names}));
        }
    }

private:
    std::string m_file;
    GraphErrors m_errors;
};

// Gives false, with `out` untouched, for a value that is not an integer or does not fit an int.
// The unsigned case has to come first, because is_number_integer() is true for unsigned values
// too: 18446744073709551615 read as a signed 64-bit number would become -1 and pass the range
// check.
bool ReadInteger(const Json& value, int& out) {
    if (value.is_number_unsigned()) {
        const auto v = value.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return false;
        out = static_cast<int>(v);
        return true;
    }
    if (value.is_number_integer()) {
        const auto v = value.get<std::int64_t>();
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
            return false;
        }
        out = static_cast<int>(v);
        return true;
    }
    return false;
}

// The parser holds an integer written beyond 64 bits as a floating-point number: it is still an
// integer, out of range, and not some other kind of value.
bool IsWholeBeyond64Bits(const Json& value) {
    // Integers that fit 64 bits are not held as floating-point, so a float inside that range was
    // written as one: 5.0 or 1e3 is not taken for an integer here.
    if (!value.is_number_float()) return false;
    const double number = value.get<double>();
    constexpr double kTwoTo63 = 9223372036854775808.0;
    // The bounds are those of the two 64-bit types: -2^63 still fits the signed one, hence the
    // strict comparison, while 2^64 is the first value too large for the unsigned one. So
    // 18446744073709551616 counts as whole and out of range. The finite test is needed because
    // infinity equals its own truncation.
    return std::isfinite(number) && number == std::trunc(number) &&
           (number < -kTwoTo63 || number >= 2 * kTwoTo63);
}

const char* const kValueForms =
    "a text, an integer, {\"link\": \"node.Port\"}, {\"entity\": \"name\"} or a list of these";

// One element of an input: a literal, a link or an entity reference.
bool ReadElement(const Json& value, InputElement& out, std::string& problem) {
    // Text is taken as it stands, the empty text included; "12" in quotes remains a text and does
    // not become an integer.
    if (value.is_string()) {
        out = value.get<std::string>();
        return true;
    }
    // A whole number beyond 64 bits is let in here only to fail in ReadInteger, which refuses
    // floats. It then gets the message about the range, and not the one about an unknown form of
    // value.
    if (value.is_number_integer() || IsWholeBeyond64Bits(value)) {
        int v = 0;
        if (!ReadInteger(value, v)) {
            problem = Text("plovdex-run::IntegerRange",
                           "the integer %1 is out of range; use a value between %2 and %3",
                           {value.dump(), std::to_string(std::numeric_limits<int>::min()),
                            std::to_string(std::numeric_limits<int>::max())});
            return false;
        }
        out = v;
        return true;
    }
    // The size test makes "link" the only key: an object with a second key matches neither this
    // form nor the entity one and is refused at the end.
    if (value.is_object() && value.size() == 1 && value.contains("link")) {
        const Json& link = value["link"];
        // A link that is not a text becomes the empty text, which has no dot and so fails the same
        // test as a badly written one.
        const std::string text = link.is_string() ? link.get<std::string>() : std::string();
        // The first dot splits the link, so "a.b.c" means the port "b.c" of node "a". Both sides
        // must be non-empty: ".Table" and "filter." are refused. Whether the node and port exist
        // is not looked at here.
        const std::size_t dot = text.find('.');
        if (dot == std::string::npos || dot == 0 || dot + 1 == text.size()) {
            problem = Text("plovdex-run::BadLink",
                           "the link %1 is not of the form \"node.Port\"; write the id of "
                           "another node, a dot and one of its output ports",
                           {link.dump()});
            return false;
        }
        out = Link{text.substr(0, dot), text.substr(dot + 1)};
        return true;
    }
    if (value.is_object() && value.size() == 1 && value.contains("entity")) {
        const Json& entity = value["entity"];
        EntityRef ref;
        int tag = 0;
        // A text is a name and a number is a tag, so "7" in quotes is the name 7. An empty text
        // falls through to ReadInteger, which refuses it, and tag 0 is refused because in an
        // EntityRef it means "given by name".
        if (entity.is_string() && !entity.get<std::string>().empty()) {
            ref.name = entity.get<std::string>();
        } else if (ReadInteger(entity, tag) && tag > 0) {
            ref.tag = static_cast<unsigned int>(tag);
        } else {
            problem = Text("plovdex-run::BadEntityRef",
                           "the entity reference %1 names no entity; give the name or the tag "
                           "of an entity declared under \"entities\"",
                           {entity.dump()});
            return false;
        }
        out = ref;
        return true;
    }
    problem = Text("plovdex-run::BadValue", "the value %1 is not %2", {value.dump(), kValueForms});
    return false;
}

// Fills the node's inputs in file order. When "inputs" is not an object the node is still kept,
// with no inputs.
void ReadInputs(const Json& inputs, NodeSpec& node, ShapeChecker& checker) {
    if (!inputs.is_object()) {
        checker.Add(node.id, "",
                    Text("plovdex-run::InputsNotObject",
                         "\"inputs\" must be an object from port names to values"));
        return;
    }
    for (const auto& [port, value] : inputs.items()) {
        NodeInput input;
        input.port = port;
        // Every element that cannot be read is said, each problem once for the port.
        std::vector<std::string> problems;
        // Puts one element either into input.value or, when it cannot be read, its message into
        // `problems`. Arrays are caught before ReadElement, so lists go one level deep.
        const auto read = [&](const Json& element) {
            InputElement e;
            std::string problem;
            if (element.is_array()) {
                problem = Text("plovdex-run::NestedList",
                               "a list inside a list is not a value; flatten the list");
            } else if (ReadElement(element, e, problem)) {
                input.value.elements.push_back(std::move(e));
                return;
            }
            // Equal messages are dropped, not equal causes: [2.5, 2.5] gives one message, while
            // [2.5, 3.5] gives two, since the value is part of the text.
            if (std::find(problems.begin(), problems.end(), problem) == problems.end()) {
                problems.push_back(std::move(problem));
            }
        };
        if (value.is_array()) {
            // Set from the form in the file, not from the number of elements: [4] is a list of
            // one, and [] is a list with none that is still added to the inputs.
            input.value.is_list = true;
            for (const Json& element : value) read(element);
        } else {
            read(value);
        }
        for (std::string& problem : problems) checker.Add(node.id, port, std::move(problem));
        // Marks the port as given, so that it can be told from one left out. For [1, 2.5, 3] the
        // port is listed here and also gets an input holding 1 and 3.
        if (!problems.empty()) node.unread.push_back(port);
        // A single value that could not be read leaves nothing to check; a list its other
        // elements.
        if (problems.empty() || input.value.is_list) node.inputs.push_back(std::move(input));
    }
}

// Reads the nodes in file order. A node without a usable id of its own is reported and left out,
// because links and messages could not name it; with an accepted id it is kept whatever else is
// wrong.
void ReadNodes(const Json& nodes, Graph& graph, ShapeChecker& checker) {
    std::set<std::string> ids;
    std::size_t position = 0;
    for (const Json& item : nodes) {
        // Counted from 1 and before any check, so that rejected items count too and the number
        // matches the place in the file.
        ++position;
        // Names the node by its place in the messages given before its id is accepted.
        const std::string where =
            Text("plovdex-run::NodeNumber", "node number %1", {std::to_string(position)});
        if (!item.is_object()) {
            checker.Add("", "",
                        Text("plovdex-run::NodeNotObject",
                             "%1 is not an object; write {\"id\": ..., \"kind\": ..., "
                             "\"inputs\": {...}}",
                             {where}));
            continue;
        }
        NodeSpec node;
        // The key is tested before it is read, since operator[] on a const JSON object must not be
        // given a missing key.
        const Json* id = item.contains("id") ? &item["id"] : nullptr;
        const bool named = id && id->is_string() && !id->get<std::string>().empty();
        if (named && id->get<std::string>().find('.') == std::string::npos) {
            node.id = id->get<std::string>();
        } else if (named) {
            // A link names an output as NODE.PORT: the first dot ends the node's id.
            std::string undotted = id->get<std::string>();
            // Only builds the suggestion shown: "pump.v2" is answered with "pump-v2", but the node
            // is still left out.
            std::replace(undotted.begin(), undotted.end(), '.', '-');
            checker.Add("", "",
                        Text("plovdex-run::DotInId",
                             "%1 has the id %2, which holds a dot; links name an output as "
                             "NODE.PORT, so an id cannot hold one: write it without, such as %3",
                             {where, Quoted(id->get<std::string>()), Quoted(undotted)}));
            continue;
        } else {
            checker.Add("", "",
                        Text("plovdex-run::BadId",
                             "%1 needs an \"id\": a non-empty text without dots", {where}));
            continue;
        }
        if (Text::HasControls(node.id)) {
            // An id is shown in every line about its node, and in the group lines for scripts.
            checker.Add("", "",
                        Text("plovdex-run::ControlInId",
                             "%1 has the id %2, which holds control characters (or bytes that "
                             "are not text); write it without them",
                             {where, Quoted(node.id)}));
            continue;
        }
        // Insertion fails when the id is already there, which keeps the first node and drops later
        // ones. Ids refused above never enter the set, so they cannot cause a duplicate.
        if (!ids.insert(node.id).second) {
            checker.Add(node.id, "",
                        Text("plovdex-run::DuplicateId",
                             "the id is used by an earlier node too; give each "
                             "node its own id"));
            continue;
        }
        checker.CheckKeys(item, {"id", "kind", "inputs", "comment"}, node.id,
                          Text("plovdex-run::ThisNode", "this node"));
        if (item.contains("kind") && item["kind"].is_string()) {
            node.kind = item["kind"].get<std::string>();
        } else {
            // The node stays in the graph with an empty kind, so its inputs are still read and
            // their problems reported in the same pass.
            checker.Add(node.id, "",
                        Text("plovdex-run::MissingKind",
                             "the node needs a \"kind\": the name of a node kind "
                             "(plovdex-run --kinds lists them)"));
        }
        if (item.contains("comment") && item["comment"].is_string()) {
            node.comment = item["comment"].get<std::string>();
        }
        if (item.contains("inputs")) ReadInputs(item["inputs"], node, checker);
        graph.nodes.push_back(std::move(node));
    }
}

// Reads the declared entities, leaving out each one that is malformed or repeats an earlier one.
// The list is optional in a graph, unlike "nodes".
void ReadEntities(const Json& entities, Graph& graph, ShapeChecker& checker) {
    if (!entities.is_array()) {
        checker.Add("", "",
                    Text("plovdex-run::EntitiesNotList",
                         "\"entities\" must be a list of {\"name\": ..., \"tag\": ...}"));
        return;
    }
    std::set<unsigned int> tags;
    std::set<std::string> names;
    std::size_t position = 0;
    for (const Json& item : entities) {
        ++position;
        int tag = 0;
        // Two keys in all, with both "name" and "tag" present, leaves no room for another. The
        // tests run left to right, so item["name"] and item["tag"] are read only once known to
        // exist.
        const bool good = item.is_object() && item.size() == 2 && item.contains("name") &&
                          item["name"].is_string() && !item["name"].get<std::string>().empty() &&
                          item.contains("tag") && ReadInteger(item["tag"], tag) && tag > 0;
        if (!good) {
            checker.Add("", "",
                        Text("plovdex-run::BadEntity",
                             "entity number %1 must be {\"name\": a non-empty text, "
                             "\"tag\": a positive integer}",
                             {std::to_string(position)}));
            continue;
        }
        EntitySpec entity{item["name"].get<std::string>(), static_cast<unsigned int>(tag)};
        // Names and tags must each be unique, because an entity can be referred to by either one.
        if (!tags.insert(entity.tag).second || !names.insert(entity.name).second) {
            checker.Add("", "",
                        Text("plovdex-run::DuplicateEntity",
                             "entity number %1 repeats the name or tag of an earlier "
                             "entity; give each its own",
                             {std::to_string(position)}));
            continue;
        }
        graph.entities.push_back(std::move(entity));
    }
}

// Compares the normalised spelling only, without asking the file system: "/dev/../dev/stdin" is
// recognised, but a link that leads there is not.
bool IsStandardInput(const std::filesystem::path& file) {
    const std::string name = file.lexically_normal().string();
    return name == "-" || name == "/dev/stdin" || name == "/dev/fd/0" || name == "/proc/self/fd/0";
}

}  // namespace

LoadedGraph LoadGraphText(const std::string& text, const std::filesystem::path& file) {
    LoadedGraph loaded;
    loaded.graph.file = file;
    // A graph from the standard input names its files from the current folder, as the shell
    // that fed it does: not from /dev, where its name points.
    loaded.graph.directory = IsStandardInput(file) ? std::filesystem::path() : file.parent_path();
    const std::string name = file.string();

    GraphError error;
    // Without a root there is nothing to read further, so the parser's error is the only one
    // returned.
    const std::optional<Json> root = ParseJson(text, name, error);
    if (!root) {
        loaded.errors.push_back(std::move(error));
        return loaded;
    }
    ShapeChecker checker(name);
    if (!root->is_object()) {
        checker.Add(
            "", "",
            Text("plovdex-run::RootNotObject", "a graph is an object with a \"nodes\" list"));
        // This goes to `errors`, not to the graph's `problems`: JSON of another type is no graph
        // to validate.
        loaded.errors = checker.Take();
        return loaded;
    }
    // From here on the file is a graph, whatever is wrong in it: what is, the validator says.
    checker.CheckKeys(*root, {"comment", "entities", "nodes"}, "",
                      Text("plovdex-run::TheGraph", "the graph"));
    if (root->contains("comment") && (*root)["comment"].is_string()) {
        loaded.graph.comment = (*root)["comment"].get<std::string>();
    }
    if (root->contains("entities")) ReadEntities((*root)["entities"], loaded.graph, checker);
    if (root->contains("nodes") && (*root)["nodes"].is_array()) {
        ReadNodes((*root)["nodes"], loaded.graph, checker);
    } else {
        checker.Add("", "",
                    Text("plovdex-run::NoNodes",
                         "the graph needs a \"nodes\" list of {\"id\", \"kind\", "
                         "\"inputs\"} objects"));
    }
    // Taken last, when the root, entities and nodes have all added to the same checker. `errors`
    // stays empty even if there are problems, so a caller must look at both.
    loaded.graph.problems = checker.Take();
    return loaded;
}

LoadedGraph LoadGraphFile(const std::filesystem::path& file, std::size_t limit) {
    std::string text;
    std::string reason;
    // A terminal would be "a device": say what "-" wants instead.
    const bool from_terminal = file == "-" && ::isatty(STDIN_FILENO) != 0;
    if (from_terminal) {
        reason = Text("plovdex-run::GraphFromTerminal",
                      "the standard input (-) is a terminal here; pipe the graph in "
                      "(... | plovdex-run -) or name its file");
    }
    // The terminal test comes first and short-circuits, so nothing waits for typed input and
    // `reason` keeps the message set above.
    if (from_terminal ||
        !ReadInputFile(file == "-" ? "/dev/stdin" : file.string(), limit, text, reason)) {
        LoadedGraph loaded;
        loaded.graph.file = file;
        GraphError error;
        error.file = file.string();
        error.problem =
            Text("plovdex-run::CannotReadGraph", "the graph file cannot be read: %1", {reason});
        loaded.errors.push_back(std::move(error));
        return loaded;
    }
    // Passes on the name as given, "-" and not "/dev/stdin", so that errors show what the user
    // wrote.
    return LoadGraphText(text, file);
}

}  // namespace Zavrel::Runner
