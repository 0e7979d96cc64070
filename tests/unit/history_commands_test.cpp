// The nine history commands as a toolbar button runs them: through the form,
// inside the window's guard. Each one checks the lines it needs, writes the
// history back once by the memo's undoable replace (its undo is checked in
// history_undo_test.cpp), and leaves the memo as it found it even when the
// memo refuses the new text.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "unit/FormHarness.h"

namespace {

using Log = std::vector<std::string>;

// The edit bracket around a command, as the application's log shows it.
const Log kBracket = {"busy: enabled 0", "busy: redraw 0", "hourglass", "pump",
                      "idle: enabled 1", "idle: redraw 1", "default cursor", "pump",
                      "idle: sel 0 0", "idle: scroll"};

struct CommandCase {
    const char* name;
    int command;
    std::u16string before, after;
    // With fewer lines the command leaves the history alone and never reads it.
    size_t minLines;
    bool bracketed;
    Log writes;
    size_t memoLimit = SIZE_MAX;
    std::vector<std::u16string> reports = {};
};

const CommandCase kCases[] = {
    {"clear", cmdTextCls, u"a\r\nb\r\n", u"", 0, false, {"idle: replace all"}},
    {"ascending sort", cmdAscSort, u"b\r\nB\r\na", u"B\r\na\r\nb\r\n", 0, true, {"busy: replace all"}},
    {"descending sort", cmdDescSort, u"b\r\nB\r\na", u"b\r\na\r\nB\r\n", 0, true, {"busy: replace all"}},
    {"delete empty lines", cmdDelLine, u"a\r\n\r\n b\r\n\r\n", u"a\r\n b\r\n", 1, true, {"busy: replace all"}},
    {"trim", cmdDelSpc, u" a \r\n\tb", u"a\r\nb\r\n", 1, true, {"busy: replace all"}},
    {"delete duplicates", cmdDupDel, u"a\r\na", u"a\r\n", 2, true, {"busy: replace all"}},
    // The case conversions keep a missing final CR LF and mend lone breaks.
    {"upper case", cmdUCase, u"abC\nx", u"ABC\r\nX", 0, true, {"busy: replace all"}},
    {"lower case", cmdLCase, u"AbC\rD\r\n", u"abc\r\nd\r\n", 0, true, {"busy: replace all"}},
    {"transpose", cmdGridChg, u"a,b\r\nc,d\r\n", u"a\tc\r\nb\td\r\n", 0, true, {"busy: replace all"}},
    // A memo at its limit cannot take the sorted text with its final CR LF:
    // the history stays, the bracket ends and the user hears of it once.
    {"sort refused by a full memo", cmdAscSort, u"b\r\na", u"b\r\na", 0, true, {"busy: replace all"}, 4,
     {u"文字列の大きさがメモの制限を越えました."}},
};

void RunCommand(FormHarness& w, int command) {
    RunGuarded(w.app, [&] { w.form.FindAction(command)->Execute(); });
}

TEST(HistoryCommands, EachRewritesTheHistoryOnceInsideTheBracket) {
    for (const CommandCase& c : kCases) {
        SCOPED_TRACE(c.name);
        FormHarness w;
        w.rireki.text = c.before;
        w.rireki.selStart = 1;
        w.rireki.selEnd = 2;
        w.rireki.limit = c.memoLimit;
        RunCommand(w, c.command);
        EXPECT_EQ(U8(w.rireki.text), U8(c.after));
        EXPECT_EQ(w.rirekiProbe.writes, c.writes);
        EXPECT_EQ(w.app.log, c.bracketed ? kBracket : Log{});
        EXPECT_EQ(w.app.reports, c.reports);
        ExpectEditBracketClosed(w);
    }
}

// The memo counts a final CR LF as the start of one more line and an empty
// text as one line; the form counts the history's lines.
TEST(HistoryCommands, AHistoryWithTooFewLinesIsLeftAlone) {
    for (const CommandCase& c : kCases) {
        if (c.minLines == 0) continue;
        SCOPED_TRACE(c.name);
        FormHarness w;
        std::u16string history;
        for (size_t i = 1; i < c.minLines; ++i) history += u" x\r\n";
        w.rireki.text = history;
        w.rireki.undoText = u"typed";
        RunCommand(w, c.command);
        EXPECT_EQ(U8(w.rireki.text), U8(history));
        EXPECT_EQ(w.rireki.getTextCalls, 0);
        EXPECT_TRUE(w.rirekiProbe.writes.empty());
        EXPECT_TRUE(w.app.log.empty());
        EXPECT_TRUE(w.app.reports.empty());
        EXPECT_EQ(w.rireki.undoText, u"typed");
        ExpectEditBracketClosed(w);
    }
}

// Disabling the history for a command takes the keyboard from it: the user
// who typed there, pressed a button and goes on typing (or presses Ctrl+Z)
// must find the keyboard still in the history. Where it was elsewhere, the
// history does not grab it.
TEST(HistoryCommands, TheHistoryHasTheKeyboardAfterwardsIfItHadItBefore) {
    for (const CommandCase& c : kCases) {
        if (!c.bracketed) continue;
        for (bool focused : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (focused ? ", history focused" : ", focus elsewhere"));
            FormHarness w;
            w.rireki.text = c.before;
            w.rireki.focused = focused;
            bool focusedDuring = true;
            w.app.onProcessMessages = [&] { focusedDuring = focusedDuring && w.rireki.focused; };
            RunCommand(w, c.command);
            EXPECT_FALSE(focusedDuring);  // the fake takes it away as the system does
            EXPECT_EQ(w.rireki.focused, focused);
        }
    }
}

// The bracket pumps messages, so keys and buttons arrive while a command
// runs. Every command that reads or writes the history is refused then: a
// second command would end the first one's bracket under it, a save would
// write the text before the command, a copy would put it on the clipboard.
TEST(HistoryCommands, NothingElseTouchesTheHistoryWhileACommandRuns) {
    FormHarness w;
    w.rireki.text = u"b\r\na\r\n";
    w.saveDialog.answer = u"C:\\saved.txt";
    const int opensBefore = w.clipboard.opens;
    bool tried = false;
    w.app.onProcessMessages = [&] {
        if (w.form.SnapshotWelcome() || tried) return;
        tried = true;
        for (const CommandCase& c : kCases) RunCommand(w, c.command);
        RunCommand(w, cmdSave);
        RunCommand(w, cmdCopy);
        EXPECT_FALSE(w.form.SnapshotWelcome());
    };
    RunCommand(w, cmdAscSort);
    ASSERT_TRUE(tried);
    EXPECT_EQ(U8(w.rireki.text), "a\r\nb\r\n");
    EXPECT_EQ(w.rirekiProbe.writes, Log{"busy: replace all"});
    EXPECT_EQ(w.app.log, kBracket);
    EXPECT_TRUE(w.saveDialog.offeredNames.empty());
    EXPECT_TRUE(w.files.files.empty());
    EXPECT_EQ(w.clipboard.opens, opensBefore);
    EXPECT_TRUE(w.app.reports.empty());
    ExpectEditBracketClosed(w);
}

}  // namespace
