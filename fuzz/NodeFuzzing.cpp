/*
 * Lets a fuzz target drive plug-in nodes by name: bytes are split or written to a file, wrapped as
 * input objects, run through a node, and read back from its output ports. Targets load the plug-in
 * before anything else, because an unknown node kind or object type aborts the process. Objects
 * are handed out as raw pointers and nothing here deletes them.
 */
#include "NodeFuzzing.hpp"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <zavrel/diag/Diagnostics.hpp>
#include <zavrel/rule/IObjectProxy.hpp>
#include <zavrel/rule/IObjectProxyFactory.hpp>
#include <zavrel/rule/Templates.hpp>
#include <zavrel/rule/ValueObjectProxies.hpp>
#include <zavrel/system/LibraryInitializer.hpp>

namespace PlovdexFuzz {

void LoadPlugin() {
    // Kept for the life of the process: the fuzzer never unloads it.
    static auto* plugin = new Zavrel::System::PluginLibrary(PLOVDEX_PLUGIN_PATH);
    // The static initialiser runs the lambda once, so the silent log sink is installed a single
    // time however often this is called.
    static const bool quiet = [] {
        Zavrel::Diagnostics::SetLogSink([](std::string_view) {});  // node log lines are expected
        return true;
    }();
    (void)plugin;
    (void)quiet;
}

std::string WriteScratchFile(std::string_view bytes, const char* extension) {
    const char* dir = std::getenv("TMPDIR");
    // The name varies only by process and extension, so parallel fuzzers do not collide, but a
    // second call with the same extension overwrites the first file.
    std::string path = std::string(dir ? dir : "/tmp") + "/plovdex-fuzz-node-" +
                       std::to_string(::getpid()) + extension;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) throw std::runtime_error("cannot write " + path);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    return path;
}

Zavrel::Rule::ObjectProxy* Text(std::string_view text) {
    return Zavrel::Rule::StringObjectProxy::CreateObjectProxy(0, Zavrel::UString::FromBytes(text));
}

std::unique_ptr<Zavrel::Rule::NodeExecution> RunNode(const char* kind, const Inputs& inputs) {
    const auto* node = Zavrel::Rule::Templates::FindNodeKind(kind);
    if (node == nullptr) std::abort();
    auto execution = std::make_unique<Zavrel::Rule::NodeExecution>(node->identifier);
    for (const auto& [port, object] : inputs) execution->SetInput(port, object);
    Zavrel::Rule::ExecuteNode(*execution);
    return execution;
}

Zavrel::Rule::ObjectProxy* Output(const Zavrel::Rule::NodeExecution& execution, const char* port) {
    const auto& outputs = execution.GetOutputs();
    const auto found = outputs.find(Zavrel::UString(port));
    // A missing port gives null, which targets use to tell that a node produced nothing there.
    return found == outputs.end() ? nullptr : found->second;
}

namespace {

const Zavrel::UString& TextProperty(const Zavrel::Rule::ObjectTypeTemplate& type) {
    for (const Zavrel::Rule::PropertyTemplate& property : type.properties) {
        if (property.kind == Zavrel::Rule::PropertyKind::String) return property.name;
    }
    std::abort();
}

}  // namespace

Zavrel::UString StoredText(const Zavrel::Rule::ObjectProxy& object) {
    const auto* type = Zavrel::Rule::Templates::FindObjectType(object.GetIdentifier());
    if (type == nullptr) std::abort();
    return object.GetStringProperty(TextProperty(*type));
}

Zavrel::Rule::ObjectProxy* Loaded(const char* type_name, const Zavrel::UString& text) {
    const auto* type = Zavrel::Rule::Templates::FindObjectType(type_name);
    auto* factory =
        type != nullptr ? Zavrel::Rule::FindObjectProxyFactory(type->identifier) : nullptr;
    if (factory == nullptr) std::abort();
    // The order matters: the text is stored before the creation callback so that it can be read
    // there, the factory attaches before the implementation is used, and the stored properties are
    // cleared last.
    auto* object = new Zavrel::Rule::ObjectProxy(type->identifier, nullptr, 0);
    object->StoreString(TextProperty(*type), text);
    factory->AttachObjectProxy(object);
    object->GetImplementation()->OnCreateObjectProxy(object);
    object->ClearStoredProperties();
    return object;
}

// The result has count + 1 pieces even for short input: with count 2, "a" gives "a", "" and "".
// The pieces are views into the caller's bytes, which must outlive them.
std::vector<std::string_view> SplitLeadingLines(std::string_view bytes, std::size_t count) {
    std::vector<std::string_view> pieces;
    while (pieces.size() < count) {
        const std::size_t end = bytes.find('\n');
        if (end == std::string_view::npos) {
            pieces.push_back(bytes);
            bytes = {};
        } else {
            pieces.push_back(bytes.substr(0, end));
            bytes.remove_prefix(end + 1);
        }
    }
    pieces.push_back(bytes);
    return pieces;
}

}  // namespace PlovdexFuzz
