// The main window's logic feeding the change log: what each change's row
// says, gathered without another open of the clipboard.
#include <gtest/gtest.h>

#include <algorithm>

#include "unit/FormHarness.h"

namespace {

// Drives a form over a fake clipboard and checks the rows its change log receives. A test stages a
// copy by one of two programs, lets the notice and the delayed read run, then looks at the newest
// row or its cells. The owner is taken at the notice and the content at the read, so tests alter
// the clipboard, its owner or its processes between the two. The fake's counters show how often
// the clipboard was opened and whether programs were looked up meanwhile.
constexpr std::uint32_t kWriter = 321, kHolder = 900;
// A cell shows only the file name, quick.exe; the whole path, space included, appears in the
// export.
const std::u16string kWriterPath = u"C:\\apps\\quick writer\\quick.exe";
const std::u16string kHolderPath = u"C:\\tools\\holder.exe";

// A form whose clipboard is written by one program that runs until told.
struct LogRig : FormHarness {
    // Both programs start out running. The owner is given without a file name, so a name in a row
    // has to come from the path found for its process id. Tests erase or replace a process entry
    // to make that lookup fail.
    LogRig() {
        clipboard.owner = {true, kWriter, {}};
        clipboard.processes[kWriter] = {ProcessLookup::Found, kWriterPath};
        clipboard.processes[kHolder] = {ProcessLookup::Found, kHolderPath};
    }
    const ChangeLog& Log() { return form.Changes(); }
    // Needs at least one row, as Count() - 1 is no index in an empty log; the tests assert the
    // count first. The row is returned by value and does not follow later changes.
    ChangeRow Last() { return Log().Row(Log().Count() - 1); }
    std::u16string Cell(ChangeColumn column) { return Log().CellText(Log().Count() - 1, column); }
    // Each entry of imageLookups tells whether the clipboard was open at that lookup. The answer
    // is also false when nothing was looked up, so it proves only that no lookup came at a bad
    // time.
    bool LookedUpWhileOpen() const {
        return std::find(clipboard.imageLookups.begin(), clipboard.imageLookups.end(), true) !=
               clipboard.imageLookups.end();
    }
};

TEST(ChangeLogFeed, TheOwnerIsNamedAtTheNoticeEvenIfItEndsBeforeTheRead) {
    LogRig w;
    // Set before the copy, because the row's time is compared with this same clock afterwards.
    w.clock.local = {2027, 3, 1, 23, 59, 58, 7};
    w.OtherCopiesText(u"first line\r\nsecond");
    // The writer ends within the delay: its window owns nothing any more.
    w.clipboard.processes.erase(kWriter);
    // With the process gone and no owner left, a lookup made at the read could name nobody; only
    // one made at the notice gives quick.exe.
    w.clipboard.owner = {};
    w.Settle();

    ASSERT_EQ(w.Log().Count(), 1u);
    const ChangeRow row = w.Last();
    EXPECT_EQ(row.owner, (ChangeProgram{true, kWriter, ProcessLookup::Found, kWriterPath}));
    EXPECT_EQ(row.sequence, w.clipboard.sequence);
    EXPECT_EQ(row.time, w.clock.local);
    EXPECT_EQ(w.Cell(ChangeColumn::Owner), u"quick.exe（プロセス ID 321）");
    // The names as the format list has them (CF_LOCALE with its space).
    EXPECT_EQ(w.Cell(ChangeColumn::Formats), u"4 個: CF_UNICODETEXT, CF_LOCALE , CF_TEXT, CF_OEMTEXT");
    EXPECT_EQ(w.Cell(ChangeColumn::Content), u"first line\u240D\u240Asecond");
    EXPECT_EQ(w.Cell(ChangeColumn::Remarks), u"");
    // No open of the log's own, no data block beyond the text the view shows,
    // and nobody asked while the clipboard is open.
    EXPECT_EQ(w.clipboard.opens, 1);
    EXPECT_EQ(w.clipboard.dataReads, 1);
    EXPECT_EQ(w.clipboard.namesAskedWhileOpen, 0);
    EXPECT_FALSE(w.LookedUpWhileOpen());
    EXPECT_EQ(w.logViewer.rowsAdded, 1);
    EXPECT_EQ(w.logViewer.shows, 0);  // recorded with no window open
}

TEST(ChangeLogFeed, AnOwnerThatCannotBeAskedKeepsItsId) {
    const struct {
        const char* name;
        // Applied to a fresh rig before the copy, so the lookup already fails when the notice
        // arrives. A process that ended or denies access still leaves its id to show; without an
        // owner there is no id either.
        std::function<void(FakeClipboard&)> owner;
        std::u16string shown;
    } cases[] = {
        {"ended before its notice", [](FakeClipboard& c) { c.processes.erase(kWriter); },
         u"終了したプロセス（プロセス ID 321）"},
        {"elevated", [](FakeClipboard& c) { c.processes[kWriter] = {ProcessLookup::Denied, {}}; },
         u"開けないプロセス（プロセス ID 321）"},
        {"no window owns it", [](FakeClipboard& c) { c.owner = {}; }, u"なし"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogRig w;
        c.owner(w.clipboard);
        w.OtherCopiesText(u"abc");
        w.Settle();
        ASSERT_EQ(w.Log().Count(), 1u);
        EXPECT_EQ(w.Cell(ChangeColumn::Owner), c.shown);
    }
}

TEST(ChangeLogFeed, ContentReadBeforeItsNoticeNamesItsOwnOwnerAndTheChangeItHid) {
    LogRig w;
    w.OtherCopiesText(u"first");
    // Another program copies before the tick; its notice is still queued.
    w.lateNotices = true;
    w.clipboard.owner = {true, kHolder, {}};
    w.OtherCopiesText(u"second");
    // The tick reads the clipboard while the second notice is still waiting. The log has heard of
    // the first change only, yet finds the second's content, so the row must take kHolder as owner
    // and count "first" as skipped.
    w.Tick();
    ASSERT_EQ(w.Log().Count(), 1u);
    EXPECT_EQ(w.Last().content, u"second");
    EXPECT_EQ(w.Last().owner.processId, kHolder);
    EXPECT_EQ(w.Last().skipped, 1u);
    EXPECT_EQ(w.Cell(ChangeColumn::Remarks), u"+1 件");
    EXPECT_FALSE(w.LookedUpWhileOpen());
    // Its late notice is of content already read: no second row.
    w.Settle();
    EXPECT_EQ(w.Log().Count(), 1u);
}

TEST(ChangeLogFeed, ChangesTooFastToReadAreCountedOnTheNextRow) {
    LogRig w;
    w.OtherCopiesText(u"one");
    w.OtherCopiesText(u"two");
    w.OtherCopiesText(u"three");
    // Adds a notice but no change. Three copies with one read leave 2 skipped; counting notices
    // instead would give 3.
    w.Notice();  // the listener's notice of the same change
    w.Settle();
    ASSERT_EQ(w.Log().Count(), 1u);
    EXPECT_EQ(w.Last().content, u"three");
    EXPECT_EQ(w.Last().skipped, 2u);
    // The same content announced again is no change of its own.
    w.Notice();
    w.Settle();
    EXPECT_EQ(w.Log().Count(), 1u);
    w.OtherCopiesText(u"four");
    w.Settle();
    ASSERT_EQ(w.Log().Count(), 2u);
    // The count starts again after each recorded row, so the two changes skipped earlier are not
    // reported twice.
    EXPECT_EQ(w.Last().skipped, 0u);
}

TEST(ChangeLogFeed, ARefusedOpenNamesTheHolderAndKeepsItsReport) {
    const struct {
        const char* name;
        // The program that has the clipboard open, which need not be its owner: the row names
        // kWriter as owner and kHolder only in the remark.
        ClipOwner holder;
        std::u16string remark;
    } cases[] = {
        {"holder with a window", {true, kHolder, {}}, u"開けませんでした（holder.exe（プロセス ID 900） が開いていました）"},
        {"holder without a window", {}, u"開けませんでした（開いていたプログラムは不明）"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogRig w;
        w.OtherCopiesText(u"abc");
        // Held only after the copy's notice, so the owner is already known when the tick tries to
        // open the clipboard and is refused.
        w.clipboard.heldByOther = true;
        w.clipboard.openHolder = c.holder;
        w.Tick();
        EXPECT_EQ(w.app.reports, std::vector<std::u16string>{kAccessDeniedReport});
        ASSERT_EQ(w.Log().Count(), 1u);
        EXPECT_EQ(w.Last().kind, ChangeRow::Kind::Refused);
        // A refused read still records which change it was for.
        EXPECT_EQ(w.Last().sequence, w.clipboard.sequence);
        EXPECT_EQ(w.Cell(ChangeColumn::Owner), u"quick.exe（プロセス ID 321）");
        EXPECT_EQ(w.Cell(ChangeColumn::Remarks), c.remark);
        EXPECT_EQ(w.Cell(ChangeColumn::Formats), u"");

        // The content never read is counted when the next one is.
        w.clipboard.heldByOther = false;
        w.OtherCopiesText(u"def");
        w.Settle();
        ASSERT_EQ(w.Log().Count(), 2u);
        EXPECT_EQ(w.Last().kind, ChangeRow::Kind::Content);
        // The refused row does not count as having read its change: "abc" was never seen, so it is
        // the one skipped before "def".
        EXPECT_EQ(w.Last().skipped, 1u);
    }
}

TEST(ChangeLogFeed, PrivateContentLeavesNoContentInTheRow) {
    LogRig w;
    const std::uint32_t marker = w.clipboard.RegisterFormat(u"ExcludeClipboardContentFromMonitorProcessing");
    auto content = TextContent(u"s3cret");
    // The marker has no data; its presence beside the readable text is enough to make the content
    // private.
    content.push_back({marker, {}});
    w.OtherCopies(content);
    w.Settle();
    ASSERT_EQ(w.Log().Count(), 1u);
    EXPECT_TRUE(w.Last().privateContent);
    EXPECT_EQ(w.Last().content, u"");
    EXPECT_EQ(w.Cell(ChangeColumn::Content), u"");
    EXPECT_EQ(w.Cell(ChangeColumn::Remarks), u"非公開の内容（表示しません）");
    // The export is searched as well as the cell, since it writes the row out by another route.
    EXPECT_EQ(w.Log().ExportAll().find("s3cret"), std::string::npos);

    // A private file drop names no path either.
    const std::uint32_t ignore = w.clipboard.RegisterFormat(u"Clipboard Viewer Ignore");
    // Format 15 is the one a row reports as a file drop; here a different marker name makes it
    // private.
    w.OtherCopies({{15, DropBlock::Wide({u"C:\\secret.txt"}).bytes}, {ignore, {}}});
    w.Settle();
    ASSERT_EQ(w.Log().Count(), 2u);
    EXPECT_EQ(w.Last().content, u"");
    // Searches for the file name alone. The export doubles backslashes, so a search for the path
    // with single ones would find nothing even if the path had leaked.
    EXPECT_EQ(w.Log().ExportAll().find("secret.txt"), std::string::npos);
}

TEST(ChangeLogFeed, AFileDropShowsItsFirstPath) {
    LogRig w;
    w.OtherCopies({{15, DropBlock::Wide({u"C:\\a\\first.txt", u"C:\\b\\second.txt"}).bytes}});
    w.Settle();
    ASSERT_EQ(w.Log().Count(), 1u);
    EXPECT_TRUE(w.Last().fileDrop);
    EXPECT_EQ(w.Cell(ChangeColumn::Content), u"C:\\a\\first.txt");
}

TEST(ChangeLogFeed, AnEmptiedClipboardSaysByWhom) {
    LogRig w;
    w.OtherCopiesText(u"abc");
    w.Settle();
    // A change with no formats at all, which is how the log tells an emptied clipboard from one
    // with unreadable content.
    w.OtherCopies({});
    w.Settle();
    ASSERT_EQ(w.Log().Count(), 2u);
    EXPECT_TRUE(w.Last().Emptied());
    EXPECT_EQ(w.Cell(ChangeColumn::Formats), u"0 個");
    EXPECT_EQ(w.Cell(ChangeColumn::Remarks), u"quick.exe（プロセス ID 321） が空にしました");
    // The export gives the full path where the cell gives quick.exe. Four backslashes in this
    // literal are two in the text, the escaped form of one.
    EXPECT_NE(w.Log().ExportAll().find("C:\\\\apps\\\\quick writer\\\\quick.exe（プロセス ID 321） が空にしました"),
              std::string::npos);
}

TEST(ChangeLogFeed, TheProgramsOwnWriteIsMarked) {
    LogRig w;
    w.OtherCopiesText(u"abc");
    w.Settle();
    // Set directly, so the history has a known text to copy and to compare with after the
    // program's own write comes back as a change.
    w.rireki.text = u"history\r\n";
    w.form.actCopy.Execute();
    w.Settle();
    ASSERT_EQ(w.Log().Count(), 2u);
    // The mark belongs to a single row: the other program's earlier copy stays unmarked.
    EXPECT_FALSE(w.Log().Row(0).ownWrite);
    EXPECT_TRUE(w.Last().ownWrite);
    EXPECT_EQ(w.Last().content, u"history\r\n");
    EXPECT_EQ(w.Cell(ChangeColumn::Remarks), u"Morunami 自身の変更");
    EXPECT_EQ(w.rireki.text, u"history\r\n");  // and the history did not record it

    // 'クリア' empties it as this program.
    w.form.actClearExecute();
    w.Settle();
    ASSERT_EQ(w.Log().Count(), 3u);
    EXPECT_TRUE(w.Last().Emptied());
    EXPECT_TRUE(w.Last().ownWrite);
}

TEST(ChangeLogFeed, TheSystemMenusCommandOpensTheWindowOnTheLog) {
    const ActionRow* row = FindActionRow(cmdChangeLog);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->caption, u"変更の記録...");
    EXPECT_TRUE(row->systemMenu);
    EXPECT_EQ(row->shortcut.key, u'L');
    EXPECT_TRUE(row->shortcut.ctrl);
    EXPECT_FALSE(row->shortcut.shift);
    // Below the two switches.
    const auto rows = ActionRows();
    std::vector<ActionCommand> menu;
    // Keeps the order of the action table, so the comparison checks the menu's order and not just
    // its members.
    for (const ActionRow& r : rows)
        if (r.systemMenu) menu.push_back(r.command);
    EXPECT_EQ(menu, (std::vector<ActionCommand>{cmdStayOnTop, cmdKeepHistory, cmdChangeLog}));

    LogRig w;
    w.OtherCopiesText(u"abc");
    w.Settle();
    w.form.actChangeLog.Execute();
    EXPECT_EQ(w.logViewer.shows, 1);
    // Compares addresses: the window must be given the form's own log, as a copy would miss rows
    // added later.
    EXPECT_EQ(w.logViewer.shownLog, &w.form.Changes());
    // Running the command leaves no check mark, unlike a switch that shows its state.
    EXPECT_FALSE(w.form.actChangeLog.Checked());
}

}  // namespace
