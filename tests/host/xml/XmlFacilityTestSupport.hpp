#pragma once

// Small helpers over the XML facility's function table: owned contexts and sets, and texts
// copied out (and released) the way a caller must.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include <zavrel/memory/CppMemory.hpp>
#include <zavrel/xml/QELXML.hpp>

namespace xml_test {

// The option values the nodes pass, and every option bit at once.
inline constexpr int kMemoryOptions = 2;
inline constexpr int kFileOptions = 6;
inline constexpr int kEveryOption = 0x7fffffff;

inline const QELXML_vtbl_s& Xml() {
    QELXML_init();
    return *pvtbl_qelxml;
}

struct ContextFree {
    void operator()(QELXML_context_t context) const { Xml().free_parser_context(context); }
};
using Context = std::unique_ptr<QELXML_context_s, ContextFree>;

struct NodeSetFree {
    void operator()(QELXML_node_set_t set) const { Xml().free_node_set(set); }
};
using NodeSet = std::unique_ptr<QELXML_node_set_s, NodeSetFree>;

struct Parsed {
    Context context;
    int result = -1;

    QELXML_document_t Document() const { return Xml().context_document(context.get()); }
    QELXML_node_t Root() const { return Xml().root_element(Document()); }
};

inline Context NewContext(const char* encoding = "utf-8") {
    int status = 0;
    return Context(Xml().new_parser_context(&status, encoding, 0));
}

inline Parsed ParseText(std::string_view text, int options = kMemoryOptions) {
    Parsed parsed{NewContext(), -1};
    parsed.result = Xml().read_memory(parsed.context.get(), text.data(),
                                      static_cast<int>(text.size()), "utf-8", options);
    return parsed;
}

inline Parsed ParseFile(const std::string& path, int options = kFileOptions) {
    Parsed parsed{NewContext(nullptr), -1};
    parsed.result = Xml().read_file(parsed.context.get(), path.c_str(), "utf-8", options);
    return parsed;
}

/// The serialisation as a string; the facility's block is released at once.
inline std::string Serialised(QELXML_node_t node) {
    char* text = Xml().serialise(node);
    if (text == nullptr) return "<null>";
    std::string copy(text);
    SM_free(text);
    return copy;
}

/// What serialise_start gives, as a string.
inline std::string SerialisedStart(QELXML_node_t node, std::size_t bytes) {
    char* text = Xml().serialise_start(node, bytes);
    if (text == nullptr) return "<null>";
    std::string copy(text);
    SM_free(text);
    return copy;
}

inline std::string DocumentText(const Parsed& parsed) {
    return Serialised(reinterpret_cast<QELXML_node_t>(parsed.Document()));
}

/// The names of the nodes selected, in order; nullopt when the facility yields no set.
inline std::optional<std::vector<std::string>> SelectedNames(QELXML_node_t node,
                                                             const char* expression) {
    NodeSet set(Xml().select_nodes(node, expression));
    if (set == nullptr) return std::nullopt;
    std::vector<std::string> names;
    for (int i = 0; i < Xml().node_set_size(set.get()); ++i) {
        names.emplace_back(Xml().node_name(Xml().node_set_item(set.get(), i)));
    }
    return names;
}

/// The contents of a node's direct text children, in order.
inline std::vector<std::string> ChildTexts(QELXML_node_t node) {
    std::vector<std::string> texts;
    for (QELXML_node_t child = Xml().first_child(node); child != nullptr;
         child = Xml().next_sibling(child)) {
        if (Xml().node_type(child) == QELXML_TEXT_NODE)
            texts.emplace_back(Xml().node_content(child));
    }
    return texts;
}

inline std::string DataPath(const std::string& name) {
    return std::string(PLOVDEX_TEST_DATA_DIR) + "/xml/" + name;
}

}  // namespace xml_test
