// How the host classifies, expands and tells apart file names.

#include <gtest/gtest.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <plovdex_test/CaseNames.hpp>
#include <plovdex_test/FileBytes.hpp>
#include <plovdex_test/ScopedVariable.hpp>
#include <plovdex_test/TempDirectory.hpp>
#include <string>
#include <vector>
#include <zavrel/files/Files.hpp>
#include <zavrel/memory/CppMemory.hpp>

namespace {

// Checks how the host reads file names: the type from the extension, the expansion of a leading
// tilde, $NAME and ${NAME}, and whether several names stand for different files. ENV_expand_name
// and ExpandName both follow one choice set by SetNameExpansion, while ExpandWrittenName expands
// regardless of it. That choice outlasts a single test, so a test that changes it puts it back,
// and the test of the default depends on this.
struct TypeCase {
    const char* name;
    int type;
};

class FileTypeTest : public testing::TestWithParam<TypeCase> {};

TEST_P(FileTypeTest, ClassifiesByExtensionIgnoringCase) {
    int type = -1;
    // The return value is only a status. An unknown extension, or an empty name, is still a
    // success, with OTHER as the type.
    ASSERT_EQ(CFI_get_file_type(GetParam().name, &type), 0);
    EXPECT_EQ(type, GetParam().type) << GetParam().name;
}

// Only what follows the last dot counts, so t.csv.bak is OTHER, and a name without a dot, such as
// csv, has no extension. Either kind of slash ends a folder.
INSTANTIATE_TEST_SUITE_P(
    Names, FileTypeTest,
    testing::Values(TypeCase{"table.csv", CFI_FILE_TYPE_CSV},
                    TypeCase{"TABLE.CSV", CFI_FILE_TYPE_CSV},
                    TypeCase{"dir/sub/t.Csv", CFI_FILE_TYPE_CSV},
                    TypeCase{"dir\\sub\\t.csv", CFI_FILE_TYPE_CSV},
                    TypeCase{"t.tsv", CFI_FILE_TYPE_TSV}, TypeCase{"t.TSV", CFI_FILE_TYPE_TSV},
                    TypeCase{"t.tab", CFI_FILE_TYPE_TSV}, TypeCase{"t.TaB", CFI_FILE_TYPE_TSV},
                    TypeCase{"t.txt", CFI_FILE_TYPE_OTHER},
                    TypeCase{"t.csv.bak", CFI_FILE_TYPE_OTHER},
                    TypeCase{"t.csvx", CFI_FILE_TYPE_OTHER}, TypeCase{"csv", CFI_FILE_TYPE_OTHER},
                    // The extension is that of the last component, not of a directory.
                    TypeCase{"data.csv/readme", CFI_FILE_TYPE_OTHER},
                    TypeCase{"data.csv\\readme", CFI_FILE_TYPE_OTHER},
                    TypeCase{"t.", CFI_FILE_TYPE_OTHER}, TypeCase{"", CFI_FILE_TYPE_OTHER}));

TEST(FileTypeArgumentsTest, NullArgumentsAreRefused) {
    int type = 0;
    EXPECT_NE(CFI_get_file_type(nullptr, &type), 0);
    EXPECT_NE(CFI_get_file_type("a.csv", nullptr), 0);
}

using PlovdexTest::ScopedVariable;

struct ExpansionCase {
    const char* name;
    const char* expanded;
    bool ok;
};

class NameExpansionTest : public testing::TestWithParam<ExpansionCase> {
protected:
    ScopedVariable m_home{"HOME", "/home/tester"};
    ScopedVariable m_dir{"PLOVDEX_SYS_DIR", "/data/tables"};
    ScopedVariable m_empty{"PLOVDEX_SYS_EMPTY", ""};
    // A null value leaves the variable unset, which differs from the empty one above: an empty
    // variable expands to nothing without a problem, an unset one is a problem.
    ScopedVariable m_undefined{"PLOVDEX_SYS_UNDEFINED", nullptr};
};

TEST_P(NameExpansionTest, ExpandsReferencesAndReportsProblems) {
    const ExpansionCase& c = GetParam();
    int status = -1;
    // The returned text belongs to the caller, who gives it back with SM_free, after a problem as
    // well.
    char* expanded = ENV_expand_name(c.name, &status);
    ASSERT_NE(expanded, nullptr);
    EXPECT_STREQ(expanded, c.expanded) << c.name;
    EXPECT_EQ(status == 0, c.ok) << c.name << " gave status " << status;
    SM_free(expanded);
}

// A plain reference ends at the first character that cannot be in a variable name, so braces are
// needed before a letter, as in ${PLOVDEX_SYS_DIR}x.csv. A $ with no name after it, as in price$
// or a$1.csv, is an ordinary character. A tilde counts only at the start, alone or before a
// separator. A problem does not stop the work: in the last case the first reference stays and the
// second still becomes /data/tables, with a status other than 0.
INSTANTIATE_TEST_SUITE_P(
    Names, NameExpansionTest,
    testing::Values(
        ExpansionCase{"plain/t.csv", "plain/t.csv", true}, ExpansionCase{"", "", true},
        ExpansionCase{"$PLOVDEX_SYS_DIR/t.csv", "/data/tables/t.csv", true},
        ExpansionCase{"${PLOVDEX_SYS_DIR}x.csv", "/data/tablesx.csv", true},
        ExpansionCase{"a$PLOVDEX_SYS_EMPTY.b", "a.b", true},
        // The reader turns "/" into "\" before expanding; this platform separates with "/".
        ExpansionCase{"\\tmp\\$PLOVDEX_SYS_DIR\\t.csv", "/tmp//data/tables/t.csv", true},
        ExpansionCase{"C:\\x\\t.csv", "C:/x/t.csv", true}, ExpansionCase{"~", "/home/tester", true},
        ExpansionCase{"~/t.csv", "/home/tester/t.csv", true},
        ExpansionCase{"~\\t.csv", "/home/tester/t.csv", true},
        ExpansionCase{"a/~/t.csv", "a/~/t.csv", true},
        ExpansionCase{"~other/t.csv", "~other/t.csv", true},
        ExpansionCase{"price$", "price$", true}, ExpansionCase{"a$1.csv", "a$1.csv", true},
        ExpansionCase{"a$-b.csv", "a$-b.csv", true},
        // Problems keep the reference as written, so the name shows what was asked for.
        ExpansionCase{"$PLOVDEX_SYS_UNDEFINED/t.csv", "$PLOVDEX_SYS_UNDEFINED/t.csv", false},
        ExpansionCase{"${PLOVDEX_SYS_UNDEFINED}/t.csv", "${PLOVDEX_SYS_UNDEFINED}/t.csv", false},
        ExpansionCase{"${PLOVDEX_SYS_DIR", "${PLOVDEX_SYS_DIR", false},
        ExpansionCase{"${}/t.csv", "${}/t.csv", false},
        ExpansionCase{"${bad-name}/t", "${bad-name}/t", false},
        ExpansionCase{"${PLOVDEX_SYS_UNDEFINED}$PLOVDEX_SYS_DIR",
                      "${PLOVDEX_SYS_UNDEFINED}/data/tables", false}));

TEST(NameExpansionHomeTest, TildeWithoutHomeVariableUsesThePasswordDatabase) {
    // Without an account entry there is no second source for the home folder to check.
    if (::getpwuid(::getuid()) == nullptr) GTEST_SKIP() << "the running user has no account entry";
    ScopedVariable home("HOME", nullptr);
    int status = -1;
    char* expanded = ENV_expand_name("~/t.csv", &status);
    EXPECT_EQ(status, 0);
    // The home folder depends on the account, so only the end is compared: /t.csv is 6 characters
    // long and must start 6 before the end.
    EXPECT_EQ(std::string(expanded).rfind("/t.csv"), std::string(expanded).size() - 6);
    EXPECT_NE(expanded[0], '~');
    SM_free(expanded);
}

TEST(NameExpansionNullTest, NullNameGivesAnEmptyTextAndAProblem) {
    // Starts at 0 so that the check below fails if the call leaves the status untouched.
    int status = 0;
    char* expanded = ENV_expand_name(nullptr, &status);
    ASSERT_NE(expanded, nullptr);
    EXPECT_STREQ(expanded, "");
    EXPECT_NE(status, 0);
    SM_free(expanded);
    // The status is optional.
    char* again = ENV_expand_name("$PLOVDEX_SYS_NOT_THERE", nullptr);
    EXPECT_STREQ(again, "$PLOVDEX_SYS_NOT_THERE");
    SM_free(again);
}

// Under the choice AsTheyStand, the host's expansion leaves a name as it stands, so a name a
// plug-in got from data reaches no variable and no home folder; the embedder's own names are
// still expanded on request.
class NamesAsTheyStandTest : public testing::Test {
protected:
    // Putting the earlier choice back returns the one it replaces, so this also checks that the
    // test body left AsTheyStand in force.
    void TearDown() override {
        EXPECT_EQ(Zavrel::Files::SetNameExpansion(m_before),
                  Zavrel::Files::NameExpansionChoice::AsTheyStand);
    }

    ScopedVariable m_home{"HOME", "/home/tester"};
    ScopedVariable m_token{"PLOVDEX_SYS_TOKEN", "s3cr3t-value"};
    // Set while the fixture is built, before the test body runs. The choice it replaces is kept,
    // as later tests in the process would otherwise find names left unexpanded.
    Zavrel::Files::NameExpansionChoice m_before =
        Zavrel::Files::SetNameExpansion(Zavrel::Files::NameExpansionChoice::AsTheyStand);
};

TEST_F(NamesAsTheyStandTest, TheHostsExpansionKeepsReferencesAndItsCallerExpandsWrittenNames) {
    struct Case {
        const char* name;
        const char* as_it_stands;
        const char* written_expanded;
    };
    for (const Case& c :
         {Case{"${PLOVDEX_SYS_TOKEN}.csv", "${PLOVDEX_SYS_TOKEN}.csv", "s3cr3t-value.csv"},
          Case{"$HOME/secret.csv", "$HOME/secret.csv", "/home/tester/secret.csv"},
          Case{"~/secret.csv", "~/secret.csv", "/home/tester/secret.csv"},
          Case{"~", "~", "/home/tester"},
          // The plug-in's readers hand names over with "\" separators.
          Case{"\\data\\t.csv", "/data/t.csv", "/data/t.csv"},
          Case{"${PLOVDEX_SYS_TOKEN", "${PLOVDEX_SYS_TOKEN", "${PLOVDEX_SYS_TOKEN"}}) {
        int status = -1;
        char* expanded = ENV_expand_name(c.name, &status);
        ASSERT_NE(expanded, nullptr);
        EXPECT_STREQ(expanded, c.as_it_stands) << c.name;
        EXPECT_EQ(status, 0) << c.name;  // a name as it stands has no reference to fail
        SM_free(expanded);
        const Zavrel::Files::ExpandedName host = Zavrel::Files::ExpandName(c.name);
        EXPECT_EQ(host.name, c.as_it_stands) << c.name;
        EXPECT_EQ(host.problem, Zavrel::Files::NameProblem::None) << c.name;
        EXPECT_EQ(Zavrel::Files::ExpandWrittenName(c.name).name, c.written_expanded) << c.name;
    }
    // The broken reference is a problem only to the call that expands; the loop found none for the
    // same name under the choice.
    EXPECT_EQ(Zavrel::Files::ExpandWrittenName("${PLOVDEX_SYS_TOKEN").problem,
              Zavrel::Files::NameProblem::BrokenSyntax);
}

// Values the embedder gives (a command line's NAME=VALUE) stand before the environment's, and
// as they stand: a value is not expanded again.
TEST(FileNameTest, GivenValuesStandBeforeTheEnvironmentsAsTheyStand) {
    const ScopedVariable token("PLOVDEX_SYS_TOKEN", "s3cr3t-value");
    // DIR holds both a reference and a tilde, so a second pass over the result would show:
    // $PLOVDEX_SYS_TOKEN/$DIR.csv must end as given/$HOME/~x.csv.
    const Zavrel::Files::NameValues given{{"PLOVDEX_SYS_TOKEN", "given"}, {"DIR", "$HOME/~x"}};
    for (const auto& [name, expanded] :
         {std::pair{"${PLOVDEX_SYS_TOKEN}.csv", "given.csv"},
          std::pair{"$PLOVDEX_SYS_TOKEN/$DIR.csv", "given/$HOME/~x.csv"},
          std::pair{"${DIR}", "$HOME/~x"}}) {
        EXPECT_EQ(Zavrel::Files::ExpandWrittenName(name, given).name, expanded) << name;
    }
    // With no given values the environment's value counts again, so given values hold for one call
    // only.
    EXPECT_EQ(Zavrel::Files::ExpandWrittenName("$PLOVDEX_SYS_TOKEN").name, "s3cr3t-value");
    EXPECT_EQ(Zavrel::Files::ExpandWrittenName("$UNSET_HERE", given).problem,
              Zavrel::Files::NameProblem::UndefinedVariable);
}

TEST(NameExpansionChoiceTest, EnvironmentIsTheDefaultAndAChoiceHoldsUntilTheNext) {
    using Zavrel::Files::NameExpansionChoice;
    const ScopedVariable token("PLOVDEX_SYS_TOKEN", "s3cr3t-value");
    EXPECT_EQ(Zavrel::Files::ExpandName("$PLOVDEX_SYS_TOKEN.csv").name, "s3cr3t-value.csv");
    // The setter returns the choice it replaces, which is how the default is read; earlier tests
    // in the process must have restored theirs.
    EXPECT_EQ(Zavrel::Files::SetNameExpansion(NameExpansionChoice::AsTheyStand),
              NameExpansionChoice::Environment);
    EXPECT_EQ(Zavrel::Files::ExpandName("$PLOVDEX_SYS_TOKEN.csv").name, "$PLOVDEX_SYS_TOKEN.csv");
    // Also restores the default for later tests. The checks above are EXPECT, so a failed one does
    // not skip this call.
    EXPECT_EQ(Zavrel::Files::SetNameExpansion(NameExpansionChoice::Environment),
              NameExpansionChoice::AsTheyStand);
    EXPECT_EQ(Zavrel::Files::ExpandName("$PLOVDEX_SYS_TOKEN.csv").name, "s3cr3t-value.csv");
}

}  // namespace

// Names that stand for one file, written at the same time, would replace one another.
struct TwinCase {
    const char* name;
    std::vector<std::string> names;  // below a folder holding the file "a.csv", the link
                                     // "link.csv" to it and the folder "sub"
    bool different;
};

class DifferentFilesTest : public testing::TestWithParam<TwinCase> {};

TEST_P(DifferentFilesTest, TellsOneFileUnderTwoNamesFromTwoFiles) {
    const PlovdexTest::TempDirectory folder;
    PlovdexTest::WriteBytes(folder.Path("a.csv"), "A\n");
    // The link's target is relative, so it is looked up in the link's own folder and leads to
    // a.csv there.
    ASSERT_EQ(::symlink("a.csv", folder.Path("link.csv").c_str()), 0);
    ASSERT_EQ(::mkdir(folder.Path("sub").c_str(), 0700), 0);
    std::vector<std::string> names;
    for (const std::string& name : GetParam().names) {
        // An empty name is passed on bare; joined to the folder it would no longer be empty.
        names.push_back(name.empty() ? name : folder.Path(name));
    }
    EXPECT_EQ(Zavrel::Files::NameDifferentFiles(names), GetParam().different);
}

// False covers two answers: names that meet in one file, and names that are empty or lie in a
// missing folder. The files need not exist: b.csv is absent, yet sub/../b.csv is found to be the
// same. Equal last components in different folders, a.csv and sub/a.csv, stay apart. In SameName
// the repeat is first and third, so comparing neighbours alone would miss it.
INSTANTIATE_TEST_SUITE_P(
    Names, DifferentFilesTest,
    testing::Values(TwinCase{"Different", {"a.csv", "b.csv", "sub/a.csv", "sub/b.tsv"}, true},
                    TwinCase{"NoneOrOne", {"a.csv"}, true},
                    TwinCase{"SameName", {"a.csv", "b.csv", "a.csv"}, false},
                    TwinCase{"NewFileTwice", {"new.csv", "new.csv"}, false},
                    TwinCase{"SecondSpelling", {"b.csv", "sub/../b.csv"}, false},
                    TwinCase{"DotAndSlashes", {"sub/b.csv", "./sub//b.csv"}, false},
                    TwinCase{"LinkAndItsFile", {"link.csv", "a.csv"}, false},
                    TwinCase{"BackslashSeparates", {"sub/c.csv", "sub\\c.csv"}, false},
                    TwinCase{"FolderMissing", {"missing/a.csv", "b.csv"}, false},
                    TwinCase{"EmptyName", {"", "b.csv"}, false}),
    PlovdexTest::NameByName());
