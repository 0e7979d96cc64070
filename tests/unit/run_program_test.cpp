// The start of the program: a main window that cannot be created is reported
// and ends the program with a failure, never silently and never into the loop.
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "platform/Guard.h"
#include "tests/fakes/Fakes.h"

namespace {

struct StartCase {
    const char* name;
    void (*start)();
    int exitCode;
    std::u16string report;  // empty: none
};

const StartCase kStartCases[] = {
    {"started", [] {}, 7, u""},
    {"window refused", [] { throw Exception(u"ウィンドウを作成できません"); }, 1,
     ErrorReportText(u"ウィンドウを作成できません")},
    {"out of memory", [] { throw std::bad_alloc(); }, 1, ErrorReportText(EOutOfMemory().Message())},
    {"library fault", [] { throw std::runtime_error("bad font"); }, 1, ErrorReportText(u"bad font")},
};

TEST(RunProgram, AFailedStartIsReportedOnceAndEndsWithOneWithoutTheLoop) {
    for (const StartCase& c : kStartCases) {
        SCOPED_TRACE(c.name);
        FakeApplication app;
        int loops = 0;
        int code = RunProgram(app, c.start, [&] {
            ++loops;
            return 7;
        });
        EXPECT_EQ(code, c.exitCode);
        EXPECT_EQ(loops, c.report.empty() ? 1 : 0);
        if (c.report.empty())
            EXPECT_TRUE(app.reports.empty());
        else
            EXPECT_EQ(app.reports, std::vector<std::u16string>{c.report});
    }
}

}  // namespace
