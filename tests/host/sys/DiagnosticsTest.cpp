// The host's log sink, checking level and assertions.

#include <gtest/gtest.h>

#include <string>
#include <zavrel/diag/Diagnostics.hpp>
#include <zavrel/rule/ObjectPrintContext.hpp>

#include "SysTestSupport.hpp"

namespace {

using Zavrel::SysTest::LogCapture;
namespace Diagnostics = Zavrel::Diagnostics;

// Checks the host's diagnostics: log lines with their formatting, the checking level and
// assertions. LogCapture stands in as the log sink for as long as it lives and collects one entry
// per logged line, which the tests then compare as whole strings. The sink and
// MACH__checking_level are shared by the whole process, so both are changed through scoped objects
// that undo themselves in reverse order.
TEST(LogTest, LinesReachTheSinkExactlyAsWritten) {
    LogCapture log;
    ERROR_lprintf("+++ Failed to calculate node output data from '%s' [%s]...\n", "Read Table",
                  "ReadTable");
    ERROR_lprintf("%d%%", 50);
    // Far longer than a line needs to be, so cutting at a buffer's size would show in the
    // comparison below.
    const std::string long_text(100000, 'x');
    ERROR_lprintf("%s\n", long_text.c_str());
    // A null format adds no line: the count below stays at the three calls before it.
    ERROR_lprintf(nullptr);
    ASSERT_EQ(log.Lines().size(), 3u);
    EXPECT_EQ(log.Lines()[0],
              "+++ Failed to calculate node output data from 'Read Table' [ReadTable]...\n");
    EXPECT_EQ(log.Lines()[1], "50%");
    EXPECT_EQ(log.Lines()[2], long_text + "\n");
}

TEST(LogTest, AnEmptySinkRestoresStandardError) {
    LogCapture outer;
    {
        LogCapture inner;
        ERROR_lprintf("to inner\n");
        EXPECT_EQ(inner.Lines().size(), 1u);
    }
    ERROR_lprintf("to outer\n");
    EXPECT_EQ(outer.Lines(), std::vector<std::string>{"to outer\n"});

    // An empty sink sends lines to standard error. The call hands back the sink it replaced, which
    // has to be put back before outer goes out of scope.
    const Diagnostics::LogSink previous = Diagnostics::SetLogSink({});
    testing::internal::CaptureStderr();
    ERROR_lprintf("to stderr %d\n", 7);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "to stderr 7\n");
    Diagnostics::SetLogSink(previous);
}

// Log lines and print-outs share one formatting: appended whole however long, and an encoding
// error (a wide character with no form in the "C" locale) loses nothing that was there.
TEST(FormattedTextTest, AppendsWholeAndAnEncodingErrorLosesNothing) {
    const std::string long_text(5000, 'y');
    Zavrel::Rule::ObjectPrintContext context;
    context.Print("%s=%d", "a", 1);
    context.Print("; %s", long_text.c_str());
    EXPECT_EQ(context.GetText(), "a=1; " + long_text);
    context.Print("%ls", L"\u00e9");
    EXPECT_EQ(context.GetText(), "a=1; " + long_text);

    LogCapture log;
    // When formatting fails, the format itself is logged as written, so the line is not lost
    // altogether.
    ERROR_lprintf("bad %ls\n", L"\u00e9");
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"bad %ls\n"});
}

TEST(CheckingLevelTest, ScopeSetsAndRestoresTheLevel) {
    const int before = MACH__checking_level;
    {
        Diagnostics::CheckingLevelScope outer(0);
        EXPECT_EQ(MACH__checking_level, 0);
        {
            Diagnostics::CheckingLevelScope inner(3);
            EXPECT_EQ(MACH__checking_level, 3);
        }
        EXPECT_EQ(MACH__checking_level, 0);
    }
    EXPECT_EQ(MACH__checking_level, before);
}

TEST(AssertionTest, AFailedAssertionIsLoggedAndRaisedToTheCaller) {
    Diagnostics::CheckingLevelScope level(1);
    LogCapture log;
    const int zero = 0;
    try {
        ZAVREL_ASSERT(zero == 1);
        // Reached only if the assertion came back without throwing.
        FAIL() << "nothing was raised";
    } catch (const Zavrel::AssertionFailure& failure) {
        EXPECT_EQ(failure.Expression(), "zero == 1");
        EXPECT_NE(failure.File().find("DiagnosticsTest.cpp"), std::string::npos);
        EXPECT_GT(failure.Line(), 0);
        EXPECT_NE(std::string(failure.what()).find("zero == 1"), std::string::npos);
    }
    ASSERT_EQ(log.Lines().size(), 1u);
    // The condition and the file's base name: no folder of the machine it was built on.
    EXPECT_EQ(log.Lines()[0], "assertion failed: zero == 1 (DiagnosticsTest.cpp)\n");
    // A condition that holds neither throws nor logs, so the count stays at one.
    ZAVREL_ASSERT(zero == 0);
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST(AssertionTest, LevelZeroEvaluatesNothing) {
    Diagnostics::CheckingLevelScope level(0);
    int evaluated = 0;
    // At level 0 the condition is not even run, so evaluated stays 0. Were it run, it would become
    // 1, and 1 == 100 would fail the assertion.
    ZAVREL_ASSERT(++evaluated == 100);
    EXPECT_EQ(evaluated, 0);
}

}  // namespace
