#include "XmlDocumentParts.hpp"

#include <libxml/xmlsave.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include <utility>
#include <vector>
#include <zavrel/system/Parallel.hpp>

#include "XmlSilence.hpp"
#include "XmlTextBuffer.hpp"

namespace Zavrel::Xml {
namespace {

// Below this many children of the root a document is written as one; each part has this many.
constexpr std::size_t kPartsFrom = 4096;
constexpr std::size_t kChildrenPerPart = 1024;

struct SaveClose {
    void operator()(xmlSaveCtxtPtr save) const { xmlSaveClose(save); }
};

// Writes nodes into `out` as Serialise's serialiser does, and, between them, texts of the
// caller's (the serialiser's own buffer is flushed first).
class Writer {
public:
    explicit Writer(HostTextBuffer& out)
        : m_out(out), m_save(xmlSaveToIO(AppendToBuffer, nullptr, &out, "UTF-8", 0)) {
        m_ok = m_save != nullptr;
    }

    void Tree(xmlNodePtr node) {
        if (m_ok && xmlSaveTree(m_save.get(), node) < 0) m_ok = false;
    }
    void Document(xmlDocPtr document) {
        if (m_ok && xmlSaveDoc(m_save.get(), document) < 0) m_ok = false;
    }
    void Text(std::string_view text) {
        Flush();
        if (m_ok && !m_out.Append(text)) m_ok = false;
    }
    /// Writes out what the serialiser holds, so that the buffer has all written so far.
    void Flush() {
        if (m_ok && xmlSaveFlush(m_save.get()) < 0) m_ok = false;
    }
    /// Writes out what the serialiser holds; false when anything failed.
    bool Finish() {
        if (m_save == nullptr) return false;
        if (xmlSaveClose(m_save.release()) < 0) m_ok = false;
        return m_ok;
    }

private:
    HostTextBuffer& m_out;
    std::unique_ptr<xmlSaveCtxt, SaveClose> m_save;
    bool m_ok = false;
};

// What the whole document's serialisation writes around its root's children: the declaration,
// each node beside the root followed by a line end, and the root's own tags. Stand-ins that
// share everything with the document and the root but hold no children make the serialiser
// write exactly the declaration and the root's start tag (as an empty element, "<r .../>").
bool WriteSurroundings(xmlDocPtr document, xmlNodePtr root, HostTextBuffer& before,
                       HostTextBuffer& after) {
    Writer head(before);
    xmlDoc declaration = *document;
    declaration.children = nullptr;
    declaration.last = nullptr;
    head.Document(&declaration);
    for (xmlNodePtr node = document->children; node != root; node = node->next) {
        head.Tree(node);
        head.Text("\n");
    }
    xmlNode start = *root;
    start.children = nullptr;
    start.last = nullptr;
    head.Tree(&start);
    if (!head.Finish()) return false;
    const std::string_view empty = before.View();
    if (empty.size() < 2 || empty.substr(empty.size() - 2) != "/>") return false;
    // "<r .../>" becomes "<r ...>": cut the two and write the one.
    HostTextBuffer opened;
    if (!opened.Append(empty.substr(0, empty.size() - 2)) || !opened.Append(">")) return false;
    std::swap(before, opened);

    Writer tail(after);
    tail.Text("</");
    if (root->ns != nullptr && root->ns->prefix != nullptr) {
        tail.Text(reinterpret_cast<const char*>(root->ns->prefix));
        tail.Text(":");
    }
    tail.Text(reinterpret_cast<const char*>(root->name));
    tail.Text(">\n");
    for (xmlNodePtr node = root->next; node != nullptr; node = node->next) {
        tail.Tree(node);
        tail.Text("\n");
    }
    return tail.Finish();
}

// Where a part is written: counted first, then written into its place in the text, so that
// the parts take no memory of their own (a part is serialised twice, on several threads).
struct PartSink {
    char* at = nullptr;  // null: count only
    std::size_t room = 0;
    std::size_t written = 0;
};

int WriteToPart(void* sink, const char* chunk, int length) {
    auto& part = *static_cast<PartSink*>(sink);
    const auto bytes = static_cast<std::size_t>(length);
    if (part.at != nullptr) {
        if (part.written + bytes > part.room) return -1;
        std::memcpy(part.at + part.written, chunk, bytes);
    }
    part.written += bytes;
    return length;
}

// Serialises children [first, last) into `sink`; false when the serialiser failed.
bool WritePart(const std::vector<xmlNodePtr>& children, std::size_t first, std::size_t last,
               PartSink& sink) {
    std::unique_ptr<xmlSaveCtxt, SaveClose> save(
        xmlSaveToIO(WriteToPart, nullptr, &sink, "UTF-8", 0));
    if (save == nullptr) return false;
    bool ok = true;
    for (std::size_t i = first; i < last && ok; ++i) ok = xmlSaveTree(save.get(), children[i]) >= 0;
    return xmlSaveClose(save.release()) >= 0 && ok;
}

// The whole document's serialisation writes attribute values as a document with an encoding
// has them, whatever the document's own: the parts can do so only for such a document.
xmlNodePtr RootOfPartsWriting(xmlDocPtr document) {
    return document->encoding != nullptr ? xmlDocGetRootElement(document) : nullptr;
}

}  // namespace

char* SerialiseInParts(xmlDocPtr document) {
    xmlNodePtr root = RootOfPartsWriting(document);
    if (root == nullptr || System::Parallel::Threads() < 2) return nullptr;
    try {
        std::vector<xmlNodePtr> children;
        for (xmlNodePtr child = root->children; child != nullptr; child = child->next) {
            children.push_back(child);
        }
        if (children.size() < System::Parallel::SmallestRange(kPartsFrom)) return nullptr;
        HostTextBuffer before;
        HostTextBuffer after;
        if (!WriteSurroundings(document, root, before, after)) return nullptr;

        const std::size_t perPart = System::Parallel::SmallestRange(kChildrenPerPart);
        const std::size_t count = (children.size() + perPart - 1) / perPart;
        std::vector<PartSink> parts(count);
        std::atomic<bool> failed{false};
        const auto writeParts = [&](std::size_t first, std::size_t end) {
            SilenceThreadErrors();
            for (std::size_t part = first; part < end; ++part) {
                const std::size_t last = std::min(children.size(), (part + 1) * perPart);
                if (!WritePart(children, part * perPart, last, parts[part])) failed.store(true);
            }
        };
        System::Parallel::For(count, 1, writeParts);
        if (failed.load()) return nullptr;

        std::size_t size = before.Size() + after.Size();
        for (const PartSink& part : parts) size += part.written;
        auto* text = static_cast<char*>(SM_alloc(size + 1));
        std::memcpy(text, before.View().data(), before.Size());
        std::size_t at = before.Size();
        for (PartSink& part : parts) {
            part.at = text + at;
            part.room = part.written;
            part.written = 0;
            at += part.room;
        }
        System::Parallel::For(count, 1, writeParts);
        bool complete = !failed.load();
        for (const PartSink& part : parts) complete = complete && part.written == part.room;
        if (!complete) {
            SM_free(text);
            return nullptr;
        }
        std::memcpy(text + at, after.View().data(), after.Size());
        text[size] = '\0';
        return text;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

char* SerialiseDocumentStart(xmlDocPtr document, std::size_t bytes) {
    xmlNodePtr root = RootOfPartsWriting(document);
    // A root without children is written as an empty element ("<r/>"), not as its two tags.
    if (root == nullptr || root->children == nullptr) return nullptr;
    try {
        HostTextBuffer out;
        HostTextBuffer after;
        if (!WriteSurroundings(document, root, out, after)) return nullptr;
        Writer children(out);
        for (xmlNodePtr child = root->children; child != nullptr && out.Size() <= bytes;
             child = child->next) {
            children.Tree(child);
            children.Flush();
        }
        if (!children.Finish()) return nullptr;
        if (out.Size() <= bytes && !out.Append(after.View())) return nullptr;
        return out.Release();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

}  // namespace Zavrel::Xml
