#pragma once

// What the host's text node logics share: reading text inputs, reporting on a port in the
// user's language, and the end of a run.

#include <zavrel/rule/Identifier.hpp>
#include <zavrel/rule/NodeSingularExecutionData.hpp>
#include <zavrel/text/UString.hpp>

namespace Zavrel::TextNodes {

/// A message of the host's text nodes, in the user's language. Made by a call of its
/// constructor, where the catalogue template's extraction finds its key and English text.
struct Message {
    constexpr Message(const char* key_, const char* english_, const char* context_)
        : key(key_), english(english_), context(context_) {}
    const char* key;
    const char* english;
    const char* context;
};

/// A single text input; the empty text when the port holds nothing.
UString ReadText(const Rule::NodeSingularExecutionData& data, const UString& port);

/// Marks `port` of the running node as invalid with `message`.
void ReportOnPort(const Rule::NodeSingularExecutionData& data, const char* source,
                  const UString& port, const Message& message);

/// Hands out `text` on `port` (a text object for the helper's context) and succeeds.
bool FinishWithText(Rule::NodeSingularExecutionData& data, const UString& port,
                    const UString& text);

/// Fails the run without output, writing the failure log line of the node kind when the
/// checking level is 1 or more, as every node of the engine does.
bool FinishFailed(Rule::Identifier kind);

}  // namespace Zavrel::TextNodes
