// Loading and unloading the plug-in as the application does: what it registers, in which order,
// and that nothing of it stays registered once it is gone.

#include <gtest/gtest.h>

#include <string>
#include <vector>
#include <zavrel/rule/Registration.hpp>
#include <zavrel/rule/Templates.hpp>
#include <zavrel/system/LibraryInitializer.hpp>

namespace {

using Zavrel::Rule::RegistrationJournal;
using Zavrel::Rule::Templates;

const std::vector<std::string> kFirstGroup = {"AddColumn",       "AddRow",          "ApplyFilter",
                                              "ConstructColumn", "ConstructFilter", "ConstructRow",
                                              "ConstructTable",  "GetCell",         "GetRow",
                                              "GetXmlNodes",     "GroupBy"};
const std::vector<std::string> kFactories = {"Column", "Row",         "TableFilter",
                                             "Table",  "XmlDocument", "XmlNode"};
const std::vector<std::string> kSecondGroup = {"ReadTable", "ReadXml", "WriteTable"};

void AppendTimes(std::vector<std::string>& to, const std::string& entry, std::size_t times) {
    to.insert(to.end(), times, entry);
}

void AppendEach(std::vector<std::string>& to, const char* prefix,
                const std::vector<std::string>& names) {
    for (const auto& name : names) to.push_back(prefix + name);
}

void AppendEachReversed(std::vector<std::string>& to, const char* prefix,
                        const std::vector<std::string>& names) {
    for (auto it = names.rbegin(); it != names.rend(); ++it) to.push_back(prefix + *it);
}

std::vector<std::string> ExpectedLoad() {
    std::vector<std::string> expected = {"+l10n libplovdex"};
    AppendTimes(expected, "+initializer", kFirstGroup.size());
    AppendEach(expected, "+factory ", kFactories);
    AppendTimes(expected, "+initializer", kSecondGroup.size());
    // The host runs the initializers after loading, in the order they were made.
    AppendEach(expected, "+logic ", kFirstGroup);
    AppendEach(expected, "+logic ", kSecondGroup);
    return expected;
}

std::vector<std::string> ExpectedUnload() {
    // Registrars come into being when their callback runs, after every other start-up object,
    // so they are the first to go.
    std::vector<std::string> expected;
    AppendEachReversed(expected, "-logic ", kSecondGroup);
    AppendEachReversed(expected, "-logic ", kFirstGroup);
    AppendTimes(expected, "-initializer", kSecondGroup.size());
    AppendEachReversed(expected, "-factory ", kFactories);
    AppendTimes(expected, "-initializer", kFirstGroup.size());
    return expected;
}

// The host's own kinds have their logics whether a plug-in is loaded or not.
std::size_t PluginKinds() {
    std::size_t count = 0;
    for (const auto& kind : Templates::NodeKinds()) count += !kind.host_kind;
    return count;
}

std::size_t RegisteredPluginLogics() {
    std::size_t count = 0;
    for (const auto& kind : Templates::NodeKinds()) {
        count += !kind.host_kind && FindNodeLogic(kind.identifier) != nullptr;
    }
    return count;
}

std::vector<const void*> RegisteredLogicObjects() {
    std::vector<const void*> logics;
    for (const auto& kind : Templates::NodeKinds())
        logics.push_back(FindNodeLogic(kind.identifier));
    return logics;
}

std::size_t RegisteredPluginFactories() {
    std::size_t count = 0;
    for (const auto& name : kFactories) {
        const auto* type = Templates::FindObjectType(name);
        count += type != nullptr && FindObjectProxyFactory(type->identifier) != nullptr;
    }
    return count;
}

TEST(StartUp, LoadRegistersEverythingInOrderAndUnloadUndoesItInReverse) {
    Zavrel::Rule::ClearRegistrationJournal();
    {
        Zavrel::System::PluginLibrary plugin(PLOVDEX_PLUGIN_PATH);
        EXPECT_EQ(RegistrationJournal(), ExpectedLoad());
        EXPECT_EQ(PluginKinds(), kFirstGroup.size() + kSecondGroup.size());
        EXPECT_EQ(RegisteredPluginLogics(), PluginKinds());
        EXPECT_EQ(RegisteredPluginFactories(), kFactories.size());

        // Running the initializers again registers nothing twice, and running each
        // registration callback a second time keeps the one logic it registered.
        Zavrel::System::RunLibraryInitializers();
        EXPECT_EQ(RegistrationJournal(), ExpectedLoad());
        const auto logics = RegisteredLogicObjects();
        Zavrel::System::RerunLibraryInitializers();
        EXPECT_EQ(RegistrationJournal(), ExpectedLoad());
        EXPECT_EQ(RegisteredLogicObjects(), logics);
        Zavrel::Rule::ClearRegistrationJournal();
    }
    EXPECT_EQ(RegistrationJournal(), ExpectedUnload());
    EXPECT_EQ(RegisteredPluginLogics(), 0u);
    EXPECT_EQ(RegisteredPluginFactories(), 0u);
}

TEST(StartUp, ALoadAfterAnUnloadRegistersAfresh) {
    for (int round = 0; round < 2; ++round) {
        Zavrel::Rule::ClearRegistrationJournal();
        Zavrel::System::PluginLibrary plugin(PLOVDEX_PLUGIN_PATH);
        EXPECT_EQ(RegistrationJournal(), ExpectedLoad()) << "round " << round;
    }
    EXPECT_EQ(RegisteredPluginLogics(), 0u);
}

}  // namespace
