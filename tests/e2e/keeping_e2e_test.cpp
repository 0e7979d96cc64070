// Keeping the history across restarts and staying on top, switched through
// the window's system menu, from outside.
#include <atomic>
#include <random>
#include <thread>

#include "tests/e2e/AppFixture.h"
#include "tests/e2e/Files.h"
#include "tests/e2e/WindowDriver.h"
#include "ui/UFrmMain.h"

namespace {

const unsigned kKeepItem = SystemMenuId(cmdKeepHistory);
const unsigned kOnTopItem = SystemMenuId(cmdStayOnTop);

class KeepingE2E : public MorunamiE2E {
protected:
    std::wstring Kept() const { return app->Folder() + L"\\Morunami.history.txt"; }
    bool OnTop() const { return (GetWindowLongW(app->Main(), GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }
    // The kept file holds the history as the window shows it now.
    bool KeptFileShowsHistory() {
        return WaitFor([&] { return ReadBytes(Kept()) == Encode(CP_UTF8, History()); }, 8000);
    }
    // Answers the program's question with the button given.
    void Answer(int button) {
        HWND box = nullptr;
        ASSERT_TRUE(WaitFor([&] { return (box = app->FindMessageBox()) != nullptr; }));
        EXPECT_EQ(MorunamiProcess::MessageBoxText(box), L"保存した履歴ファイルを削除しますか?");
        PostMessageW(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
        ASSERT_TRUE(WaitFor([&] { return app->FindMessageBox() == nullptr; }));
        app->Sync();
    }

    // The temporary files of the program's saves in its folder.
    std::vector<std::wstring> TemporaryFiles() const {
        std::vector<std::wstring> temps;
        for (const std::wstring& name : FolderEntries(app->Folder()))
            if (name.starts_with(L"~mrn") && name.ends_with(L".tmp")) temps.push_back(name);
        return temps;
    }
};

TEST_F(KeepingE2E, SwitchedOnTheHistoryOutlivesAnAbruptEnd) {
    app->SystemCommand(kKeepItem);
    Settle(L"最初のコピー");
    Settle(L"second copy");
    ASSERT_TRUE(KeptFileShowsHistory()) << windriver::Utf8(History());
    const std::wstring kept = History();

    app->Terminate();
    writer.Empty();
    Restart();
    EXPECT_EQ(History(), kept);
    // Recording goes on after the kept text.
    Settle(L"after the restart");
    EXPECT_EQ(History(), kept + L"after the restart\r\n");
}

// The clipboard outlives the program: its text at the next start is the
// last copy already recorded, and is not recorded again; copied once more
// afterwards, it is.
TEST_F(KeepingE2E, TheLastCopyIsKeptOnceAcrossRestarts) {
    app->SystemCommand(kKeepItem);
    Settle(L"older copy");
    Settle(L"the last copy");
    const std::wstring kept = L"older copy\r\nthe last copy\r\n";
    ASSERT_EQ(History(), kept);
    ASSERT_EQ(app->Close(), 0u);
    Restart();
    ASSERT_TRUE(WaitFor([&] { return View() == L"the last copy"; }));
    app->Sync();
    EXPECT_EQ(History(), kept);
    app->Terminate();  // ended abruptly, the same
    Restart();
    ASSERT_TRUE(WaitFor([&] { return View() == L"the last copy"; }));
    app->Sync();
    EXPECT_EQ(History(), kept);

    writer.PutText(L"the last copy");
    EXPECT_TRUE(WaitFor([&] { return History() == kept + L"the last copy\r\n"; })) << windriver::Utf8(History());
}

TEST_F(KeepingE2E, SwitchingOffAsksAndOnlyYesDeletesTheFile) {
    Settle(L"before keeping");
    app->SystemCommand(kKeepItem);
    ASSERT_TRUE(KeptFileShowsHistory());  // written at once

    app->SystemCommand(kKeepItem, false);
    Answer(IDNO);
    Settle(L"still kept");
    EXPECT_TRUE(KeptFileShowsHistory());

    app->SystemCommand(kKeepItem, false);
    Answer(IDYES);
    EXPECT_EQ(ReadBytes(Kept()), "(missing)");
    Settle(L"not kept");
    ASSERT_EQ(app->Close(), 0u);
    EXPECT_EQ(ReadBytes(Kept()), "(missing)");
    // Nothing on the clipboard to record at start: the history is what was kept.
    writer.Empty();
    Restart();
    EXPECT_EQ(History(), L"");
}

TEST_F(KeepingE2E, StayOnTopSetsTheStyleAndSurvivesARestart) {
    EXPECT_FALSE(OnTop());
    app->SystemCommand(kOnTopItem);
    EXPECT_TRUE(OnTop());
    ASSERT_EQ(app->Close(), 0u);
    Restart();
    EXPECT_TRUE(OnTop());
    app->SystemCommand(kOnTopItem);
    EXPECT_FALSE(OnTop());
    ASSERT_EQ(app->Close(), 0u);
    Restart();
    EXPECT_FALSE(OnTop());
}

// The history box cannot hold a NUL: shown cut at it, the kept file would be
// replaced by the shorter text at the next change.
TEST_F(KeepingE2E, AKeptFileHoldingANulIsReportedAndNeverReplaced) {
    const std::string kept = std::string("before\0after\r\n", 14) + "last\r\n";
    MorunamiProcess::Options options;
    options.waitVisible = false;
    options.prepare = [&](const std::wstring& folder) {
        WriteBytes(folder + L"\\Morunami.ini", "KeepHistory=1\r\n");
        WriteBytes(folder + L"\\Morunami.history.txt", kept);
    };
    MorunamiProcess nul(options);
    HWND box = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (box = nul.FindMessageBox()) != nullptr; }, 20000)) << "no report";
    EXPECT_NE(MorunamiProcess::MessageBoxText(box).find(L"NUL"), std::wstring::npos)
        << windriver::Utf8(MorunamiProcess::MessageBoxText(box));
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitFor([&] { return nul.FindMain() && IsWindowVisible(nul.Main()); }, 20000));
    nul.Sync();

    writer.PutText(L"a copy after the report");
    ASSERT_TRUE(WaitFor([&] { return nul.Text(kIdMemRireki).ends_with(L"a copy after the report\r\n"); }));
    // The exit writes what is unwritten: a history this run may replace would be written now.
    EXPECT_EQ(nul.Close(), 0u);
    EXPECT_EQ(ReadBytes(nul.Folder() + L"\\Morunami.history.txt"), kept);
}

// Ends the program abruptly at random moments while its kept history grows:
// each time the file reads back as exactly one of the histories it held.
// A suite of its own: the test command runs it apart from the others.
class KeepingAbruptEndE2E : public KeepingE2E {};

TEST_F(KeepingAbruptEndE2E, EveryAbruptEndLeavesOneWholeHistory) {
    ASSERT_EQ(app->Close(), 0u);
    const std::wstring folder = app->Folder();
    WriteBytes(folder + L"\\Morunami.ini", "KeepHistory=1\r\n");
    // Large enough that a write takes a while: some ends fall inside one.
    const std::string seed = Encode(CP_UTF8, LinesOfText(1'000'000) + L"\r\n");
    WriteBytes(Kept(), seed);

    std::mt19937 random(20261217);
    constexpr int kRuns = 200;
    int endsAfterAWrite = 0, endsInsideAWrite = 0;
    for (int run = 0; run < kRuns; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        std::string before = ReadBytes(Kept());
        if (before.size() > 4'000'000) WriteBytes(Kept(), before = seed);
        if (!TemporaryFiles().empty()) ++endsInsideAWrite;
        writer.Empty();
        Restart();
        // A copy of a whole history, left by the end inside a write, is gone
        // once the next run keeps; nothing of its own is written yet.
        EXPECT_EQ(TemporaryFiles(), std::vector<std::wstring>{});

        // Copies one after another until the end comes.
        const int endAfterMs = std::uniform_int_distribution<int>(0, 2000)(random);
        std::atomic<bool> ended = false;
        std::thread ender([&] {
            Sleep(static_cast<DWORD>(endAfterMs));  // the random moment itself, not a wait for something
            app->Terminate();
            ended = true;
        });
        // What the copies add to the history, and where each one ends.
        std::string added;
        std::vector<size_t> ends = {0};
        for (int copy = 0; !ended; ++copy) {
            const std::wstring text = L"run " + std::to_wstring(run) + L" copy " + std::to_wstring(copy) +
                                      L" " + std::wstring(static_cast<size_t>(copy % 7) * 300, L'あ');
            writer.PutText(text);
            added += Encode(CP_UTF8, text + L"\r\n");
            ends.push_back(added.size());
            // Until it is recorded, or the end came first.
            WaitFor([&] { return ended || View() == text; }, 3000);
        }
        ender.join();

        const std::string after = ReadBytes(Kept());
        const bool whole = after.size() >= before.size() && after.compare(0, before.size(), before) == 0 &&
                           std::find(ends.begin(), ends.end(), after.size() - before.size()) != ends.end() &&
                           after.compare(before.size(), std::string::npos, added, 0, after.size() - before.size()) == 0;
        ASSERT_TRUE(whole) << "the file is none of the histories: " << after.size() << " bytes, "
                           << before.size() << " before";
        if (after.size() > before.size()) ++endsAfterAWrite;
    }
    std::printf("%d of %d abrupt ends came after a write of the run, %d inside one\n", endsAfterAWrite, kRuns,
                endsInsideAWrite);
    writer.Empty();
    Restart();
    EXPECT_EQ(TemporaryFiles(), std::vector<std::wstring>{});
}

}  // namespace
