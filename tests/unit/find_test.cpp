// Find in the history: Ctrl+F, the Find dialog's "find next", F3 and Shift+F3
// as the main window's logic runs them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "unit/FormHarness.h"

namespace {

struct Sel {
    size_t start, end;
    bool operator==(const Sel&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Sel& s) { return out << "[" << s.start << "," << s.end << ")"; }
Sel SelOf(const FakeMemo& memo) { return {memo.selStart, memo.selEnd}; }

TEST(Find, CtrlFFillsTheDialogWithASingleLineSelectionElseTheLastSearch) {
    const std::u16string history = u"alpha beta\r\ngamma\nx\r\n";
    const std::u16string longLine(kFindTextMax, u'q');
    struct Case {
        const char* name;
        std::u16string history;
        Sel selection;
        std::u16string expected;
    };
    const std::vector<Case> cases = {
        {"a word", history, {6, 10}, u"beta"},
        {"a whole line", history, {0, 10}, u"alpha beta"},
        {"nothing selected", history, {3, 3}, u"last"},
        {"across CR LF", history, {6, 14}, u"last"},
        {"across a lone LF", history, {12, 19}, u"last"},
        {"the CR LF alone", history, {10, 12}, u"last"},
        {"too long for the dialog", longLine, {0, longLine.size()}, u"last"},
        {"just short enough", longLine, {1, longLine.size()}, longLine.substr(1)},
        {"empty history", u"", {0, 0}, u"last"},
    };
    for (const Case& c : cases) {
        FormHarness w;
        w.rireki.text = c.history;
        w.form.dlgFindFind({u"last", true, false});  // the last search
        w.rireki.SetSel(c.selection.start, c.selection.end);
        w.form.actFind.Execute();
        ASSERT_EQ(w.findDialog.shown.size(), 1u) << c.name;
        EXPECT_EQ(w.findDialog.shown[0].text, c.expected) << c.name;
        // The options stay the last search's.
        EXPECT_TRUE(w.findDialog.shown[0].matchCase) << c.name;
        EXPECT_FALSE(w.findDialog.shown[0].down) << c.name;
        EXPECT_EQ(SelOf(w.rireki), c.selection) << c.name;
        EXPECT_EQ(w.rireki.text, c.history) << c.name;
    }
}

// The dialog's search, then F3 and Shift+F3 with it: each selects the match,
// scrolls it into view and reads the history once.
TEST(Find, DialogThenF3AndShiftF3SelectEachMatchAndWrap) {
    FormHarness w;
    const std::u16string history = u"Cat\r\ncat\r\nconcat\r\n";  // cat at 0, 5, 13
    w.rireki.text = history;
    struct Step {
        const char* what;
        std::function<void()> press;
        Sel expected;
    };
    const std::vector<Step> steps = {
        {"dialog, down, any case", [&] { w.form.dlgFindFind({u"CAT", false, true}); }, {0, 3}},
        {"F3", [&] { w.form.actFindNext.Execute(); }, {5, 8}},
        {"F3", [&] { w.form.actFindNext.Execute(); }, {13, 16}},
        {"F3 wraps", [&] { w.form.actFindNext.Execute(); }, {0, 3}},
        {"Shift+F3 wraps", [&] { w.form.actFindPrev.Execute(); }, {13, 16}},
        {"Shift+F3", [&] { w.form.actFindPrev.Execute(); }, {5, 8}},
        {"dialog, up, match case", [&] { w.form.dlgFindFind({u"Cat", true, false}); }, {0, 3}},
        {"F3 with match case", [&] { w.form.actFindNext.Execute(); }, {0, 3}},
    };
    for (const Step& s : steps) {
        const int reads = w.rireki.getTextCalls, scrolls = w.rireki.scrollCalls;
        s.press();
        EXPECT_EQ(SelOf(w.rireki), s.expected) << s.what;
        EXPECT_EQ(w.rireki.scrollCalls, scrolls + 1) << s.what;
        EXPECT_EQ(w.rireki.getTextCalls, reads + 1) << s.what;
    }
    EXPECT_TRUE(w.findDialog.messages.empty());
    EXPECT_TRUE(w.findDialog.shown.empty());
    EXPECT_EQ(w.rireki.text, history);
    // F3 and Shift+F3 leave the dialog's direction alone: the next Ctrl+F
    // shows it.
    w.rireki.SetSel(0, 0);
    w.form.actFind.Execute();
    ASSERT_EQ(w.findDialog.shown.size(), 1u);
    EXPECT_FALSE(w.findDialog.shown[0].down);
    EXPECT_EQ(w.findDialog.shown[0].text, u"Cat");
}

TEST(Find, NoMatchSaysSoInTheProgramsWordsAndKeepsTheSelection) {
    struct Case {
        const char* name;
        std::u16string history;
        FindQuery query;
        std::u16string message;
    };
    const std::vector<Case> cases = {
        {"absent", u"abc\r\ndef", {u"xyz", false, true}, u"「xyz」が見つかりません"},
        {"other case", u"abc\r\n", {u"ABC", true, false}, u"「ABC」が見つかりません"},
        {"empty history", u"", {u"a", false, true}, u"「a」が見つかりません"},
        {"a pattern-like text", u"50%", {u"%s", false, true}, u"「%s」が見つかりません"},
        {"Japanese", u"会議資料", {u"議事録", false, true}, u"「議事録」が見つかりません"},
    };
    for (const Case& c : cases) {
        FormHarness w;
        w.rireki.text = c.history;
        w.rireki.SetSel(1, 2);
        w.form.dlgFindFind(c.query);
        ASSERT_EQ(w.findDialog.messages.size(), 1u) << c.name;
        EXPECT_EQ(w.findDialog.messages[0], c.message) << c.name;
        // F3 says it again: the failed search is still the last search.
        w.form.actFindNext.Execute();
        EXPECT_EQ(w.findDialog.messages.size(), 2u) << c.name;
        EXPECT_EQ(SelOf(w.rireki), (Sel{std::min<size_t>(1, c.history.size()), std::min<size_t>(2, c.history.size())}))
            << c.name;
        EXPECT_EQ(w.rireki.text, c.history) << c.name;
        EXPECT_TRUE(w.app.reports.empty()) << c.name;
    }
}

TEST(Find, F3AndShiftF3WithoutASearchOpenTheDialog) {
    for (bool shift : {false, true}) {
        FormHarness w;
        w.rireki.text = u"abc";
        w.rireki.SetSel(1, 1);
        (shift ? w.form.actFindPrev : w.form.actFindNext).Execute();
        ASSERT_EQ(w.findDialog.shown.size(), 1u) << shift;
        EXPECT_EQ(w.findDialog.shown[0].text, u"") << shift;
        EXPECT_TRUE(w.findDialog.messages.empty()) << shift;
        EXPECT_EQ(SelOf(w.rireki), (Sel{1, 1})) << shift;
    }
}

// Keys and dialog presses that arrive while a history command runs (in the
// bracket's message pump) do nothing: the command's result and its caret at
// the start stand, and the last search stays as it was.
TEST(Find, DoesNothingWhileAHistoryCommandRuns) {
    FormHarness w;
    w.rireki.text = u"b x\r\na x\r\n";
    w.form.dlgFindFind({u"x", false, true});  // the last search
    w.rireki.SetSel(0, 0);
    w.app.onProcessMessages = [&] {
        if (w.form.SnapshotWelcome()) return;
        w.form.actFind.Execute();
        w.form.actFindNext.Execute();
        w.form.actFindPrev.Execute();
        w.form.dlgFindFind({u"a", true, true});
    };
    w.form.actAscSort.Execute();
    EXPECT_EQ(w.rireki.text, u"a x\r\nb x\r\n");
    EXPECT_EQ(SelOf(w.rireki), (Sel{0, 0}));
    EXPECT_TRUE(w.findDialog.shown.empty());
    EXPECT_TRUE(w.findDialog.messages.empty());
    // Afterwards find works again, with the last search as it was.
    w.form.actFindNext.Execute();
    EXPECT_EQ(SelOf(w.rireki), (Sel{2, 3}));
}

TEST(Find, EachFindCommandRunsItsAction) {
    FormHarness w;
    for (int command : {cmdFind, cmdFindNext, cmdFindPrev}) {
        TAction* action = w.form.FindAction(command);
        ASSERT_NE(action, nullptr) << command;
        w.findDialog.shown.clear();
        action->Execute();
        // No search yet: each opens the dialog.
        EXPECT_EQ(w.findDialog.shown.size(), 1u) << command;
    }
}

}  // namespace
