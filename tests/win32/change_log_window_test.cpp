// The change log's window against the real list view: rows arrive in
// batches, the newest stays in view while the user follows, and rows the
// ring drops take the selection and the view along with the rows they were on.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "app/win32/ChangeLogWindow.h"
#include "platform/win32/Win32Clipboard.h"
#include "platform/win32/Win32FileSystem.h"
#include "ui/ControlIds.h"

namespace {

// Answers the window's messages (its batch timer among them) until the
// condition holds or the time passes.
bool PumpUntil(const std::function<bool()>& condition, int timeoutMs = 2000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        Sleep(5);
    }
    return true;
}

class ChangeLogWindowTest : public testing::Test {
protected:
    ~ChangeLogWindowTest() override {
        if (window.Handle()) DestroyWindow(window.Handle());
    }
    void Add(int rows) {
        for (int i = 0; i < rows; ++i) {
            ChangeRow row;
            row.sequence = static_cast<std::uint32_t>(next);
            const std::string number = std::to_string(next);
            row.content = u"row " + std::u16string(number.begin(), number.end());
            ++next;
            log.Add(std::move(row));
            window.RowsAdded();
        }
    }
    HWND List() const { return GetDlgItem(window.Handle(), kIdChangeLogList); }
    int Count() const { return ListView_GetItemCount(List()); }
    int Top() const { return ListView_GetTopIndex(List()); }
    bool NewestInView() const { return Top() + ListView_GetCountPerPage(List()) >= Count(); }
    std::wstring Content(int row) const {
        wchar_t text[64] = {};
        ListView_GetItemText(List(), row, static_cast<int>(ChangeColumn::Content), text, 64);
        return text;
    }
    std::vector<int> Selected() const {
        std::vector<int> rows;
        for (int at = ListView_GetNextItem(List(), -1, LVNI_SELECTED); at >= 0;
             at = ListView_GetNextItem(List(), at, LVNI_SELECTED))
            rows.push_back(at);
        return rows;
    }

    Win32Application app;
    Win32Clipboard clipboard;
    ClipboardAccess access{clipboard};
    Win32FileSystem files;
    ChangeLog log;
    ChangeLogWindow window{app, access, files};
    int next = 0;
};

TEST_F(ChangeLogWindowTest, RowsComeInBatchesAndTheNewestStaysInViewWhileTheUserFollows) {
    window.ShowLog(log);
    ASSERT_TRUE(window.Handle());
    EXPECT_EQ(Count(), 0);
    Add(300);
    // Not one list update per row: the batch comes with the window's next turn.
    EXPECT_EQ(Count(), 0);
    ASSERT_TRUE(PumpUntil([&] { return Count() == 300; })) << Count();
    EXPECT_TRUE(NewestInView()) << "top " << Top();
    EXPECT_EQ(Content(299), L"row 299");

    // Scrolled away from the end, the view stays where the user put it.
    ListView_EnsureVisible(List(), 0, FALSE);
    ASSERT_EQ(Top(), 0);
    Add(20);
    ASSERT_TRUE(PumpUntil([&] { return Count() == 320; }));
    EXPECT_EQ(Top(), 0);
}

TEST_F(ChangeLogWindowTest, RowsTheRingDropsTakeTheSelectionAndTheViewAlong) {
    window.ShowLog(log);
    Add(static_cast<int>(ChangeLog::kMaxRows));
    ASSERT_TRUE(PumpUntil([&] { return Count() == static_cast<int>(ChangeLog::kMaxRows); }));
    // The user looks at rows around 600 and selects two of them.
    ListView_EnsureVisible(List(), 0, FALSE);
    ListView_EnsureVisible(List(), 600, FALSE);
    const int top = Top();
    ASSERT_GT(top, 100);
    ListView_SetItemState(List(), 600, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    ListView_SetItemState(List(), 601, LVIS_SELECTED, LVIS_SELECTED);
    ASSERT_EQ(Content(600), L"row 600");

    Add(10);  // the ring drops the ten oldest
    // The cells come from the log at once; the list's own state with its batch.
    EXPECT_EQ(Content(590), L"row 600");
    EXPECT_TRUE(PumpUntil([&] { return Selected() == std::vector<int>{590, 591}; }))
        << "the selection stayed on the row numbers, not the rows: " << ::testing::PrintToString(Selected());
    EXPECT_EQ(Count(), static_cast<int>(ChangeLog::kMaxRows));
    EXPECT_EQ(ListView_GetNextItem(List(), -1, LVNI_FOCUSED), 590);
    EXPECT_EQ(Top(), top - 10) << "the rows in view moved under the user";
    EXPECT_EQ(Content(ListView_GetItemCount(List()) - 1), L"row 10009");

    // Rows the ring drops while selected leave no selection behind.
    ListView_SetItemState(List(), -1, 0, LVIS_SELECTED);
    ListView_SetItemState(List(), 3, LVIS_SELECTED, LVIS_SELECTED);
    Add(5);
    EXPECT_EQ(Content(0), L"row 15");
    EXPECT_TRUE(PumpUntil([&] { return Selected().empty(); })) << ::testing::PrintToString(Selected());
}

TEST_F(ChangeLogWindowTest, AClosedWindowCatchesUpWhenItOpensAndLetsGoOfAGoneLog) {
    window.ShowLog(log);
    Add(3);
    ASSERT_TRUE(PumpUntil([&] { return Count() == 3; }));
    PostMessageW(window.Handle(), WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(PumpUntil([&] { return !IsWindowVisible(window.Handle()); }));
    Add(40);
    // Turns of the window well past a batch's delay: nothing to show while closed.
    EXPECT_FALSE(PumpUntil([&] { return Count() != 3; }, 400));
    EXPECT_EQ(Count(), 3);
    window.ShowLog(log);
    EXPECT_EQ(Count(), 43);
    EXPECT_TRUE(NewestInView());

    window.LogGone();
    EXPECT_EQ(Count(), 0);
    window.RowsAdded();
    EXPECT_FALSE(PumpUntil([&] { return Count() != 0; }, 400));
}

}  // namespace
