// The clipboard spine of the real program, driven from another process.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/e2e/AppFixture.h"
#include "tests/e2e/Driver.h"
#include "tests/e2e/HistoryMemo.h"
#include "tests/e2e/WindowDriver.h"
#include "ui/ControlIds.h"
#include "ui/UFrmMain.h"

namespace {

bool Contains(const std::vector<std::wstring>& items, const std::wstring& s) {
    return std::find(items.begin(), items.end(), s) != items.end();
}

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class ClipboardE2E : public MorunamiE2E {};

TEST_F(ClipboardE2E, TextFromAnotherProcessIsShownListedAndRecordedOnce) {
    UINT custom = RegisterClipboardFormatW(L"Morunami E2E Format");
    writer.PutText(L"abc 日本語", {{custom, {1, 2, 3}}});
    ASSERT_TRUE(WaitFor([&] { return View() == L"abc 日本語"; }));
    auto formats = app->ListItems(kIdLstClipMode);
    EXPECT_TRUE(Contains(formats, L"CF_UNICODETEXT")) << testing::PrintToString(formats);
    EXPECT_TRUE(Contains(formats, L"Morunami E2E Format")) << testing::PrintToString(formats);
    Settle();
    // The marker that Settle leaves comes directly after the text, which shows that the text was
    // recorded once.
    EXPECT_EQ(History(), L"abc 日本語\r\n(marker)\r\n");
}

// Thousands of formats once took seconds each thousand to list, the window
// frozen and the clipboard held meanwhile: now within the usual wait.
TEST_F(ClipboardE2E, ThousandsOfRegisteredFormatsAreListedWhole) {
    const std::wstring prefix = L"Morunami E2E many ";
    std::vector<ClipboardWriter::Item> more;
    for (int i = 0; i < 3000; ++i)
        more.push_back({RegisterClipboardFormatW((prefix + std::to_wstring(i)).c_str()), {}});
    writer.PutText(L"many formats", more);
    ASSERT_TRUE(WaitFor([&] { return View() == L"many formats"; }));
    const auto formats = app->ListItems(kIdLstClipMode);
    std::vector<std::wstring> registered;
    for (const auto& name : formats)
        if (name.starts_with(prefix)) registered.push_back(name);
    // The count shows that no name was dropped, the first and last that they are listed in the
    // order they were put.
    ASSERT_EQ(registered.size(), 3000u);
    EXPECT_EQ(registered.front(), prefix + L"0");
    EXPECT_EQ(registered.back(), prefix + L"2999");
    EXPECT_TRUE(Contains(formats, L"CF_UNICODETEXT"));
    Settle();
    EXPECT_EQ(History(), L"many formats\r\n(marker)\r\n");
}

TEST_F(ClipboardE2E, PictureOnlyIsListedAndNotRecorded) {
    writer.Put({ClipboardWriter::DibItem()});
    // The view stays empty for a picture, so the list is the sign that the snapshot has taken
    // place.
    ASSERT_TRUE(WaitFor([&] { return Contains(app->ListItems(kIdLstClipMode), L"CF_DIB"); }));
    EXPECT_EQ(View(), L"");
    Settle();
    EXPECT_EQ(History(), L"(marker)\r\n");
}

TEST_F(ClipboardE2E, ClearEmptiesTheClipboardAndTheView) {
    writer.PutText(L"something");
    ASSERT_TRUE(WaitFor([&] { return View() == L"something"; }));
    app->Command(cmdClear);
    ASSERT_TRUE(WaitFor([&] { return View().empty() && app->ListItems(kIdLstClipMode).empty(); }));
    // Asks the system's clipboard itself, as an empty view alone would not prove that it was
    // cleared.
    EXPECT_TRUE(ClipboardWriter::Formats().empty());
    EXPECT_EQ(History(), L"something\r\n");
}

// Quick for the program however slow the writer is: all three notices wait
// in its queue, the first arms the timer and the others find it armed.
TEST_F(ClipboardE2E, ThreeQuickChangesRecordOnce) {
    {
        MorunamiProcess::Paused paused(app->Main());
        writer.PutText(L"one");
        writer.PutText(L"two");
        writer.PutText(L"three");
    }
    ASSERT_TRUE(WaitFor([&] { return View() == L"three"; }));
    Settle();
    EXPECT_EQ(History(), L"three\r\n(marker)\r\n");
}

TEST_F(ClipboardE2E, RecordingOffShowsButDoesNotRecord) {
    app->Command(cmdTextRec);
    writer.PutText(L"unrecorded");
    ASSERT_TRUE(WaitFor([&] { return View() == L"unrecorded"; }));
    // The command is a toggle. It is sent again only once the text is in view, so that the
    // snapshot ran with recording off, and before Settle, whose marker has to be recorded.
    app->Command(cmdTextRec);
    Settle();
    EXPECT_EQ(History(), L"(marker)\r\n");
}

TEST_F(ClipboardE2E, HistoryCopyIsNotRecordedAgain) {
    app->SetText(kIdMemRireki, L"h1\r\nh2\r\n");
    app->Command(cmdCopy);
    ASSERT_TRUE(WaitFor([&] { return ClipboardWriter::ReadText() == L"h1\r\nh2\r\n"; }));
    // The clipboard holds the copy before the program has reacted to it; the view shows that it
    // has, and only then can the history prove anything.
    ASSERT_TRUE(WaitFor([&] { return View() == L"h1\r\nh2\r\n"; }));
    Settle();
    EXPECT_EQ(History(), L"h1\r\nh2\r\n(marker)\r\n");
}

// A piece of the history copied or cut with its keys, and the clipboard view
// copied, are the program's own writes: on the clipboard and in the view,
// never recorded at the history's end again (the text boxes' own copies were
// taken for another program's).
TEST_F(ClipboardE2E, CopiesFromTheTextBoxesAreNotRecordedAgain) {
    // The focus first: a click into a box moves its selection.
    const auto focus = [&](int id) {
        ASSERT_TRUE(windriver::BringToFront(app->Main()));
        if (windriver::FocusOf(app->Main()) != app->Control(id)) {
            ASSERT_TRUE(windriver::ClickToFocus(app->Control(id)));
        }
    };
    app->SetText(kIdMemRireki, L"h1\r\nh2\r\nh3\r\n");
    focus(kIdMemRireki);
    SelectInHistory(*app, 4, 8);
    windriver::Chord({VK_CONTROL, 'C'});
    ASSERT_TRUE(WaitFor([&] { return View() == L"h2\r\n"; })) << "Ctrl+C in the history";
    SelectInHistory(*app, 0, 4);
    windriver::Chord({VK_CONTROL, 'X'});
    ASSERT_TRUE(WaitFor([&] { return View() == L"h1\r\n"; })) << "Ctrl+X in the history";
    EXPECT_EQ(ClipboardWriter::ReadText(), L"h1\r\n");
    Settle();
    EXPECT_EQ(History(), L"h2\r\nh3\r\n(marker)\r\n");

    focus(kIdMemClipText);
    windriver::Chord({VK_CONTROL, 'A'});
    const DWORD before = GetClipboardSequenceNumber();
    windriver::Chord({VK_CONTROL, 'C'});
    ASSERT_TRUE(WaitFor([&] { return GetClipboardSequenceNumber() != before; })) << "Ctrl+C in the view";
    EXPECT_TRUE(WaitFor([&] { return ClipboardWriter::ReadText() == L"(marker)"; }));
    Settle(L"(second marker)");
    EXPECT_EQ(History(), L"h2\r\nh3\r\n(marker)\r\n(second marker)\r\n");
    EXPECT_EQ(app->FindMessageBox(), nullptr);
}

TEST_F(ClipboardE2E, PlainTextConversionLeavesOnlyTextAndDoesNotLoop) {
    UINT html = RegisterClipboardFormatW(L"HTML Format");
    app->Command(cmdPlanText);
    writer.PutText(L"formatted", {{html, {'<', 'b', '>', 0}}});
    // Both conditions are needed: the HTML format must be gone and the text must still be there.
    ASSERT_TRUE(WaitFor([&] {
        auto f = ClipboardWriter::Formats();
        return std::find(f.begin(), f.end(), html) == f.end() && ClipboardWriter::ReadText() == L"formatted";
    })) << "the clipboard was not converted";
    Settle();
    // The program's write-back is a clipboard change too; had it been recorded, the text would
    // stand here twice.
    EXPECT_EQ(History(), L"formatted\r\n(marker)\r\n");
}

TEST_F(ClipboardE2E, HeldOpenDuringListingReportsTheClipboardError) {
    writer.PutText(L"held", {ClipboardWriter::DibItem()});
    writer.Hold();
    HWND box = nullptr;
    bool shown = WaitFor([&] { return (box = app->FindMessageBox()) != nullptr; }, 10000);
    // Released before the assertion, so that a failure does not leave the clipboard held.
    writer.Release();
    ASSERT_TRUE(shown) << "no message box";
    std::wstring text = MorunamiProcess::MessageBoxText(box);
    // rfind from position 0 tests only the beginning. The next line compares the last 7
    // characters, with the size checked first so that the subtraction cannot wrap; what stands
    // between is left open.
    EXPECT_EQ(text.rfind(L"クリップボード ", 0), 0u) << text.size();
    EXPECT_TRUE(text.size() > 7 && text.compare(text.size() - 7, 7, L"を開けません.") == 0);
    // Posted, not sent, so the test does not wait inside the box's own handling.
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitFor([&] { return app->FindMessageBox() == nullptr; }));
    EXPECT_EQ(View(), L"");
}

TEST_F(ClipboardE2E, OwnWritesAreNotRecordedWhenTheirNoticeComesLate) {
    // Ahead of Morunami in the chain, it passes notices on slowly, so the
    // notice of Morunami's own write arrives after its snapshot has ended.
    windriver::ChainViewer slow(300);
    app->Command(cmdPlanText);
    writer.PutText(L"converted", {ClipboardWriter::DibItem()});
    ASSERT_TRUE(WaitFor([&] { return View() == L"converted"; }, 10000));
    // The second notice is the one of Morunami's own write-back; it reaches
    // Morunami long after that snapshot ended. Nothing may follow from it
    // (a repeat would show within a snapshot interval of 50 ms).
    ASSERT_TRUE(WaitFor([&] { return slow.Forwarded() >= 2; }, 10000));
    // This wait is meant to run out: a pass takes the full second, and any change to the history
    // ends it early as a failure.
    EXPECT_FALSE(WaitFor([&] { return History() != L"converted\r\n"; }, 1000)) << "recorded again";
    Settle(L"m1");
    Settle(L"m2");
    EXPECT_EQ(History(), L"converted\r\nm1\r\nm2\r\n");

    const std::wstring history = History();
    // The viewer never forwards more than it has received, so a count above this one means that a
    // notice which came after the copy command has been passed on.
    int before = slow.Notices();
    app->Command(cmdCopy);
    ASSERT_TRUE(WaitFor([&] { return slow.Forwarded() > before; }, 10000));
    ASSERT_TRUE(WaitFor([&] { return View() == history; }, 10000));
    EXPECT_FALSE(WaitFor([&] { return History() != history; }, 1000)) << "the copy was recorded";
    Settle(L"m3");
    EXPECT_EQ(History(), history + L"m3\r\n");
}

TEST_F(ClipboardE2E, ClosingLeavesTheChainAndExitsZero) {
    // Created after the program has started, so it sits ahead of it in the chain and has to be
    // relinked when the program leaves.
    windriver::ChainViewer viewerAhead;
    EXPECT_EQ(app->Close(), 0u);
    app.reset();
    // Counted after the program has exited, so the wait needs a further notice: the one for the
    // text written next.
    int before = viewerAhead.Notices();
    writer.PutText(L"after close");
    EXPECT_TRUE(WaitFor([&] { return viewerAhead.Notices() > before; }));
}

}  // namespace
