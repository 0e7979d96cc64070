/*
 * Runs the form on the harness's fake memos, clipboard, timer and application, and checks how the
 * history is guarded while it is edited, copied, transposed or cleared. BeginHistoryEdit and
 * EndHistoryEdit form a bracket: between them the history memo is disabled and clipboard snapshots
 * wait, and the pump inside the closing half lets a waiting one run. The application's log gives
 * the order of the steps, so an empty log means that a command worked without the bracket. Tests
 * that let a clipboard change take effect do so through timer ticks or Settle. The last tests
 * cover the two switches and the select-all key, which leave the text alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "unit/FormHarness.h"

namespace {

using Log = std::vector<std::string>;

TEST(HistoryBracket, StepsRunInOrderAndEndWithTheCaretAtTheStart) {
    FormHarness w;
    w.rireki.text = u"one\r\ntwo\r\n";
    w.rireki.selStart = 2;
    w.rireki.selEnd = 7;
    // Taken as a baseline, since only the scroll made by the closing half is to be counted.
    int scrolls = w.rireki.scrollCalls;

    w.form.BeginHistoryEdit();
    EXPECT_EQ(w.app.log, (Log{"busy: enabled 0", "busy: redraw 0", "hourglass", "pump"}));
    EXPECT_FALSE(w.form.SnapshotWelcome());
    EXPECT_FALSE(w.rireki.enabled);
    EXPECT_FALSE(w.rireki.redraw);
    EXPECT_TRUE(w.app.busyCursor);

    // Emptied so that the next comparison sees the closing steps alone. There the memo is enabled
    // and redrawn before the pump, and the caret is set only after it.
    w.app.log.clear();
    w.form.EndHistoryEdit();
    EXPECT_EQ(w.app.log, (Log{"idle: enabled 1", "idle: redraw 1", "default cursor", "pump",
                              "idle: sel 0 0", "idle: scroll"}));
    EXPECT_TRUE(w.form.SnapshotWelcome());
    EXPECT_TRUE(w.rireki.enabled);
    EXPECT_TRUE(w.rireki.redraw);
    EXPECT_FALSE(w.app.busyCursor);
    EXPECT_EQ(w.rireki.selStart, 0u);
    EXPECT_EQ(w.rireki.selEnd, 0u);
    EXPECT_EQ(w.rireki.scrollCalls, scrolls + 1);
    EXPECT_EQ(w.rireki.text, u"one\r\ntwo\r\n");
}

// Ticks in the opening pump find the flag set; the one waiting in the closing
// pump runs there and appends before the caret goes back to the start.
TEST(HistoryBracket, SnapshotWaitsForTheEditAndRunsInTheClosingPump) {
    FormHarness w;
    w.rireki.text = u"h\r\n";
    w.clipText.text = u"view";
    w.OtherCopiesText(u"new");
    int pumps = 0;
    // Called by the pump in each half of the bracket. Three ticks are sent each time, to show that
    // repeated ticks neither slip through during the edit nor record the copy twice.
    w.app.onProcessMessages = [&] {
        ++pumps;
        for (int i = 0; i < 3; ++i) w.Tick();
        // The first pump belongs to BeginHistoryEdit. Its ticks must change nothing and leave the
        // timer running, or the copy would be lost instead of delayed.
        if (pumps == 1) {
            EXPECT_EQ(w.clipText.text, u"view");
            EXPECT_EQ(w.rireki.text, u"h\r\n");
            EXPECT_TRUE(w.timer.enabled);
        }
    };
    w.form.BeginHistoryEdit();
    EXPECT_EQ(w.snapshots, 0);
    // The waiting ticks give up before they open the clipboard, so other programs are not kept
    // from it during an edit.
    EXPECT_EQ(w.clipboard.opens, 0);
    EXPECT_TRUE(w.timer.enabled);

    w.form.EndHistoryEdit();
    EXPECT_EQ(pumps, 2);
    // One snapshot for the three ticks of the closing pump: the copy is taken once and the timer
    // is then off.
    EXPECT_EQ(w.snapshots, 1);
    EXPECT_EQ(w.clipText.text, u"new");
    EXPECT_EQ(w.rireki.text, u"h\r\nnew\r\n");
    EXPECT_EQ(w.rireki.selStart, 0u);
    EXPECT_EQ(w.rireki.selEnd, 0u);
    EXPECT_FALSE(w.timer.enabled);
}

TEST(HistoryCopy, PutsTheWholeHistoryAsTextAndDoesNotRecordIt) {
    // The lone LF and the missing final break must reach the clipboard as they are, and an empty
    // history is still put there as an empty text.
    for (std::u16string history : {u"", u"a\r\nb", u"x\r\n\r\n", u"lone\nLF"}) {
        SCOPED_TRACE(U8(history));
        FormHarness w;
        w.rireki.text = history;
        // A copy that offers only format 2, a bitmap, is dealt with first, so that no text and no
        // pending change is left over when the history is copied.
        w.OtherCopies({{2, {}}});
        w.Settle();
        w.app.log.clear();

        w.form.actCopy.Execute();
        // Format 13 is CF_UNICODETEXT, the only one the command puts there itself.
        EXPECT_EQ(FormatsOf(w.clipboard.entries), std::vector<std::uint32_t>{13});
        EXPECT_EQ(w.clipboard.Text(), history);
        EXPECT_FALSE(w.clipboard.isOpen);
        EXPECT_TRUE(w.app.log.empty());  // no bracket

        // The program's own copy does come back as a clipboard change. It is shown in the text
        // view, but appending it would double the history.
        w.Settle();
        EXPECT_EQ(w.clipText.text, history);
        EXPECT_EQ(w.rireki.text, history);
        EXPECT_TRUE(w.app.reports.empty());
    }
}

// Nothing of ours reaches the clipboard, so the next copy of another program
// is the user's and is recorded.
TEST(HistoryCopy, FailedWriteIsReportedAndTheNextCopyIsRecorded) {
    const struct {
        const char* name;
        // Switches one fault of the fake clipboard on or off, so the same case can fail first and
        // then recover.
        std::function<void(FakeClipboard&, bool)> trouble;
        std::u16string report;
    } cases[] = {
        {"clipboard held", [](FakeClipboard& c, bool on) { c.heldByOther = on; }, kAccessDeniedReport},
        {"no memory", [](FakeClipboard& c, bool on) { c.failAlloc = on; }, u"メモリが不足しています."},
        {"data refused", [](FakeClipboard& c, bool on) { c.failSetData = on; },
         u"クリップボードにデータを設定できません."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FormHarness w;
        w.rireki.text = u"h\r\n";
        c.trouble(w.clipboard, true);
        // The guard turns the failure into a report, as the window would, so the test can go on
        // and look at the state left behind.
        RunGuarded(w.app, [&] { w.form.actCopyExecute(); });
        EXPECT_EQ(w.app.reports, std::vector<std::u16string>{c.report});
        EXPECT_FALSE(w.clipboard.isOpen);
        // Every open must be paired with a close on the failing paths too; a clipboard left open
        // would block other programs.
        EXPECT_EQ(w.access.OpenCount(), 0);
        c.trouble(w.clipboard, false);

        w.OtherCopiesText(u"other");
        w.Settle();
        EXPECT_EQ(w.clipText.text, u"other");
        EXPECT_EQ(w.rireki.text, u"h\r\nother\r\n");
    }
}

// One line of 10,000 words over 7,000 empty lines would make 70 million
// units of tabs: refused before any of it is built, the history as it was.
TEST(HistoryTranspose, AResultPastTheLimitIsRefusedAndTheHistoryKept) {
    FormHarness w;
    std::u16string words;
    for (int i = 0; i < 10000; ++i) words += u"w ";
    std::u16string history = words;
    // The first CR LF ends the line of words, and the other 7,000 make the empty lines. Each of
    // the 10,000 rows of the result would need 7,000 tabs, which is 70,000,000 units against a
    // limit of 67,108,864.
    for (int i = 0; i < 7001; ++i) history += u"\r\n";
    w.rireki.text = history;
    w.rireki.selStart = w.rireki.selEnd = 5;
    RunGuarded(w.app, [&] { w.form.actGridChg.Execute(); });
    EXPECT_EQ(w.app.reports, std::vector<std::u16string>{u"行列交換の結果が 67108864 文字を超えるため実行できません."});
    // Compared inside EXPECT_TRUE so that a failure does not print both texts of 34,002 units.
    EXPECT_TRUE(w.rireki.text == history);
    ExpectEditBracketClosed(w);
}

TEST(HistoryClear, EmptiesWithoutTheBracket) {
    FormHarness w;
    w.rireki.text = u"a\r\nb\r\n";
    w.form.actTextCls.Execute();
    EXPECT_EQ(w.rireki.text, u"");
    EXPECT_TRUE(w.app.log.empty());
    EXPECT_TRUE(w.form.SnapshotWelcome());
    EXPECT_TRUE(w.rireki.enabled);
    EXPECT_TRUE(w.rireki.redraw);
    // Clearing an empty history must be harmless, and the copy that follows must still be
    // recorded.
    w.form.actTextCls.Execute();
    EXPECT_EQ(w.rireki.text, u"");

    w.OtherCopiesText(u"next");
    w.Settle();
    EXPECT_EQ(w.rireki.text, u"next\r\n");
}

TEST(Switches, RecordingFlipsCaptionAndPictureConversionOnlyItsState) {
    FormHarness w;
    w.OtherCopiesText(u"present");
    // Keeps the copied text pending, so the view and the history can only change if a switch
    // changes them.
    w.timer.enabled = false;
    int changes = 0;
    w.form.actTextRec.OnChange = [&](TAction&) { ++changes; };
    const std::u16string planCaption = w.form.actPlanText.Caption();
    const int planImage = w.form.actPlanText.ImageIndex();
    ASSERT_TRUE(w.form.actTextRec.Checked());
    ASSERT_FALSE(w.form.actPlanText.Checked());

    // Recording starts switched on, so the first run stops it and shows image 3, and the second
    // brings back the first state with image 2.
    const struct {
        bool checked;
        std::u16string caption;
        int image;
    } steps[] = {{false, u"テキスト履歴(停止)", 3}, {true, u"テキスト履歴(記録中)", 2}};
    for (const auto& s : steps) {
        w.form.actTextRec.Execute();
        EXPECT_EQ(w.form.actTextRec.Checked(), s.checked);
        EXPECT_EQ(w.form.actTextRec.Caption(), s.caption);
        EXPECT_EQ(w.form.actTextRec.ImageIndex(), s.image);
    }
    EXPECT_GT(changes, 0);  // the toolbar hears of it

    for (bool on : {true, false}) {
        w.form.actPlanText.Execute();
        EXPECT_EQ(w.form.actPlanText.Checked(), on);
        EXPECT_EQ(w.form.actPlanText.Caption(), planCaption);
        EXPECT_EQ(w.form.actPlanText.ImageIndex(), planImage);
    }
    // A third run leaves the conversion on, so the checks below are made with both switches on.
    w.form.actPlanText.Execute();
    // Neither switch touches the clipboard, the view or the history at once.
    EXPECT_EQ(w.clipboard.opens, 0);
    EXPECT_EQ(w.clipboard.Text(), u"present");
    // Only the list of formats is compared, so the empty text used to build the expected content
    // does not matter.
    EXPECT_EQ(FormatsOf(w.clipboard.entries), FormatsOf(TextContent(u"")));
    EXPECT_TRUE(w.clipText.text.empty());
    EXPECT_TRUE(w.rireki.text.empty());
}

// The handler gets key codes, not characters: 0x41 is the A key, while 0x61, the code of a small
// a, is the 1 on the number pad and must not select anything.
TEST(SelectAllKey, CtrlASelectsTheWholeTextOfItsOwnMemo) {
    const std::u16string longText(10000, u'x');
    const struct {
        std::u16string text;
        std::uint16_t key;
        bool ctrl, selectsAll;
    } cases[] = {
        {u"abc\r\ndef", 0x41, true, true},  {u"", 0x41, true, true},
        {longText, 0x41, true, true},       {u"abc\r\ndef", 0x41, false, false},
        {u"abc\r\ndef", 0x42, true, false}, {u"abc\r\ndef", 0x61, true, false},
    };
    for (bool history : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(history) + " key " + std::to_string(c.key) + " ctrl " +
                         std::to_string(c.ctrl) + " length " + std::to_string(c.text.size()));
            FormHarness w;
            FakeMemo& own = history ? w.rireki : w.clipText;
            FakeMemo& other = history ? w.clipText : w.rireki;
            own.text = other.text = c.text;
            // A selection from 1 to 2 differs from both an untouched caret and a full selection.
            // For the empty text both ends are held at 0, to stay inside it.
            const size_t start = std::min<size_t>(1, c.text.size()), stop = std::min<size_t>(2, c.text.size());
            own.selStart = other.selStart = start;
            own.selEnd = other.selEnd = stop;
            int scrolls = own.scrollCalls;
            if (history)
                w.form.MemRirekiKeyDown(c.key, c.ctrl);
            else
                w.form.MemClipTextKeyDown(c.key, c.ctrl);
            EXPECT_EQ(own.selStart, c.selectsAll ? 0 : start);
            EXPECT_EQ(own.selEnd, c.selectsAll ? c.text.size() : stop);
            // Selecting all scrolls once, even in an empty memo where the selection itself cannot
            // change.
            EXPECT_EQ(own.scrollCalls, scrolls + (c.selectsAll ? 1 : 0));
            EXPECT_EQ(other.selStart, start);
            EXPECT_EQ(other.selEnd, stop);
            EXPECT_EQ(own.text, c.text);
        }
    }
}

}  // namespace
