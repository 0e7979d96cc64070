// A history tool is one row of the action table: its core, the lines it
// needs and how its result goes back, run by one runner. What each command
// does to the history is in history_commands_test.cpp; here, what the rows
// and the runner promise to a tool added tomorrow.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/Pictures.h"
#include "ui/ActionRows.h"
#include "ui/HistoryTools.h"
#include "unit/FormHarness.h"

namespace {

// The design's handlers stay callable by name; each must run its own row,
// not a neighbour's. On this history every tool gives a text of its own.
TEST(HistoryTools, EachNamedHandlerRunsItsOwnRow) {
    const std::u16string history = u"b,x\r\n\r\nB \r\nB \r\na";
    const struct {
        const char* name;
        void (TFrmMain::*handler)();
        ActionCommand command;
    } cases[] = {
        {"actAscSortExecute", &TFrmMain::actAscSortExecute, cmdAscSort},
        {"Action1Execute", &TFrmMain::Action1Execute, cmdDescSort},
        {"actDelLineExecute", &TFrmMain::actDelLineExecute, cmdDelLine},
        {"actDelSpcExecute", &TFrmMain::actDelSpcExecute, cmdDelSpc},
        {"actDupDelExecute", &TFrmMain::actDupDelExecute, cmdDupDel},
        {"actUCaseExecute", &TFrmMain::actUCaseExecute, cmdUCase},
        {"actLCaseExecute", &TFrmMain::actLCaseExecute, cmdLCase},
        {"actGridChgExecute", &TFrmMain::actGridChgExecute, cmdGridChg},
    };
    std::set<std::u16string> results;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FormHarness byRow, byName;
        byRow.rireki.text = byName.rireki.text = history;
        RunGuarded(byRow.app, [&] { byRow.form.FindAction(c.command)->Execute(); });
        RunGuarded(byName.app, [&] { (byName.form.*c.handler)(); });
        EXPECT_EQ(U8(byName.rireki.text), U8(byRow.rireki.text));
        EXPECT_EQ(byName.rirekiProbe.writes, byRow.rirekiProbe.writes);
        EXPECT_EQ(byName.app.log, byRow.app.log);
        results.insert(byRow.rireki.text);
    }
    EXPECT_EQ(results.size(), std::size(cases));  // the history tells every tool apart
}

// A tool as a new row would give it: only the runner stands between its core
// and the memo.
std::u16string Appended(std::u16string&& text, const ISystemText&) { return text + u"\no"; }
std::u16string Unchanged(std::u16string&& text, const ISystemText&) { return std::move(text); }
std::u16string LoneBreaks(std::u16string&&, const ISystemText&) { return u"x\ny\rz"; }

TEST(HistoryTools, TheRunnerWritesACoresResultBackOnceAsTheRowSays) {
    using enum HistoryWriteBack;
    const struct {
        const char* name;
        HistoryTool tool;
        std::u16string after;
        int reads, writes;
        bool undoesToBefore;  // else the undo held before the tool stays
    } cases[] = {
        {"new text, as it is", {Appended, 0, NewText}, u"l\r\nm\r\nn\no", 1, 1, true},
        {"new text, even when the same", {Unchanged, 0, NewText}, u"l\r\nm\r\nn", 1, 1, true},
        // A result as long as the text is compared with it: a second read.
        {"replace whole text mends lone breaks", {LoneBreaks, 0, ReplaceWholeText}, u"x\r\ny\r\nz", 2, 1, true},
        {"replace whole text leaves an unchanged text alone", {Unchanged, 0, ReplaceWholeText}, u"l\r\nm\r\nn", 2,
         0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeMemo memo;
        memo.text = u"l\r\nm\r\nn";
        memo.undoText = u"typed";
        ASSERT_TRUE(HistoryHasLinesFor(c.tool, memo));
        ApplyHistoryTool(c.tool, memo, SystemText());
        EXPECT_EQ(U8(memo.text), U8(c.after));
        EXPECT_EQ(memo.getTextCalls, c.reads);
        EXPECT_EQ(memo.setTextCalls, c.writes);
        EXPECT_EQ(memo.undoText, c.undoesToBefore ? u"l\r\nm\r\nn" : u"typed");
    }
}

// The memo counts a final CR LF as the start of one more line; the tool's
// need is counted in the history's lines, without reading the text.
TEST(HistoryTools, AToolNeedingMoreLinesThanTheHistoryHasIsNotRun) {
    const struct {
        std::u16string text;
        size_t lines;
    } histories[] = {{u"", 0}, {u"a", 1}, {u"a\r\n", 1}, {u"a\r\n\r\n", 2}, {u"a\r\nb", 2}, {u"a\r\nb\r\n", 2}};
    for (const auto& h : histories) {
        for (size_t minLines : {0, 1, 2, 3}) {
            SCOPED_TRACE(U8(h.text) + " needing " + std::to_string(minLines));
            FakeMemo memo;
            memo.text = h.text;
            EXPECT_EQ(HistoryHasLinesFor({Appended, minLines}, memo), h.lines >= minLines);
            EXPECT_EQ(memo.getTextCalls, 0);
        }
    }
}

// The toolbars, keys and system menu are made from the rows: a row must run
// one thing, be found by its command and show a picture the strip holds.
TEST(ActionRows, EachRowRunsOneThingAndShowsAPictureOfTheStrip) {
    std::set<int> commands;
    for (const ActionRow& row : ActionRows()) {
        SCOPED_TRACE(row.command);
        EXPECT_NE(row.execute != nullptr, row.tool.core != nullptr);
        EXPECT_TRUE(commands.insert(row.command).second) << "a second row for the command";
        EXPECT_EQ(FindActionRow(row.command), &row);
        if (row.toolbar != ToolbarId::None)
            EXPECT_TRUE(row.image >= 0 && row.image < kPictureCount) << row.image;
        else
            EXPECT_TRUE(row.image >= -1 && row.image < kPictureCount) << row.image;
    }
    EXPECT_EQ(FindActionRow(0), nullptr);
}

}  // namespace
