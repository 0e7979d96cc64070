// The window's side of keeping the history across restarts and of staying on
// top: the two system-menu switches, their settings, the start, the timed
// writes and the writes at exit.
#include <gtest/gtest.h>

#include "FormHarness.h"

namespace {

const std::u16string kIni = u"C:\\Tools\\Morunami\\Morunami.ini";
const std::u16string kKept = u"C:\\Tools\\Morunami\\Morunami.history.txt";

void WriteSettings(FakeFileSystem& files, std::string_view lines) { files.files[kIni] = std::string(lines); }

std::vector<std::u16string> IniLines(const FakeFileSystem& files) {
    TIniDataList list(SystemText());
    list.SetText(SystemText().AnsiToUnicode(files.files.at(kIni)));
    return list.Lines();
}

testing::AssertionResult HasLine(const FakeFileSystem& files, std::u16string_view line) {
    const auto lines = IniLines(files);
    if (std::find(lines.begin(), lines.end(), line) != lines.end()) return testing::AssertionSuccess();
    std::string all;
    for (const auto& l : lines) all += U8(l) + " | ";
    return testing::AssertionFailure() << "no " << U8(line) << " in " << all;
}

struct KeepingRun {
    FormHarness w;

    void Create() { RunGuarded(w.app, [&] { w.form.FormCreate(); }); }
    void Close() {
        RunGuarded(w.app, [&] {
            w.form.FormClose();
            w.form.FormDestroy();
        });
    }
    void Switch(TAction& action) { RunGuarded(w.app, [&] { action.Execute(); }); }
    void Tick() { RunGuarded(w.app, [&] { w.form.timKeepTimer(); }); }
    // As at exit: what is not written yet is, and the write is waited for.
    std::string KeptAfterWrites() {
        w.form.KeepHistoryNow();
        auto it = w.files.files.find(kKept);
        return it == w.files.files.end() ? std::string("(none)") : it->second;
    }
};

struct Keeping : ::testing::Test, KeepingRun {};

TEST_F(Keeping, AKeptHistoryIsTheHistoryBeforeAnyCopyIsRecorded) {
    WriteSettings(w.files, "KeepHistory=1\r\n");
    w.files.files[kKept] = U8(u"前回の履歴\r\nsecond\r\n");
    w.ContentBeforeStart(TextContent(u"on the clipboard"));
    // The system's first notice comes while the window joins the chain.
    std::u16string historyAtJoin = u"(not joined)";
    w.chainProbe.onJoin = [&] {
        historyAtJoin = w.rireki.text;
        w.Notice();
    };
    Create();
    EXPECT_EQ(historyAtJoin, u"前回の履歴\r\nsecond\r\n");
    EXPECT_EQ(w.rireki.text, u"前回の履歴\r\nsecond\r\n");
    EXPECT_EQ(w.rireki.selStart, w.rireki.text.size());
    EXPECT_TRUE(w.form.actKeepHistory.Checked());
    EXPECT_TRUE(w.keepTimer.enabled);

    w.Settle();
    EXPECT_EQ(w.rireki.text, u"前回の履歴\r\nsecond\r\non the clipboard\r\n");
    EXPECT_TRUE(w.app.reports.empty());
}

// The clipboard at start often holds the last copy of the run before, which
// its history already ends with: recorded once, not once per restart. A new
// copy of the same text afterwards is the user's, and recorded.
TEST_F(Keeping, TheStartDoesNotRecordTheLastKeptCopyAgain) {
    struct Case {
        const char* name;
        std::u16string kept, clipboard, afterStart;
    };
    const Case cases[] = {
        {"ends with it and its break", u"older\r\nlast copy\r\n", u"last copy", u"older\r\nlast copy\r\n"},
        {"ends with it, no break", u"older\r\nlast copy", u"last copy", u"older\r\nlast copy"},
        {"it alone", u"last copy\r\n", u"last copy", u"last copy\r\n"},
        {"lines of one copy", u"older\r\ntwo\r\nlines\r\n", u"two\r\nlines", u"older\r\ntwo\r\nlines\r\n"},
        {"a copy ending in a break", u"older\r\nwith break\r\n\r\n", u"with break\r\n",
         u"older\r\nwith break\r\n\r\n"},
        {"ends with a longer line", u"older\r\nnot the last copy\r\n", u"last copy",
         u"older\r\nnot the last copy\r\nlast copy\r\n"},
        {"an older copy", u"last copy\r\nnewer\r\n", u"last copy", u"last copy\r\nnewer\r\nlast copy\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeepingRun run;
        FormHarness& h = run.w;
        WriteSettings(h.files, "KeepHistory=1\r\n");
        h.files.files[kKept] = U8(c.kept);
        h.ContentBeforeStart(TextContent(c.clipboard));
        h.chainProbe.onJoin = [&] { h.Notice(); };
        run.Create();
        h.Settle();
        EXPECT_EQ(h.rireki.text, c.afterStart);
        EXPECT_EQ(h.clipText.text, c.clipboard);  // shown all the same

        h.OtherCopiesText(c.clipboard);
        h.Settle();
        FakeMemo recorded;  // as any copy is recorded
        recorded.text = c.afterStart;
        MemoLines(recorded).Append(c.clipboard);
        EXPECT_EQ(h.rireki.text, recorded.text);
        run.Close();
    }
}

TEST_F(Keeping, WithoutTheSettingNothingIsReadOrWritten) {
    w.files.files[kKept] = "left by an earlier run";
    Create();
    w.OtherCopiesText(u"copied");
    w.Settle();
    w.clock.now += 10'000;
    Tick();
    Close();
    EXPECT_TRUE(w.rireki.text.find(u"earlier") == std::u16string::npos);
    EXPECT_EQ(w.files.files[kKept], "left by an earlier run");
    EXPECT_FALSE(w.keepTimer.enabled);
    EXPECT_FALSE(w.files.files.count(u"C:\\Tools\\Morunami\\Morunami.history.lock"));
}

// Every kind of change is written once its delay has passed, not before.
TEST_F(Keeping, ChangesAreWrittenOnceTheirDelayHasPassed) {
    Create();
    Switch(w.form.actKeepHistory);
    EXPECT_EQ(KeptAfterWrites(), "");  // switching on writes the history at once
    EXPECT_TRUE(HasLine(w.files, u"KeepHistory=-1"));  // and saves the switch

    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"a recorded copy",
         [&] {
             w.OtherCopiesText(u"copied");
             w.Settle();
         }},
        {"a history command", [&] { RunGuarded(w.app, [&] { w.form.actAscSort.Execute(); }); }},
        {"the user's typing",
         [&] {
             w.rireki.text += u"typed";
             w.form.HistoryChanged();
         }},
        {"clearing the history", [&] { RunGuarded(w.app, [&] { w.form.actTextCls.Execute(); }); }},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        change();
        // The text is read only to be written.
        const int reads = w.rireki.getTextCalls;
        w.clock.now += HistoryKeeper::kWriteDelayMs - 1;
        Tick();
        EXPECT_EQ(w.rireki.getTextCalls, reads) << "written before its delay";
        w.clock.now += 1;
        Tick();
        EXPECT_EQ(w.rireki.getTextCalls, reads + 1);
        EXPECT_EQ(KeptAfterWrites(), U8(w.rireki.text));
    }
    EXPECT_TRUE(w.app.reports.empty());
}

TEST_F(Keeping, TheLastChangeIsWrittenAtExitWithoutWaiting) {
    WriteSettings(w.files, "KeepHistory=1\r\n");
    Create();
    w.OtherCopiesText(u"the last copy");
    w.Settle();
    Close();
    EXPECT_EQ(w.files.files[kKept], "the last copy\r\n");
}

TEST_F(Keeping, AFileThatCannotBeReadIsReportedAndNeverReplaced) {
    const std::vector<std::pair<const char*, std::function<void(FakeFileSystem&)>>> cases = {
        {"not UTF-8", [](FakeFileSystem& f) { f.files[kKept] = "\x82\xa0 Shift_JIS"; }},
        // The box would show the part before it, which the next change would write.
        {"holding a NUL", [](FakeFileSystem& f) { f.files[kKept] = std::string("before\0after\r\n", 14); }},
        {"locked", [](FakeFileSystem& f) {
             f.files[kKept] = "held";
             f.lockedAgainstReading.insert(kKept);
         }},
    };
    for (const auto& [what, prepare] : cases) {
        SCOPED_TRACE(what);
        KeepingRun run;
        FormHarness& h = run.w;
        WriteSettings(h.files, "KeepHistory=1\r\n");
        prepare(h.files);
        const std::string before = h.files.files[kKept];
        run.Create();
        ASSERT_EQ(h.app.reports.size(), 1u);
        EXPECT_NE(h.app.reports[0].find(kKept), std::u16string::npos);
        EXPECT_EQ(h.rireki.text, u"");

        h.OtherCopiesText(u"this run's history");
        h.Settle();
        h.clock.now += 10'000;
        run.Tick();
        run.Close();
        h.files.lockedAgainstReading.clear();
        EXPECT_EQ(h.files.files[kKept], before);
        // Still on: the next run tries the file again.
        EXPECT_TRUE(HasLine(h.files, u"KeepHistory=-1"));
    }
}

TEST_F(Keeping, SwitchingOffAsksAndOnlyYesDeletes) {
    WriteSettings(w.files, "KeepHistory=1\r\n");
    w.files.files[kKept] = "kept";
    Create();

    w.app.answer = false;
    Switch(w.form.actKeepHistory);
    ASSERT_EQ(w.app.questions, std::vector<std::u16string>{std::u16string(kDeleteKeptHistoryQuestion)});
    EXPECT_TRUE(w.form.actKeepHistory.Checked());
    EXPECT_EQ(w.files.files[kKept], "kept");

    w.app.answer = true;
    Switch(w.form.actKeepHistory);
    EXPECT_FALSE(w.form.actKeepHistory.Checked());
    EXPECT_FALSE(w.files.files.count(kKept));
    EXPECT_FALSE(w.keepTimer.enabled);
    EXPECT_TRUE(HasLine(w.files, u"KeepHistory=0"));  // saved at once

    // Off now: changes are not written, and the setting is saved off.
    w.OtherCopiesText(u"after");
    w.Settle();
    w.clock.now += 10'000;
    Tick();
    Close();
    EXPECT_FALSE(w.files.files.count(kKept));
    EXPECT_TRUE(HasLine(w.files, u"KeepHistory=0"));
}

TEST_F(Keeping, ACopyStartedSecondDoesNotKeepButLeavesTheSettingOn) {
    WriteSettings(w.files, "KeepHistory=1\r\n");
    w.files.files[kKept] = "the first copy's";
    w.files.locks.insert(u"C:\\Tools\\Morunami\\Morunami.history.lock");
    Create();
    ASSERT_EQ(w.app.reports.size(), 1u);
    EXPECT_NE(w.app.reports[0].find(u"別の Morunami"), std::u16string::npos);
    EXPECT_FALSE(w.form.actKeepHistory.Checked());
    EXPECT_EQ(w.rireki.text, u"");

    w.OtherCopiesText(u"second copy's copy");
    w.Settle();
    Close();
    EXPECT_EQ(w.files.files[kKept], "the first copy's");
    EXPECT_TRUE(HasLine(w.files, u"KeepHistory=-1"));
}

// A run that has not loaded the kept file never replaces it: switching on
// reads it first and puts this run's history after it, or refuses.
TEST_F(Keeping, SwitchingOnLoadsAFileThisRunHasNotLoadedFirst) {
    const std::u16string lock = u"C:\\Tools\\Morunami\\Morunami.history.lock";
    struct Case {
        const char* name;
        std::string settings;  // the switch as the file says at start
        std::string kept;      // empty: no file
        bool heldAtStart;      // another copy kept the file at start, and then ended
        std::u16string history;  // the history once on
    };
    const Case cases[] = {
        {"held at start, let go since", "KeepHistory=1\r\n", "old\r\n", true, u"old\r\nthis run\r\n"},
        {"left while keeping was off", "", "old\r\n", false, u"old\r\nthis run\r\n"},
        {"kept without a last break", "", "old", false, u"old\r\nthis run\r\n"},
        {"no file", "", "", false, u"this run\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeepingRun run;
        FormHarness& h = run.w;
        if (!c.settings.empty()) WriteSettings(h.files, c.settings);
        if (!c.kept.empty()) h.files.files[kKept] = c.kept;
        if (c.heldAtStart) h.files.locks.insert(lock);
        run.Create();
        EXPECT_FALSE(h.form.actKeepHistory.Checked());
        h.OtherCopiesText(u"this run");
        h.Settle();
        h.files.locks.clear();
        h.app.reports.clear();

        run.Switch(h.form.actKeepHistory);
        EXPECT_TRUE(h.app.reports.empty());
        EXPECT_TRUE(h.form.actKeepHistory.Checked());
        EXPECT_EQ(h.rireki.text, c.history);
        EXPECT_EQ(h.rireki.selStart, c.history.size());
        // The kept part cannot be undone away and then written over.
        EXPECT_FALSE(!c.kept.empty() && h.rireki.Undo());
        EXPECT_EQ(run.KeptAfterWrites(), U8(c.history));
        h.OtherCopiesText(u"next");
        h.Settle();
        run.Close();
        EXPECT_EQ(h.files.files[kKept], U8(c.history + u"next\r\n"));
    }
}

TEST_F(Keeping, SwitchingOnRefusesAFileItCannotReadAndLeavesItAlone) {
    w.files.files[kKept] = "\x82\xa0 Shift_JIS";
    Create();
    w.OtherCopiesText(u"this run");
    w.Settle();
    Switch(w.form.actKeepHistory);
    ASSERT_EQ(w.app.reports.size(), 1u);
    EXPECT_EQ(w.app.reports[0], ErrorReportText(u"ファイル " + kKept +
                                                u" は開けません。 UTF-8 のテキストではありません 読み込めるまで、この "
                                                u"Morunami は履歴を引き継ぎません。"));
    EXPECT_FALSE(w.form.actKeepHistory.Checked());
    EXPECT_EQ(w.rireki.text, u"this run\r\n");
    w.clock.now += 10'000;
    Tick();
    Close();
    EXPECT_EQ(w.files.files[kKept], "\x82\xa0 Shift_JIS");
    EXPECT_FALSE(w.files.files.count(u"C:\\Tools\\Morunami\\Morunami.history.lock"));
    EXPECT_TRUE(HasLine(w.files, u"KeepHistory=0"));
}

TEST_F(Keeping, AFailedWriteIsReportedOncePerKindUntilOneSucceeds) {
    Create();
    Switch(w.form.actKeepHistory);
    KeptAfterWrites();
    w.files.readOnlyFiles.insert(kKept);
    for (int change = 0; change < 3; ++change) {
        w.OtherCopiesText(u"copy " + std::u16string(1, u'0' + change));
        w.Settle();
        w.clock.now += HistoryKeeper::kRetryDelayMs;
        Tick();
        KeptAfterWrites();
        Tick();  // the report is taken on the window's thread
    }
    ASSERT_EQ(w.app.reports.size(), 1u);
    EXPECT_NE(w.app.reports[0].find(kKept), std::u16string::npos);

    w.files.readOnlyFiles.clear();
    w.clock.now += HistoryKeeper::kRetryDelayMs;
    Tick();
    EXPECT_EQ(KeptAfterWrites(), U8(w.rireki.text));
}

// The keep timer ticks on inside a report's box (its message loop): a failure
// that repeats there, or a second one, must not open box over box. One report
// per kind until it clears; the next kind once the box is closed.
TEST_F(Keeping, ARepeatingFailureOpensOneBoxNotOnePerTick) {
    struct Case {
        const char* name;
        std::function<void(FormHarness&)> fail;
        std::function<void(FormHarness&)> failOtherwise;  // while the first box is up
        std::function<void(FormHarness&)> heal;
        size_t reports;
    };
    const Case cases[] = {
        {"the history cannot be read for lack of memory", [](FormHarness& h) { h.rireki.outOfMemory = true; },
         nullptr, [](FormHarness& h) { h.rireki.outOfMemory = false; }, 1},
        {"the disk is full, then the file read-only", [](FormHarness& h) { h.files.diskFullAfter = 0; },
         [](FormHarness& h) {
             h.files.diskFullAfter.reset();
             h.files.readOnlyFiles.insert(kKept);
         },
         [](FormHarness& h) {
             h.files.diskFullAfter.reset();
             h.files.readOnlyFiles.clear();
         },
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeepingRun run;
        FormHarness& h = run.w;
        run.Create();
        run.Switch(h.form.actKeepHistory);
        run.KeptAfterWrites();
        // A tick a quarter second after the last, the write it asks for waited out.
        auto step = [&] {
            h.clock.now += 250;
            run.Tick();
            if (!h.rireki.outOfMemory) h.form.KeepHistoryNow();
        };
        int depth = 0, deepest = 0;
        h.app.whileReportShown = [&] {
            if (depth == 2) return;  // deep enough to tell
            ++depth;
            deepest = std::max(deepest, depth);
            if (c.failOtherwise) c.failOtherwise(h);
            for (int tick = 0; tick < 20; ++tick) step();
            --depth;
        };
        c.fail(h);
        h.rireki.text += u"typed";
        h.form.HistoryChanged();
        for (int tick = 0; tick < 60; ++tick) step();
        EXPECT_EQ(deepest, 1);
        EXPECT_EQ(h.app.reports.size(), c.reports);
        EXPECT_TRUE(std::all_of(h.app.reports.begin(), h.app.reports.end(),
                                [](const std::u16string& r) { return r.find(kKept) != std::u16string::npos; }));

        // Cleared by a write, a new failure is news again.
        h.app.whileReportShown = nullptr;
        c.heal(h);
        h.clock.now += HistoryKeeper::kRetryDelayMs;
        step();
        step();
        EXPECT_EQ(run.KeptAfterWrites(), U8(h.rireki.text));
        c.fail(h);
        h.rireki.text += u" more";
        h.form.HistoryChanged();
        for (int tick = 0; tick < 60; ++tick) step();
        EXPECT_EQ(h.app.reports.size(), c.reports + 1);
        c.heal(h);
    }
}

TEST_F(Keeping, StayOnTopIsAppliedAtStartAndSaved) {
    WriteSettings(w.files, "StayOnTop=1\r\n");
    Create();
    EXPECT_TRUE(w.window.stayOnTop);
    EXPECT_TRUE(w.form.actStayOnTop.Checked());
    Switch(w.form.actStayOnTop);
    EXPECT_FALSE(w.window.stayOnTop);
    // Saved at once: an abrupt end keeps it too.
    EXPECT_TRUE(HasLine(w.files, u"StayOnTop=0"));
}

// A settings file held at start (a virus scanner at logon) leaves the window
// without its switches: they are written back as found, never as defaults;
// one the user sets in this run is written as set.
TEST_F(Keeping, SwitchesThatCouldNotBeReadAreWrittenBackAsFound) {
    struct Case {
        const char* name;
        std::string settings;
        std::function<void(KeepingRun&)> during;
        std::vector<std::u16string> switches;
    };
    const Case cases[] = {
        {"both on, readable at exit", "StayOnTop=1\r\nKeepHistory=1\r\n", nullptr,
         {u"StayOnTop=1", u"KeepHistory=1"}},
        {"both off, readable at exit", "StayOnTop=0\r\nKeepHistory=0\r\n", nullptr,
         {u"StayOnTop=0", u"KeepHistory=0"}},
        {"on top switched by the user", "StayOnTop=0\r\nKeepHistory=1\r\n",
         [](KeepingRun& r) { r.Switch(r.w.form.actStayOnTop); }, {u"StayOnTop=-1", u"KeepHistory=1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeepingRun run;
        FormHarness& h = run.w;
        WriteSettings(h.files, c.settings);
        h.files.lockedAgainstReading.insert(kIni);
        run.Create();
        ASSERT_EQ(h.app.reports.size(), 1u);
        h.files.lockedAgainstReading.clear();
        if (c.during) c.during(run);
        run.Close();
        for (const std::u16string& line : c.switches) EXPECT_TRUE(HasLine(h.files, line));
    }
}

// An earlier version's file, or none: the window's own keys keep their
// places and the two switches follow them.
TEST_F(Keeping, TheSwitchesAreSavedAfterTheWindowsKeys) {
    for (const char* before : {"", "FormWindowState=0\r\nTop=10\r\n"}) {
        SCOPED_TRACE(before);
        KeepingRun run;
        if (*before) WriteSettings(run.w.files, before);
        run.Create();
        run.Close();
        const auto lines = IniLines(run.w.files);
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(lines[0], u"FormWindowState=0");
        EXPECT_EQ(lines[lines.size() - 2], u"StayOnTop=0");
        EXPECT_EQ(lines.back(), u"KeepHistory=0");
    }
}

// The format viewer's place follows the switches once it has one, and is
// given back to the window at the next start; never opened, no keys.
TEST_F(Keeping, TheFormatViewersPlaceIsSavedAfterTheSwitchesOnceItHasOne) {
    Create();
    w.window.formatWindow = {TWindowState::wsNormal, -700, 50, 640, 480};
    Close();
    const auto lines = IniLines(w.files);
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[lines.size() - 5], u"KeepHistory=0");
    EXPECT_EQ(std::vector<std::u16string>(lines.end() - 4, lines.end()),
              (std::vector<std::u16string>{u"FormatViewLeft=-700", u"FormatViewTop=50", u"FormatViewWidth=640",
                                           u"FormatViewHeight=480"}));

    KeepingRun next;
    next.w.files.files = w.files.files;
    next.Create();
    EXPECT_EQ(next.w.window.formatWindow, (FormPlacement{TWindowState::wsNormal, -700, 50, 640, 480}));
    next.Close();
    EXPECT_EQ(IniLines(next.w.files), lines);

    KeepingRun never;
    never.Create();
    never.Close();
    for (const std::u16string& line : IniLines(never.w.files))
        EXPECT_EQ(line.find(u"FormatView"), std::u16string::npos) << std::string(line.begin(), line.end());
    for (const std::u16string& line : IniLines(never.w.files))
        EXPECT_EQ(line.find(u"ChangeLog"), std::u16string::npos) << std::string(line.begin(), line.end());
}

// The change log's place comes after the format viewer's keys, which keep
// theirs; a log placed without the viewer follows the switches itself.
TEST_F(Keeping, TheChangeLogsPlaceIsSavedLastOnceItHasOne) {
    Create();
    w.window.formatWindow = {TWindowState::wsNormal, -700, 50, 640, 480};
    w.window.changeLogWindow = {TWindowState::wsNormal, 30, -20, 700, 400};
    Close();
    const auto lines = IniLines(w.files);
    ASSERT_GE(lines.size(), 10u);
    EXPECT_EQ(lines[lines.size() - 9], u"KeepHistory=0");
    EXPECT_EQ(std::vector<std::u16string>(lines.end() - 8, lines.end()),
              (std::vector<std::u16string>{u"FormatViewLeft=-700", u"FormatViewTop=50", u"FormatViewWidth=640",
                                           u"FormatViewHeight=480", u"ChangeLogLeft=30", u"ChangeLogTop=-20",
                                           u"ChangeLogWidth=700", u"ChangeLogHeight=400"}));

    KeepingRun next;
    next.w.files.files = w.files.files;
    next.Create();
    EXPECT_EQ(next.w.window.changeLogWindow, (FormPlacement{TWindowState::wsNormal, 30, -20, 700, 400}));
    EXPECT_EQ(next.w.window.formatWindow, (FormPlacement{TWindowState::wsNormal, -700, 50, 640, 480}));
    next.Close();
    EXPECT_EQ(IniLines(next.w.files), lines);

    KeepingRun alone;
    alone.Create();
    alone.w.window.changeLogWindow = {TWindowState::wsNormal, 30, -20, 700, 400};
    alone.Close();
    const auto aloneLines = IniLines(alone.w.files);
    ASSERT_GE(aloneLines.size(), 5u);
    EXPECT_EQ(aloneLines[aloneLines.size() - 5], u"KeepHistory=0");
    EXPECT_EQ(aloneLines.back(), u"ChangeLogHeight=400");
    for (const std::u16string& line : aloneLines)
        EXPECT_EQ(line.find(u"FormatView"), std::u16string::npos) << std::string(line.begin(), line.end());
}

}  // namespace
