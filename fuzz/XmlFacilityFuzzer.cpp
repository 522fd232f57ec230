// The host's XML facility on arbitrary documents and expressions: the first line is an XPath
// expression, the rest the document. Parsing, selecting, walking and serialising never crash,
// and every resource is released (the leak checker watches). The document is read three times:
// as it is, made large by blanks after it (a large document is kept apart so that it can go in
// one step), and written in parts on the host's threads; all must give the same texts, and
// the start of the document's text is its start.

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>
#include <zavrel/memory/CppMemory.hpp>
#include <zavrel/system/Parallel.hpp>
#include <zavrel/testing/SmallPieces.hpp>
#include <zavrel/xml/QELXML.hpp>

namespace {

void Walk(QELXML_node_t node, int depth, std::vector<std::string>& texts) {
    for (QELXML_node_t child = pvtbl_qelxml->first_child(node); child != nullptr && depth < 64;
         child = pvtbl_qelxml->next_sibling(child)) {
        if (pvtbl_qelxml->node_type(child) == QELXML_TEXT_NODE) {
            const char* content = pvtbl_qelxml->node_content(child);
            texts.emplace_back(content != nullptr ? content : "<null>");
        } else {
            texts.emplace_back(pvtbl_qelxml->node_name(child));
            Walk(child, depth + 1, texts);
        }
    }
}

void AddSerialised(QELXML_node_t node, std::vector<std::string>& texts) {
    char* text = pvtbl_qelxml->serialise(node);
    texts.emplace_back(text != nullptr ? text : "<null>");
    SM_free(text);
}

// A start of the node's text is the start of its text, and longer than asked for unless whole.
void CheckStarts(QELXML_node_t node, const std::string& whole) {
    for (const std::size_t bytes : {std::size_t{0}, whole.size() / 3, whole.size() - 1}) {
        char* text = pvtbl_qelxml->serialise_start(node, bytes);
        if (text == nullptr) continue;  // out of memory
        const std::string_view start(text);
        const bool fits = whole.compare(0, start.size(), start) == 0 &&
                          (start.size() == whole.size() || start.size() > bytes);
        SM_free(text);
        if (!fits) {
            std::fprintf(stderr, "the start of a text is not the start of its text\n");
            __builtin_trap();
        }
    }
}

// Everything the facility tells of the document: its walk, what the expression selects (and
// their XML), its XML; empty when it does not parse.
std::vector<std::string> Read(std::string_view document, const std::string& expression,
                              int options) {
    std::vector<std::string> texts;
    int status = 0;
    QELXML_context_t context = pvtbl_qelxml->new_parser_context(&status, nullptr, 0);
    if (context == nullptr) return texts;
    if (pvtbl_qelxml->read_memory(context, document.data(), static_cast<int>(document.size()),
                                  nullptr, options) == 0) {
        if (QELXML_document_t doc = pvtbl_qelxml->context_document(context)) {
            if (QELXML_node_t root = pvtbl_qelxml->root_element(doc)) {
                Walk(root, 0, texts);
                if (QELXML_node_set_t set = pvtbl_qelxml->select_nodes(root, expression.c_str())) {
                    for (int i = 0; i < pvtbl_qelxml->node_set_size(set); ++i) {
                        AddSerialised(pvtbl_qelxml->node_set_item(set, i), texts);
                    }
                    pvtbl_qelxml->free_node_set(set);
                }
            }
            AddSerialised(reinterpret_cast<QELXML_node_t>(doc), texts);
            if (texts.back() != "<null>")
                CheckStarts(reinterpret_cast<QELXML_node_t>(doc), texts.back());
        }
    }
    pvtbl_qelxml->free_parser_context(context);
    return texts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QELXML_init();
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::size_t split = bytes.find('\n');
    const std::string expression(bytes.substr(0, split));
    const std::string_view document =
        split == std::string_view::npos ? std::string_view() : bytes.substr(split + 1);
    // Options are the caller's to pass; the facility must stay safe whatever they are.
    const int options = size > 0 ? static_cast<int>(data[size - 1] * 0x01010101u) : 0;

    const std::vector<std::string> small = Read(document, expression, options);
    const std::string large = std::string(document) + std::string(std::size_t{80} << 10, ' ');
    const std::vector<std::string> kept = Read(large, expression, options);
    // Blanks in another encoding are other characters: only a read of both is compared.
    if (!small.empty() && !kept.empty() && small != kept) {
        std::fprintf(stderr, "the large document differs from the small one\n");
        __builtin_trap();
    }
    // Written in parts of one node each, on two threads, the document says the same.
    const std::size_t threads = Zavrel::System::Parallel::SetThreads(2);
    const std::size_t smallest = Zavrel::Testing::SetSmallestRange(1);
    const std::vector<std::string> inParts = Read(document, expression, options);
    Zavrel::Testing::SetSmallestRange(smallest);
    Zavrel::System::Parallel::SetThreads(threads);
    if (inParts != small) {
        std::fprintf(stderr, "the document written in parts differs\n");
        __builtin_trap();
    }
    return 0;
}
