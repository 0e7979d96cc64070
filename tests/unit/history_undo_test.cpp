// Every history command that changes the history can be taken back with the
// history's own undo, and a second undo does it again.
#include <gtest/gtest.h>

#include <string>

#include "unit/FormHarness.h"

namespace {

TEST(HistoryUndo, UndoBringsBackTheTextBeforeEachCommandAndRedoesIt) {
    struct Case {
        const char* name;
        int command;
        std::u16string before;
    };
    // Each text is one that its command really changes. Descending order, for instance, starts
    // from a, b, since b, a with final breaks would come back the same.
    const Case cases[] = {
        {"clear", cmdTextCls, u"a\r\nb\r\n"},
        {"ascending sort", cmdAscSort, u"b\r\na"},
        {"descending sort", cmdDescSort, u"a\r\nb\r\n"},
        {"delete empty lines", cmdDelLine, u"a\r\n\r\nb\r\n"},
        {"trim", cmdDelSpc, u" a \r\nb\r\n"},
        {"delete duplicates", cmdDupDel, u"a\r\na\r\nb"},
        {"upper case", cmdUCase, u"abc\nx"},
        {"lower case", cmdLCase, u"ABC\r\n"},
        {"transpose", cmdGridChg, u"a,b\r\nc,d\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FormHarness w;
        w.rireki.text = c.before;
        w.form.FindAction(c.command)->Execute();
        const std::u16string after = w.rireki.text;
        // Without a real change the undo checks below would pass without proving anything.
        ASSERT_NE(after, c.before);
        EXPECT_TRUE(w.app.reports.empty());
        // The undo holds a single step, so a command that wrote twice would bring back its own
        // halfway text and not the user's.
        EXPECT_EQ(w.rireki.setTextCalls, 1) << "one write of the whole text";
        ASSERT_TRUE(w.rireki.Undo());
        EXPECT_EQ(w.rireki.text, c.before);
        // Undo swaps the text with the one it holds, so a second call works as redo.
        ASSERT_TRUE(w.rireki.Undo());
        EXPECT_EQ(w.rireki.text, after);
    }
}

// A command that leaves the history alone leaves the undo of the user's own
// typing alone too.
TEST(HistoryUndo, CommandsThatChangeNothingKeepTheEarlierUndo) {
    struct Case {
        const char* name;
        int command;
        std::u16string history;
    };
    // The line "only" has no final break and a rewrite would add one, so that case holds only if
    // the text is not written at all.
    const Case cases[] = {
        {"delete empty lines of nothing", cmdDelLine, u""},
        {"trim nothing", cmdDelSpc, u""},
        {"delete duplicates of one line", cmdDupDel, u"only"},
        {"upper case of upper case", cmdUCase, u"ABC\r\n"},
        {"lower case of lower case", cmdLCase, u"abc"},
        {"copy", cmdCopy, u"abc"},
        {"save, cancelled", cmdSave, u"abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FormHarness w;
        w.rireki.text = c.history;
        // This stands for the undo of earlier typing. A write to the memo would replace it with
        // the text before the command.
        w.rireki.undoText = u"typed";
        w.form.FindAction(c.command)->Execute();
        EXPECT_EQ(w.rireki.text, c.history);
        EXPECT_EQ(w.rireki.undoText, u"typed");
    }
}

}  // namespace
