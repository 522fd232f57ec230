// The host's XML facility on arbitrary documents and expressions: the first line is an XPath
// expression, the rest the document. Parsing, selecting, walking and serialising never crash,
// and every resource is released (the leak checker watches).

#include <cstdint>
#include <string>
#include <string_view>

#include <zavrel/memory/CppMemory.hpp>
#include <zavrel/xml/QELXML.hpp>

namespace {

void Walk(QELXML_node_t node, int depth) {
    for (QELXML_node_t child = pvtbl_qelxml->first_child(node); child != nullptr && depth < 64;
         child = pvtbl_qelxml->next_sibling(child)) {
        if (pvtbl_qelxml->node_type(child) == QELXML_TEXT_NODE) {
            (void)pvtbl_qelxml->node_content(child);
        } else {
            (void)pvtbl_qelxml->node_name(child);
            Walk(child, depth + 1);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QELXML_init();
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::size_t split = bytes.find('\n');
    const std::string expression(bytes.substr(0, split));
    const std::string_view document =
        split == std::string_view::npos ? std::string_view() : bytes.substr(split + 1);

    int status = 0;
    QELXML_context_t context = pvtbl_qelxml->new_parser_context(&status, nullptr, 0);
    if (context == nullptr) return 0;
    // Options are the caller's to pass; the facility must stay safe whatever they are.
    const int options = size > 0 ? static_cast<int>(data[size - 1] * 0x01010101u) : 0;
    if (pvtbl_qelxml->read_memory(context, document.data(), static_cast<int>(document.size()),
                                  nullptr, options) == 0) {
        if (QELXML_document_t doc = pvtbl_qelxml->context_document(context)) {
            if (QELXML_node_t root = pvtbl_qelxml->root_element(doc)) {
                Walk(root, 0);
                if (QELXML_node_set_t set = pvtbl_qelxml->select_nodes(root, expression.c_str())) {
                    for (int i = 0; i < pvtbl_qelxml->node_set_size(set); ++i) {
                        char* text = pvtbl_qelxml->serialise(pvtbl_qelxml->node_set_item(set, i));
                        SM_free(text);
                    }
                    pvtbl_qelxml->free_node_set(set);
                }
            }
            char* text = pvtbl_qelxml->serialise(reinterpret_cast<QELXML_node_t>(doc));
            SM_free(text);
        }
    }
    pvtbl_qelxml->free_parser_context(context);
    return 0;
}
