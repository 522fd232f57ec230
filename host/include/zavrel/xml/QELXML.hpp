#pragma once

#include <cstddef>
#include <zavrel/HostApi.hpp>

/// Opaque handles of the host's XML facility.
struct QELXML_context_s;
struct QELXML_document_s;
struct QELXML_node_s;
struct QELXML_node_set_s;
typedef struct QELXML_context_s* QELXML_context_t;
typedef struct QELXML_document_s* QELXML_document_t;
typedef struct QELXML_node_s* QELXML_node_t;
typedef struct QELXML_node_set_s* QELXML_node_set_t;

/// Node type codes: a text node (CDATA sections are reported as text too), and a namespace node
/// of a node set, which lives only as long as its set (every other node lives with its document).
enum : int { QELXML_TEXT_NODE = 3, QELXML_NAMESPACE_NODE = 18 };

/// The host's XML facility, in its fixed order. Whatever option values a caller passes, the
/// facility never loads external entities or DTDs, never touches the network and keeps the
/// parser's expansion limits. References to the document's own entities read as what they
/// stand for (within a bound on the copies they make). Texts it returns are borrowed (valid
/// while the context lives), except `serialise`, whose result the caller releases with SM_free.
struct QELXML_vtbl_s {
    /// A new parser context; `*status` is set to 0, or non-zero on failure (null result).
    /// `encoding` is the context's default for reads that name none; `flags` is reserved (0).
    QELXML_context_t (*new_parser_context)(int* status, const char* encoding, int flags);
    /// Releases the context and the document parsed into it; null is allowed.
    void (*free_parser_context)(QELXML_context_t context);
    /// Parses a file into the context, replacing an earlier document; 0 when parsed. An
    /// `encoding` of "utf-8" (or null) lets the input's byte order mark or declaration decide,
    /// UTF-8 when it has neither; another name is imposed on the input. `options` are mapped
    /// to a safe set: only no-blanks and namespace clean-up are honoured. The document records
    /// UTF-8 as its encoding, the one its texts are held and serialised in, so that a node's
    /// text is as it stands in the text of the whole document.
    int (*read_file)(QELXML_context_t context, const char* path, const char* encoding, int options);
    /// Parses UTF-8 text into the context, as read_file does, the document keeping the
    /// encoding the text declares (none: the attribute values of its nodes serialise with
    /// character references beyond ASCII); 0 when parsed.
    int (*read_memory)(QELXML_context_t context, const char* text, int length, const char* encoding,
                       int options);
    /// The text of a text node (borrowed), or null.
    const char* (*node_content)(QELXML_node_t node);
    /// The node's type code (QELXML_TEXT_NODE for text).
    int (*node_type)(QELXML_node_t node);
    QELXML_node_t (*first_child)(QELXML_node_t node);
    QELXML_node_t (*next_sibling)(QELXML_node_t node);
    /// The node's name (borrowed).
    const char* (*node_name)(QELXML_node_t node);
    /// The nodes an XPath 1.0 expression selects relative to `node`; null when the result is
    /// empty, not a node set, or the expression is invalid. Prefixes declared on the root
    /// element may be used.
    QELXML_node_set_t (*select_nodes)(QELXML_node_t node, const char* expression);
    /// The document parsed into the context, or null.
    QELXML_document_t (*context_document)(QELXML_context_t context);
    QELXML_node_t (*root_element)(QELXML_document_t document);
    int (*node_set_size)(QELXML_node_set_t set);
    QELXML_node_t (*node_set_item)(QELXML_node_set_t set, int index);
    void (*free_node_set)(QELXML_node_set_t set);
    /// A new UTF-8 text of the XML of a node, or of a document when given one (cast to a node).
    char* (*serialise)(QELXML_node_t node_or_document);

    // Beyond the operations above: a parsed document that outlives its context, so that it can
    // be kept and queried again without parsing its text anew.

    /// Hands the document parsed into the context over to the caller, who releases it with
    /// free_document; the context is left without one. Null when it holds none.
    QELXML_document_t (*take_document)(QELXML_context_t context);
    /// Releases a document taken from a context, with every node of it; null is allowed.
    void (*free_document)(QELXML_document_t document);
    /// 1 when the document is exactly what its own serialisation parses to, so that it can be
    /// queried in place of that text; 0 when references to its own entities were replaced
    /// (each copy keeps the names its entity was given where first met, where the text would
    /// put it in the namespace around it), or for null.
    int (*stands_for_its_text)(QELXML_document_t document);

    // Beyond those: the start of a text, for a glance at a large document.

    /// The start of what `serialise` gives: all of it when it is at most `bytes` long, else a
    /// start of it longer than `bytes` (cut anywhere), made without writing the rest of a
    /// document. To be released with SM_free; null for null or when out of memory.
    char* (*serialise_start)(QELXML_node_t node_or_document, size_t bytes);

    // Beyond those: why an expression selects nothing when it is no expression at all.

    /// 0 when `expression` is a well-formed XPath 1.0 expression, whatever it would select
    /// (prefixes, functions and variables are looked up only when it is evaluated). Else
    /// non-zero, with `*offset` set to the byte of the expression at which the parser stopped,
    /// and its reason, in English, written to `reason`: at most `size` bytes, the closing zero
    /// included. A null expression is malformed at 0.
    int (*check_xpath)(const char* expression, size_t* offset, char* reason, size_t size);
};

/// Prepares the facility; safe to call any number of times.
ZAVREL_HOST_API void QELXML_init();
/// The facility's operations (set by QELXML_init).
extern ZAVREL_HOST_API QELXML_vtbl_s* pvtbl_qelxml;
