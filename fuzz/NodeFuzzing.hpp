#pragma once

// Running the plug-in's nodes from a fuzzer as the host does: the real library loaded once,
// each execution by node kind name with literal or earlier-output inputs, everything made during
// one input reclaimed before the next.

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>
#include <zavrel/rule/NodeExecution.hpp>
#include <zavrel/rule/ObjectProxy.hpp>

namespace PlovdexFuzz {

/// Loads the plug-in the first time it is called; later calls do nothing.
void LoadPlugin();

/// Writes `bytes` to this process's scratch file with the given extension; returns its path.
std::string WriteScratchFile(std::string_view bytes, const char* extension);

/// A string object holding `text` (read as UTF-8, else Latin-1).
Zavrel::Rule::ObjectProxy* Text(std::string_view text);

using Inputs = std::vector<std::pair<const char*, Zavrel::Rule::ObjectProxy*>>;

/// Runs one node; the execution, which keeps its outputs alive, is returned to the caller.
std::unique_ptr<Zavrel::Rule::NodeExecution> RunNode(const char* kind, const Inputs& inputs);

/// The object on an output port of an execution, or null.
Zavrel::Rule::ObjectProxy* Output(const Zavrel::Rule::NodeExecution& execution, const char* port);

/// The text property of an object of a plug-in type (its first text property), as it would
/// be stored.
Zavrel::UString StoredText(const Zavrel::Rule::ObjectProxy& object);

/// An object of the named plug-in type made from a stored value of its text property, as a
/// results file is loaded.
Zavrel::Rule::ObjectProxy* Loaded(const char* type, const Zavrel::UString& text);

/// Cuts the input at its first `count` line feeds: that many texts, then the rest.
std::vector<std::string_view> SplitLeadingLines(std::string_view bytes, std::size_t count);

}  // namespace PlovdexFuzz
