#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <system_error>

#include "unit/FormHarness.h"

namespace {

using Names = std::vector<std::u16string>;
const Names kTextNames = {u"CF_UNICODETEXT", u"CF_LOCALE ", u"CF_TEXT", u"CF_OEMTEXT"};
const std::u16string kPath1 = u"C:\\My Files\\a b.txt";
const std::u16string kPath2 = u"D:\\日本\\x";
const std::u16string kPathList = kPath1 + u"\r\n" + kPath2 + u"\r\n";

// Text as a program that copies formatted text offers it.
std::vector<FakeClipboard::Entry> HtmlContent(std::u16string_view text) {
    auto content = TextContent(text);
    content.insert(content.begin(), {kHtmlFormat, {'<', 'b', '>'}});
    return content;
}
const Names kHtmlNames = {kHtmlFormatName, u"CF_UNICODETEXT", u"CF_LOCALE ", u"CF_TEXT", u"CF_OEMTEXT"};

// What every snapshot that got past its format listing leaves behind.
void ExpectSnapshotEnded(FormHarness& w) {
    EXPECT_FALSE(w.timer.enabled);
    EXPECT_EQ(w.clipText.selStart, 0u);
    EXPECT_EQ(w.clipText.selEnd, 0u);
    EXPECT_FALSE(w.clipboard.isOpen);
    EXPECT_EQ(w.access.OpenCount(), 0);
}

TEST(Snapshot, ShowsRecordsAndConvertsWhatTheClipboardHolds) {
    const struct {
        const char* name;
        std::vector<FakeClipboard::Entry> content;
        // ownCopyFirst: 'コピー' wrote the clipboard just before, and both
        // notices fold into one snapshot of the other program's content.
        bool recording, conversion, ownCopyFirst;
        std::u16string historyBefore;
        Names formats;
        std::u16string view, historyAfter;
        std::optional<std::u16string> written = std::nullopt;  // the clipboard's only text afterwards
    } cases[] = {
        {"text", TextContent(u"abc"), true, false, false, u"", kTextNames, u"abc", u"abc\r\n"},
        {"text after a last line without break", TextContent(u"abc"), true, false, false, u"old",
         kTextNames, u"abc", u"old\r\nabc"},
        {"text with line breaks", TextContent(u"x\r\ny\r\n"), true, false, false, u"h\r\n",
         kTextNames, u"x\r\ny\r\n", u"h\r\nx\r\ny\r\n\r\n"},
        {"recording off", TextContent(u"abc"), false, false, false, u"h\r\n", kTextNames, u"abc",
         u"h\r\n"},
        {"right after an own copy", TextContent(u"abc"), true, false, true, u"h\r\n", kTextNames, u"abc",
         u"h\r\nabc\r\n"},
        {"picture only, conversion on", {{2, {}}, {8, {1, 2}}, {17, {3}}}, true, true, false, u"h\r\n",
         {u"CF_BITMAP", u"CF_DIB", u"CF_DIBV5"}, u"", u"h\r\n"},
        {"empty clipboard, conversion on", {}, true, true, false, u"", {}, u"", u""},
        {"empty text, conversion on", {{13, {0, 0}}, {1, {0}}}, true, true, false, u"",
         {u"CF_UNICODETEXT", u"CF_TEXT"}, u"", u""},
        {"text and file drop: the text", {{15, DropBlock::Wide({kPath1}).bytes}, {13, FakeClipboard::TextBytes(u"t")}},
         true, false, false, u"", {u"CF_HDROP", u"CF_UNICODETEXT"}, u"t", u"t\r\n"},
        {"conversion on: recorded, then written back",
         {{kHtmlFormat, {'<', 'b', '>'}}, {13, FakeClipboard::TextBytes(u"abc")}, {1, {}}, {7, {}}},
         true, true, false, u"", {kHtmlFormatName, u"CF_UNICODETEXT", u"CF_TEXT", u"CF_OEMTEXT"},
         u"abc", u"abc\r\n", u"abc"},
        {"conversion on, recording off", HtmlContent(u"abc"), false, true, false, u"", kHtmlNames,
         u"abc", u"", u"abc"},
        {"conversion on, right after an own copy", HtmlContent(u"abc"), true, true, true, u"", kHtmlNames,
         u"abc", u"abc\r\n", u"abc"},
        // Writing it back would change nothing but hand the text round again.
        {"conversion on, text already plain", TextContent(u"abc"), true, true, false, u"", kTextNames,
         u"abc", u"abc\r\n"},
        {"file drop", {{15, DropBlock::Wide({kPath1, kPath2}).bytes}}, true, false, false, u"",
         {u"CF_HDROP"}, kPathList, kPathList + u"\r\n"},
        {"file drop, conversion on", {{15, DropBlock::Wide({kPath1, kPath2}).bytes}, {2, {}}}, false, true,
         false, u"", {u"CF_HDROP", u"CF_BITMAP"}, kPathList, u"", kPathList},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FormHarness w;
        w.clipText.text = u"stale view";
        w.formats.items = {u"stale"};
        w.rireki.text = c.historyBefore;
        w.form.actTextRec.SetChecked(c.recording);
        w.form.actPlanText.SetChecked(c.conversion);
        if (c.ownCopyFirst) w.form.actCopy.Execute();
        w.OtherCopies(c.content);
        ASSERT_TRUE(w.timer.enabled);
        w.Tick();

        EXPECT_EQ(w.formats.items, c.formats);
        EXPECT_EQ(w.clipText.text, c.view);
        EXPECT_EQ(w.rireki.text, c.historyAfter);
        if (c.written) {
            EXPECT_EQ(FormatsOf(w.clipboard.entries), std::vector<std::uint32_t>{13});
            EXPECT_EQ(w.clipboard.Text(), *c.written);
        } else {
            EXPECT_EQ(w.clipboard.empties, c.ownCopyFirst ? 1 : 0);
            EXPECT_EQ(FormatsOf(w.clipboard.entries), FormatsOf(c.content));
        }
        EXPECT_TRUE(w.app.reports.empty());
        ExpectSnapshotEnded(w);
        // The notice of the snapshot's own write came while it ran; the
        // snapshot disarmed the timer again, so nothing follows.
        w.Settle();
        EXPECT_EQ(w.snapshots, 1);
        EXPECT_EQ(w.rireki.text, c.historyAfter);
    }
}

TEST(Snapshot, BusyTickChangesNothingAndKeepsTheTimerArmed) {
    {
        FormHarness w;
        w.clipText.text = u"view";
        w.clipText.selStart = w.clipText.selEnd = 2;
        w.formats.items = {u"list"};
        w.rireki.text = u"h\r\n";
        w.OtherCopiesText(u"first");
        w.OtherCopiesText(u"latest");
        w.form.BeginHistoryEdit();
        for (int i = 0; i < 3; ++i) w.Tick();
        EXPECT_EQ(w.clipText.text, u"view");
        EXPECT_EQ(w.clipText.selStart, 2u);
        EXPECT_EQ(w.formats.items, Names{u"list"});
        EXPECT_EQ(w.rireki.text, u"h\r\n");
        EXPECT_TRUE(w.timer.enabled);
        EXPECT_EQ(w.timerProbe.enableCalls, 1);
        EXPECT_EQ(w.clipboard.opens + w.clipboard.failedOpens, 0);

        w.form.EndHistoryEdit();
        w.Settle();
        EXPECT_EQ(w.snapshots, 1);
        EXPECT_EQ(w.clipText.text, u"latest");
        EXPECT_EQ(w.rireki.text, u"h\r\nlatest\r\n");
        ExpectSnapshotEnded(w);
    }
}

// The program's own writes come back as change notices, at once or late (for
// example when a viewer ahead in the chain passes them on after the snapshot).
// Neither kind is recorded or written back again; another program's change,
// even to the same text, is.
TEST(Snapshot, OwnWritesAreNeitherRecordedNorWrittenBackAgain) {
    for (int variant = 0; variant < 8; ++variant) {
        const bool late = variant & 1, conversion = variant & 2, closeCounts = variant & 4;
        {
            SCOPED_TRACE(std::string(late ? "late" : "prompt") + (conversion ? ", conversion" : "") +
                         (closeCounts ? ", the close counts as a change" : ""));
            FormHarness w;
            w.clipboard.closeCounts = closeCounts;
            w.lateNotices = late;
            w.form.actPlanText.SetChecked(conversion);
            w.OtherCopies({{kHtmlFormat, {'<'}}, {13, FakeClipboard::TextBytes(u"abc")}});
            w.Settle();
            EXPECT_EQ(w.rireki.text, u"abc\r\n");
            EXPECT_EQ(w.clipboard.empties, conversion ? 1 : 0);
            EXPECT_EQ(w.snapshots, conversion && late ? 2 : 1);
            if (conversion) {
                EXPECT_EQ(FormatsOf(w.clipboard.entries), std::vector<std::uint32_t>{13});
            }

            // Copying the history: shown, not recorded, not written again.
            int empties = w.clipboard.empties;
            w.form.actCopy.Execute();
            w.Settle();
            EXPECT_EQ(w.clipText.text, u"abc\r\n");
            EXPECT_EQ(w.rireki.text, u"abc\r\n");
            EXPECT_EQ(w.clipboard.empties, empties + 1);
            EXPECT_EQ(w.clipboard.Text(), u"abc\r\n");
            ExpectSnapshotEnded(w);

            // Another program copies the same text again: recorded.
            w.OtherCopies(HtmlContent(u"abc"));
            w.Settle();
            EXPECT_EQ(w.rireki.text, u"abc\r\nabc\r\n");
            EXPECT_EQ(w.clipboard.empties, empties + 1 + (conversion ? 1 : 0));
            ExpectSnapshotEnded(w);
        }
    }
}

TEST(Snapshot, AChangeDuringTheSnapshotWaitsForItsEnd) {
    // Another program copies the moment the clipboard is let go: it must not
    // slip in between the listing, the marker's value and the text.
    const struct {
        const char* name;
        std::function<bool(FormHarness&)> when;
    } cases[] = {
        {"first let go", [](FormHarness&) { return true; }},
        {"let go after a data block was read", [](FormHarness& w) { return w.clipboard.dataReads > 0; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FormHarness w;
        auto content = TextContent(u"first");
        content.push_back({w.clipboard.RegisterFormat(u"CanIncludeInClipboardHistory"), {1, 0, 0, 0}});
        w.OtherCopies(content);
        w.lateNotices = true;  // the second change's notice waits for the first snapshot's end
        bool changed = false;
        auto notice = w.clipboard.onClose;
        w.clipboard.onClose = [&] {
            if (!changed && c.when(w)) {
                changed = true;
                w.clipboard.PutTextByOther(u"second");
            }
            notice();
        };
        w.Tick();
        ASSERT_TRUE(changed);
        EXPECT_EQ(w.formats.items.size(), content.size());  // the list of what is shown
        EXPECT_EQ(w.clipText.text, u"first");
        w.Settle();
        EXPECT_EQ(w.formats.items.size(), 4u);
        EXPECT_EQ(w.clipText.text, u"second");
        EXPECT_EQ(w.rireki.text, u"first\r\nsecond\r\n");
        ExpectSnapshotEnded(w);
    }
}

TEST(Snapshot, LongTextsAreShownInPartAndRecordedOnlyUpToTheLimit) {
    const std::u16string cut = u"\r\n……（表示は先頭 65536 文字までです。";
    const struct {
        const char* name;
        size_t length;
        std::u16string note;  // after the shown part; empty: shown whole
        bool recorded;
    } cases[] = {
        {"at the view limit", 65536, u"", true},
        {"past the view limit", 65537, cut + u"全体は 65537 文字です）", true},
        {"at the record limit", 2097152, cut + u"全体は 2097152 文字です）", true},
        {"past the record limit", 2097153,
         cut + u"全体は 2097153 文字あり、2097152 文字を超えるため履歴に記録していません）", false},
    };
    for (const auto& c : cases) {
        for (bool conversion : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (conversion ? ", converting" : ""));
            FormHarness w;
            w.form.actPlanText.SetChecked(conversion);
            std::u16string text;
            while (text.size() < c.length) text += u"line " + IntToStr(static_cast<std::int64_t>(text.size())) + u"\r\n";
            text.resize(c.length);
            w.OtherCopies(HtmlContent(text));
            w.Settle();
            EXPECT_TRUE(w.clipText.text == (c.note.empty() ? text : text.substr(0, 65536) + c.note))
                << w.clipText.text.size();
            EXPECT_TRUE(w.rireki.text == (c.recorded ? text + u"\r\n" : u"")) << w.rireki.text.size();
            // A text too long to record is not written back either: the
            // clipboard keeps all of it, in all its formats.
            EXPECT_EQ(FormatsOf(w.clipboard.entries),
                      conversion && c.recorded ? std::vector<std::uint32_t>{13} : FormatsOf(HtmlContent(u"")));
            EXPECT_EQ(w.clipboard.Text()->size(), c.length);
            ExpectSnapshotEnded(w);
        }
    }
}

TEST(Snapshot, LongFileListsAreShownInPartAndRecordedOnlyUpToTheLimit) {
    const struct {
        const char* name;
        size_t names;  // of six units a line
        bool recorded;
    } cases[] = {
        {"past the view limit", 30000, true},
        {"past the record limit", 400000, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FormHarness w;
        w.OtherCopies({{15, DropBlock::Wide(std::vector<std::u16string>(c.names, u"C:\\x")).bytes}});
        w.Settle();
        std::u16string list;
        for (size_t i = 0; i < c.names; ++i) list += u"C:\\x\r\n";
        EXPECT_EQ(w.clipText.text.substr(0, 65538), list.substr(0, 65536) + u"\r\n");
        EXPECT_NE(w.clipText.text.find(u"全体は " + IntToStr(static_cast<std::int64_t>(list.size())) + u" 文字"),
                  std::u16string::npos);
        EXPECT_TRUE(w.rireki.text == (c.recorded ? list + u"\r\n" : u"")) << w.rireki.text.size();
        ExpectSnapshotEnded(w);
    }
}

TEST(Snapshot, TheShownPartNeverEndsInHalfACharacter) {
    FormHarness w;
    std::u16string text(65535, u'a');
    text += u"\U0001F600 and more";
    w.OtherCopiesText(text);
    w.Settle();
    EXPECT_EQ(w.clipText.text.substr(0, 65537), std::u16string(65535, u'a') + u"\r\n");
    EXPECT_EQ(w.rireki.text, text + u"\r\n");
}

// Many formats take a while to name and show: the clipboard is held only while
// their numbers and the content are read, and the list is drawn once.
TEST(Snapshot, FormatsAreNamedAndShownOnceTheClipboardIsFree) {
    FormHarness w;
    std::vector<FakeClipboard::Entry> content = TextContent(u"abc");
    Names expected = kTextNames;
    for (int i = 0; i < 50; ++i) {
        const std::u16string name = u"Registered " + IntToStr(i);
        content.push_back({w.clipboard.RegisterFormat(name), {}});
        expected.push_back(name);
    }
    int addsWhileOpen = 0, addsOutsideUpdate = 0;
    w.formats.onAdd = [&] {
        addsWhileOpen += w.clipboard.isOpen;
        addsOutsideUpdate += w.formats.updates != 1;
    };
    w.OtherCopies(content);
    w.Settle();
    EXPECT_EQ(w.formats.items, expected);
    EXPECT_EQ(w.clipboard.namesAskedWhileOpen, 0);
    EXPECT_EQ(addsWhileOpen, 0);
    EXPECT_EQ(addsOutsideUpdate, 0);
    EXPECT_EQ(w.formats.updates, 0);
    EXPECT_EQ(w.clipText.text, u"abc");
    EXPECT_EQ(w.rireki.text, u"abc\r\n");
}

TEST(Snapshot, ListingFailureIsReportedAndLeavesTheFlag) {
    const struct {
        const char* name;
        std::function<void(FormHarness&)> trouble;
        Names formats;
        std::u16string report;
    } cases[] = {
        {"held open by another program", [](FormHarness& w) { w.clipboard.heldByOther = true; }, {},
         kAccessDeniedReport},
        {"list refuses the second line", [](FormHarness& w) { w.formats.capacity = 1; },
         {u"CF_UNICODETEXT"}, u"行を挿入できません."},
    };
    for (const auto& c : cases) {
        {
            SCOPED_TRACE(c.name);
            FormHarness w;
            w.clipText.text = u"stale view";
            w.clipText.selStart = w.clipText.selEnd = 5;
            w.formats.items = {u"stale"};
            w.rireki.text = u"h\r\n";
            w.form.actPlanText.SetChecked(true);
            w.OtherCopiesText(u"abc");
            c.trouble(w);
            w.Tick();
            EXPECT_EQ(w.app.reports, std::vector<std::u16string>{c.report});
            EXPECT_EQ(w.formats.items, c.formats);
            EXPECT_EQ(w.clipText.text, u"");
            EXPECT_EQ(w.rireki.text, u"h\r\n");
            EXPECT_EQ(w.clipboard.empties, 0);
            EXPECT_FALSE(w.timer.enabled);  // not retried
            EXPECT_EQ(w.clipText.selStart, 0u);
            EXPECT_EQ(w.clipText.selEnd, 0u);
            EXPECT_FALSE(w.clipboard.isOpen);
            EXPECT_EQ(w.access.OpenCount(), 0);
        }
    }
}

TEST(Snapshot, ReadingFailureShowsOnlyTheInternalErrorLine) {
    const auto drop = std::vector<FakeClipboard::Entry>{{15, DropBlock::Wide({kPath1}).bytes}};
    const struct {
        const char* name;
        std::vector<FakeClipboard::Entry> content;
        std::function<void(FormHarness&)> trouble;
        std::u16string historyAfter;
    } cases[] = {
        {"the text cannot be copied", TextContent(u"abc"),
         [](FormHarness& w) { w.clipboard.failRead = true; }, u"h\r\n"},
        {"the file drop cannot be copied", drop,
         [](FormHarness& w) { w.clipboard.failRead = true; }, u"h\r\n"},
        {"the view refuses the text", TextContent(u"abc"),
         [](FormHarness& w) { w.clipText.limit = 2; }, u"h\r\n"},
        {"the history refuses the text", TextContent(u"abc"),
         [](FormHarness& w) { w.rireki.limit = 4; }, u"h\r\n"},
        // Recorded before the write back fails.
        {"write back refused", HtmlContent(u"abc"),
         [](FormHarness& w) {
             w.form.actPlanText.SetChecked(true);
             w.clipboard.failSetData = true;
         },
         u"h\r\nabc\r\n"},
        {"no memory for the write back", drop,
         [](FormHarness& w) {
             w.form.actPlanText.SetChecked(true);
             w.clipboard.failAlloc = true;
         },
         u"h\r\n" + kPath1 + u"\r\n\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FormHarness w;
        w.rireki.text = u"h\r\n";
        w.OtherCopies(c.content);
        c.trouble(w);
        w.Tick();
        EXPECT_EQ(w.formats.items, Names{std::u16string(kInternalErrorLine)});
        EXPECT_EQ(w.clipText.text, u"");
        EXPECT_EQ(w.rireki.text, c.historyAfter);
        EXPECT_TRUE(w.app.reports.empty());
        ExpectSnapshotEnded(w);
        w.Settle();
        EXPECT_EQ(w.snapshots, 1);  // not retried
    }
}


TEST(Snapshot, AFileListCutShortByOneHugeNameShowsOnlyWhatItHolds) {
    // The list stops at the record limit, so the short name before the huge
    // one is all it holds, far less than the view limit.
    const std::u16string shortName = u"C:\\short name.txt";
    const std::u16string hugeName = u"C:\\" + std::u16string(kRecordLimit, u'x');
    FormHarness w;
    w.OtherCopies({{15, DropBlock::Wide({shortName, hugeName}).bytes}});
    w.Settle();
    const std::u16string list = shortName + u"\r\n";
    const size_t whole = list.size() + hugeName.size() + 2;
    EXPECT_EQ(w.clipText.text,
              list + u"\r\n" +
                  FormatText(kNotRecordedNote, {IntToStr(static_cast<std::int64_t>(list.size())),
                                                IntToStr(static_cast<std::int64_t>(whole)),
                                                IntToStr(static_cast<std::int64_t>(kRecordLimit))}));
    EXPECT_EQ(w.rireki.text, u"");
    ExpectSnapshotEnded(w);
}

// Another program copies between the snapshot's read and its write back: the
// newer copy stays on the clipboard and is recorded by its own snapshot.
TEST(Snapshot, ConversionLeavesANewerCopyAlone) {
    FormHarness w;
    w.form.actPlanText.SetChecked(true);
    w.OtherCopies({{kHtmlFormat, {'<'}}, {13, FakeClipboard::TextBytes(u"first")}});
    w.lateNotices = true;  // another program's notice comes after the snapshot
    bool copied = false;
    auto notice = w.clipboard.onClose;
    w.clipboard.onClose = [&] {
        if (!copied) {
            copied = true;
            w.clipboard.PutByOther({{kHtmlFormat, {'<'}}, {13, FakeClipboard::TextBytes(u"second")}});
        }
        notice();
    };
    w.Settle();
    ASSERT_TRUE(copied);
    EXPECT_EQ(w.rireki.text, u"first\r\nsecond\r\n");
    EXPECT_EQ(w.clipText.text, u"second");
    // The newer copy was converted by its own snapshot, never overwritten by
    // the older text.
    EXPECT_EQ(w.clipboard.empties, 1);
    EXPECT_EQ(w.clipboard.Text(), u"second");
    ExpectSnapshotEnded(w);
}

// The format viewer's copy opens the clipboard on its own thread and keeps it
// while a slow owner renders: told of the change before the write back, it
// would hold the clipboard against it, and the conversion would fail.
TEST(Snapshot, TheViewerIsToldOfTheChangeAfterTheWriteBack) {
    FormHarness w;
    w.form.actPlanText.SetChecked(true);
    int told = 0;
    w.viewer.onChange = [&] {
        // The viewer's copy starts reading the content as it is now, and
        // holds the clipboard until the test's end.
        if (told++ == 0) {
            EXPECT_EQ(w.clipboard.Text(), u"converted");
            EXPECT_EQ(w.clipboard.entries.size(), 1u) << "the viewer was told before the write back";
            w.clipboard.heldByOther = true;
        }
    };
    w.OtherCopies({{kHtmlFormat, {'<'}}, {13, FakeClipboard::TextBytes(u"converted")}});
    w.Tick();
    EXPECT_GE(told, 1);
    EXPECT_EQ(w.clipboard.empties, 1) << "not converted";
    EXPECT_EQ(w.rireki.text, u"converted\r\n");
    EXPECT_EQ(w.formats.items, (Names{kHtmlFormatName, u"CF_UNICODETEXT"}));
    w.clipboard.heldByOther = false;
    w.Settle();
    EXPECT_EQ(w.clipboard.Text(), u"converted");
    EXPECT_EQ(w.rireki.text, u"converted\r\n");
}

// A format viewer that fails to follow a change (its thread cannot start)
// costs the history nothing: the copy is recorded once, and the same content
// announced again is no news.
TEST(Snapshot, AViewerThatFailsNeverCostsTheHistoryItsRecord) {
    FormHarness w;
    w.viewer.onChange = [] { throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again)); };
    w.OtherCopiesText(u"kept");
    w.Settle();
    EXPECT_EQ(w.rireki.text, u"kept\r\n");
    EXPECT_EQ(w.clipText.text, u"kept");
    EXPECT_EQ(w.formats.items, kTextNames);
    w.Changed();  // the same content announced again
    w.Settle();
    EXPECT_EQ(w.rireki.text, u"kept\r\n");
    EXPECT_EQ(w.viewer.changes, 2);
    EXPECT_TRUE(w.app.reports.empty());
    ExpectSnapshotEnded(w);
}

// A second converter (another copy of this program, a plain-text tool) writes
// back every change that is not its own.
TEST(Snapshot, TwoConvertersDoNotHandTheTextBackAndForth) {
    for (bool plainFirst : {false, true}) {
        SCOPED_TRACE(plainFirst ? "copied as plain text" : "copied with formatting");
        FormHarness w;
        w.lateNotices = true;
        w.form.actPlanText.SetChecked(true);
        int peerWrites = 0;
        std::uint32_t peerSequence = 0;
        auto notice = w.clipboard.onClose;
        w.clipboard.onClose = [&] {
            notice();
            if (w.clipboard.sequence == peerSequence || peerWrites > 10) return;
            auto text = w.clipboard.Text();
            if (!text) return;
            ++peerWrites;
            w.clipboard.PutByOther({{13, FakeClipboard::TextBytes(*text)}});
            peerSequence = w.clipboard.sequence;
            w.Changed();
        };
        if (plainFirst)
            w.OtherCopiesText(u"abc");
        else
            w.OtherCopies({{kHtmlFormat, {'<'}}, {13, FakeClipboard::TextBytes(u"abc")}});
        w.Settle();
        EXPECT_LE(peerWrites, 1);
        EXPECT_LE(w.clipboard.empties, 1);
        // The first copy, and at most once the peer's write of it.
        EXPECT_TRUE(w.rireki.text == u"abc\r\n" || w.rireki.text == u"abc\r\nabc\r\n") << U8(w.rireki.text);
        EXPECT_EQ(w.clipboard.Text(), u"abc");
        ExpectSnapshotEnded(w);
    }
}

// The close of our own write back sends the change notices; while they go
// along the chain another program may copy, and that copy is the user's.
TEST(Snapshot, ACopyMadeWhileOurWriteIsAnnouncedIsRecorded) {
    for (bool closeCounts : {false, true}) {
        SCOPED_TRACE(closeCounts ? "the close counts as a change" : "");
        FormHarness w;
        w.clipboard.closeCounts = closeCounts;
        w.rireki.text = u"h\r\n";
        w.lateNotices = true;
        w.form.actPlanText.SetChecked(true);
        bool copied = false;
        auto notice = w.clipboard.onClose;
        w.clipboard.onClose = [&] {
            notice();
            if (!copied && FormatsOf(w.clipboard.entries) == std::vector<std::uint32_t>{13}) {
                copied = true;
                w.OtherCopiesText(u"other");
            }
        };
        w.OtherCopies({{kHtmlFormat, {'<'}}, {13, FakeClipboard::TextBytes(u"first")}});
        w.Settle();
        ASSERT_TRUE(copied);
        EXPECT_EQ(w.clipText.text, u"other");
        EXPECT_EQ(w.rireki.text, u"h\r\nfirst\r\nother\r\n");
        ExpectSnapshotEnded(w);
    }
}


// The system now and then announces one change twice. When the write back of
// the conversion failed, the text was recorded all the same; the second
// notice must not record it again.
TEST(Snapshot, ASecondNoticeAfterAFailedWriteBackRecordsNothingMore) {
    const struct {
        const char* name;
        std::function<void(FormHarness&)> trouble;
    } cases[] = {
        {"held open by another program for the write back",
         [](FormHarness& w) { w.clipboard.failOpenNumber = w.clipboard.opens + w.clipboard.failedOpens + 2; }},
        {"write back refused", [](FormHarness& w) { w.clipboard.failSetData = true; }},
        {"no memory for the write back", [](FormHarness& w) { w.clipboard.failAlloc = true; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FormHarness w;
        w.form.actPlanText.SetChecked(true);
        w.OtherCopies(HtmlContent(u"abc"));
        c.trouble(w);
        w.Tick();
        ASSERT_EQ(w.rireki.text, u"abc\r\n");
        w.Notice();
        w.Settle();
        EXPECT_EQ(w.rireki.text, u"abc\r\n");
        ExpectSnapshotEnded(w);
    }
}

}  // namespace
