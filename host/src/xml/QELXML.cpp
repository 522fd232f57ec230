// The host's XML facility: the function table over libxml2.

#include <libxml/parser.h>

#include <mutex>
#include <zavrel/xml/QELXML.hpp>

#include "XmlMemory.hpp"
#include "XmlParsing.hpp"
#include "XmlSelection.hpp"
#include "XmlSerialisation.hpp"
#include "XmlSilence.hpp"
#include "XmlTree.hpp"

// Publishes the libxml2 operations as one table of function pointers, null until the first
// QELXML_init has finished the one-time setup.
QELXML_vtbl_s* pvtbl_qelxml = nullptr;

namespace {

// Matched to the fields of QELXML_vtbl_s by position alone: two entries of the same signature
// could be swapped and still compile.
QELXML_vtbl_s g_operations = {
    Zavrel::Xml::NewContext,       Zavrel::Xml::FreeContext,     Zavrel::Xml::ReadFile,
    Zavrel::Xml::ReadMemory,       Zavrel::Xml::NodeContent,     Zavrel::Xml::NodeType,
    Zavrel::Xml::FirstChild,       Zavrel::Xml::NextSibling,     Zavrel::Xml::NodeName,
    Zavrel::Xml::SelectNodes,      Zavrel::Xml::ContextDocument, Zavrel::Xml::RootElement,
    Zavrel::Xml::NodeSetSize,      Zavrel::Xml::NodeSetItem,     Zavrel::Xml::FreeNodeSet,
    Zavrel::Xml::Serialise,        Zavrel::Xml::TakeDocument,    Zavrel::Xml::FreeDocument,
    Zavrel::Xml::StandsForItsText, Zavrel::Xml::SerialiseStart,  Zavrel::Xml::CheckXPath,
};

std::once_flag g_prepared;

}  // namespace

// Memory hooks go in before xmlInitParser, so that no block is allocated by one allocator and
// freed by another; the table is published last.
void QELXML_init() {
    std::call_once(g_prepared, [] {
        Zavrel::Xml::UseHostMemory();
        xmlInitParser();
        Zavrel::Xml::InstallEntityRefusal();
        pvtbl_qelxml = &g_operations;
    });
    // Kept outside call_once because it acts per thread: later callers need it too.
    Zavrel::Xml::SilenceThreadErrors();
}
