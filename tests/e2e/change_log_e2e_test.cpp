// The change log from outside: another program copies, empties or holds the
// clipboard open, and the log's rows name it as the user reads them (the list
// view's cells read across processes); the saved file's bytes; the window's
// keys, menu and place.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "clipboard/ChangeLog.h"
#include "tests/e2e/AppFixture.h"
#include "tests/e2e/Files.h"
#include "tests/e2e/WindowDriver.h"
#include "ui/ActionRows.h"

using namespace windriver;

namespace {

bool Contains(const std::wstring& text, const std::wstring& part) { return text.find(part) != std::wstring::npos; }
std::wstring Wide(std::u16string_view text) { return std::wstring(text.begin(), text.end()); }
int Col(ChangeColumn column) { return static_cast<int>(column); }

// How a row names a program by its file name and process id.
std::wstring Named(const std::wstring& exe, DWORD processId) {
    return exe + L"（プロセス ID " + std::to_wstring(processId) + L"）";
}
std::wstring Formatted(std::u16string_view pattern, const std::wstring& value) {
    std::wstring text = Wide(pattern);
    text.replace(text.find(L"%s"), 2, value);
    return text;
}

// The tests' helper program (tests/e2e/helper), started beside the driver;
// ended at the end of the test if it has not ended by itself.
class Helper {
public:
    static constexpr wchar_t kExe[] = L"morunami_clipboard_helper.exe";

    explicit Helper(const std::vector<std::wstring>& args) {
        static int serial = 0;
        const std::wstring event = L"MorunamiE2EHelper" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                                   std::to_wstring(++serial);
        signal_ = CreateEventW(nullptr, FALSE, FALSE, event.c_str());
        go_ = CreateEventW(nullptr, FALSE, FALSE, (event + L"-go").c_str());
        std::wstring command = L"\"" + Path() + L"\"";
        for (const std::wstring& arg : args) command += L" \"" + arg + L"\"";
        SetEnvironmentVariableW(L"MORUNAMI_HELPER_READY", event.c_str());
        STARTUPINFOW si{};
        si.cb = sizeof si;
        started_ = CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi_);
        SetEnvironmentVariableW(L"MORUNAMI_HELPER_READY", nullptr);
    }
    ~Helper() {
        if (started_) {
            PostThreadMessageW(pi_.dwThreadId, WM_QUIT, 0, 0);
            if (WaitForSingleObject(pi_.hProcess, 5000) != WAIT_OBJECT_0) TerminateProcess(pi_.hProcess, 1);
            CloseHandle(pi_.hThread);
            CloseHandle(pi_.hProcess);
        }
        CloseHandle(signal_);
        CloseHandle(go_);
    }
    Helper(const Helper&) = delete;
    Helper& operator=(const Helper&) = delete;

    bool Started() const { return started_ != FALSE; }
    DWORD Id() const { return pi_.dwProcessId; }
    // The helper says it did its part (each part once). The driver's windows
    // answer meanwhile: under Wine another program's open of the clipboard
    // waits for its owner's window (the driver's writer) to answer.
    bool Signalled(int timeoutMs = 10000) const {
        return WaitFor([&] { return WaitForSingleObject(signal_, 0) == WAIT_OBJECT_0; }, timeoutMs);
    }
    void Go() const { SetEvent(go_); }
    // Beside the driver's own exe.
    static std::wstring Path() {
        wchar_t own[MAX_PATH] = {};
        GetModuleFileNameW(nullptr, own, MAX_PATH);
        std::wstring path = own;
        return path.substr(0, path.find_last_of(L"\\/") + 1) + kExe;
    }

private:
    HANDLE signal_ = nullptr, go_ = nullptr;
    PROCESS_INFORMATION pi_{};
    BOOL started_ = FALSE;
};

class ChangeLogE2E : public MorunamiE2E {
protected:
    void TearDown() override {
        // A Save As dialog or a message box left open would keep the program from closing.
        if (app && log)
            if (HWND dialog = FindWindowOf(app->ProcessId(), L"#32770", log)) PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        if (app)
            if (HWND box = app->FindMessageBox()) PostMessageW(box, WM_COMMAND, IDOK, 0);
        MorunamiE2E::TearDown();
    }

    // Ctrl+L in the main window, as a hand presses it.
    void OpenWithKeys() {
        ASSERT_TRUE(BringToFront(app->Main()));
        Chord({VK_CONTROL, 'L'});
        WaitForLog();
    }
    void OpenFromSystemMenu() {
        app->SystemCommand(SystemMenuId(cmdChangeLog));
        WaitForLog();
    }
    void WaitForLog() {
        ASSERT_TRUE(WaitFor([&] { return (log = FindWindowOf(app->ProcessId(), kChangeLogWindowClass, app->Main())); },
                            10000))
            << "no change log owned by the main window";
    }
    HWND List() const { return GetDlgItem(log, kIdChangeLogList); }
    std::vector<std::vector<std::wstring>> Rows() const {
        std::vector<std::vector<std::wstring>> rows;
        const int count = ListViewCount(List());
        for (int i = 0; i < count; ++i) rows.push_back(ListViewRow(List(), i));
        return rows;
    }
    // Waits for a row the test recognises; the newest such row.
    bool WaitForRow(const std::function<bool(const std::vector<std::wstring>&)>& wanted,
                    std::vector<std::wstring>& found, int timeoutMs = 10000) const {
        return WaitFor(
            [&] {
                const auto rows = Rows();
                for (auto it = rows.rbegin(); it != rows.rend(); ++it)
                    if (it->size() == std::size(kChangeColumns) && wanted(*it)) {
                        found = *it;
                        return true;
                    }
                return false;
            },
            timeoutMs);
    }
    static std::string Joined(const std::vector<std::wstring>& row) {
        std::wstring line;
        for (const std::wstring& cell : row) line += cell + L" | ";
        return Utf8(line);
    }
    void Press(int id) const { PostMessageW(log, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(log, id))); }
    // Saves through the log's button and the Save As dialog, as a user does
    // (answering Yes when asked to replace the file).
    std::string SaveTo(const std::wstring& path, bool confirmReplace = false) {
        Press(kIdChangeLogSave);
        HWND dialog = nullptr;
        if (!WaitFor([&] { return (dialog = FindWindowOf(app->ProcessId(), L"#32770", log)); }, 10000)) return "(no dialog)";
        HWND nameBox = nullptr;
        if (!WaitFor([&] {
                for (int id : {0x47C /* cmb13 */, 0x480 /* edt1 */})
                    if (HWND box = GetDlgItem(dialog, id); box && IsWindowVisible(box)) nameBox = box;
                return nameBox != nullptr;
            }))
            return "(no name box)";
        suggestedName = WindowText(nameBox);
        SendMessageW(nameBox, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        if (confirmReplace) {
            HWND prompt = nullptr;
            if (!WaitFor([&] { return (prompt = FindWindowOf(app->ProcessId(), L"#32770", dialog)) != nullptr; }))
                return "(no replace prompt)";
            PostMessageW(prompt, WM_COMMAND, IDYES, 0);
        }
        if (!WaitFor([&] { return !IsWindow(dialog); }, 20000)) return "(the dialog stayed open)";
        app->Sync();
        return ReadBytes(path);
    }

    HWND log = nullptr;
    std::wstring suggestedName;
};

std::vector<std::string> Lines(const std::string& bytes) {
    std::vector<std::string> lines;
    size_t at = 0;
    for (size_t end; (end = bytes.find("\r\n", at)) != std::string::npos; at = end + 2)
        lines.push_back(bytes.substr(at, end - at));
    if (at < bytes.size()) lines.push_back(bytes.substr(at) + "(no line end)");
    return lines;
}

std::string HeaderLine() {
    std::wstring header;
    for (ChangeColumn column : kChangeColumns) header += (header.empty() ? L"" : L"\t") + Wide(ChangeColumnCaption(column));
    return Utf8(header);
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// A copy by another program: the row names its exe and process id, never
// the driver in the foreground; the file holds every row, one line each,
// with the owner's full path and the tab of the text escaped.
TEST_F(ChangeLogE2E, ACopyByAnotherProgramNamesItsExeAndProcessAndTheSavedFileHoldsEveryRowOnALine) {
    ASSERT_NO_FATAL_FAILURE(OpenWithKeys());
    EXPECT_EQ(WindowText(log), L"クリップボードの変更記録");
    // Not on the taskbar: owned, without an app-window style; a virtual report list.
    EXPECT_EQ(GetWindow(log, GW_OWNER), app->Main());
    EXPECT_FALSE(GetWindowLongPtrW(log, GWL_EXSTYLE) & WS_EX_APPWINDOW);
    EXPECT_EQ(ClassOf(List()), WC_LISTVIEWW);
    const LONG_PTR style = GetWindowLongPtrW(List(), GWL_STYLE);
    EXPECT_EQ(style & (LVS_TYPEMASK | LVS_OWNERDATA), LVS_REPORT | LVS_OWNERDATA);
    std::vector<std::wstring> captions;
    for (ChangeColumn column : kChangeColumns) captions.push_back(Wide(ChangeColumnCaption(column)));
    EXPECT_EQ(ListViewCaptions(List()), captions);

    ASSERT_TRUE(BringToFront(app->Main()));  // the foreground is never the one named
    Helper helper({L"copy", L"from the helper\tafter a tab"});
    ASSERT_TRUE(helper.Started()) << Utf8(Helper::Path());
    ASSERT_TRUE(helper.Signalled()) << "the helper did not copy";
    std::vector<std::wstring> row;
    ASSERT_TRUE(WaitForRow([](const auto& r) { return Contains(r[Col(ChangeColumn::Content)], L"from the helper"); }, row));
    EXPECT_EQ(row[Col(ChangeColumn::Owner)], Named(Helper::kExe, helper.Id())) << Joined(row);
    EXPECT_EQ(row[Col(ChangeColumn::Content)], L"from the helper\u2409after a tab") << Joined(row);
    EXPECT_TRUE(Contains(row[Col(ChangeColumn::Formats)], L"CF_UNICODETEXT")) << Joined(row);
    EXPECT_EQ(row[Col(ChangeColumn::Remarks)], L"") << Joined(row);

    const std::wstring path = app->Folder() + L"\\log.txt";
    const std::string saved = SaveTo(path);
    EXPECT_TRUE(Contains(suggestedName, L"クリップボードの変更記録")) << Utf8(suggestedName);
    const std::vector<std::string> lines = Lines(saved);
    ASSERT_FALSE(lines.empty()) << saved;
    EXPECT_EQ(lines[0], HeaderLine());
    EXPECT_EQ(static_cast<int>(lines.size()), ListViewCount(List()) + 1) << saved;
    for (const std::string& line : lines)
        EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), static_cast<long>(std::size(kChangeColumns)) - 1) << line;
    const auto helperLine = std::find_if(lines.begin(), lines.end(),
                                         [](const std::string& l) { return l.find("from the helper") != std::string::npos; });
    ASSERT_NE(helperLine, lines.end()) << saved;
    EXPECT_NE(helperLine->find("\tfrom the helper\\tafter a tab\t"), std::string::npos) << *helperLine;
    // The owner by its full path, as the system names the helper's image.
    // The owner by its full path, its backslashes escaped as every cell's are.
    std::string fullPath = Utf8(Named(Helper::Path(), helper.Id()));
    for (size_t at = 0; (at = fullPath.find('\\', at)) != std::string::npos; at += 2) fullPath.insert(at, 1, '\\');
    EXPECT_NE(Lower(*helperLine).find(Lower(fullPath)), std::string::npos) << *helperLine << " lacks " << fullPath;
}

// A program that empties the clipboard is named as the one that emptied it.
TEST_F(ChangeLogE2E, AnEmptyingSaysWhichProgramEmptiedTheClipboard) {
    writer.PutText(L"before the emptying");
    ASSERT_NO_FATAL_FAILURE(OpenFromSystemMenu());
    std::vector<std::wstring> row;
    ASSERT_TRUE(WaitForRow([](const auto& r) { return r[Col(ChangeColumn::Content)] == L"before the emptying"; }, row));
    EXPECT_TRUE(Contains(row[Col(ChangeColumn::Owner)], Named(L"morunami_e2e.exe", GetCurrentProcessId())))
        << Joined(row);

    Helper helper({L"empty"});
    ASSERT_TRUE(helper.Started());
    ASSERT_TRUE(helper.Signalled()) << "the helper did not empty the clipboard";
    const std::wstring emptied = Formatted(kChangeEmptiedBy, Named(Helper::kExe, helper.Id()));
    ASSERT_TRUE(WaitForRow([&](const auto& r) { return r[Col(ChangeColumn::Remarks)] == emptied; }, row))
        << "no row says " << Utf8(emptied);
    EXPECT_TRUE(Contains(row[Col(ChangeColumn::Formats)], L"0")) << Joined(row);
    EXPECT_EQ(row[Col(ChangeColumn::Content)], L"") << Joined(row);
}

// A program holds the clipboard open while another copies: Morunami's read
// is refused, reported as before, and the row names the holder.
TEST_F(ChangeLogE2E, AProgramHoldingTheClipboardOpenDuringACopyIsNamedAsTheHolder) {
    ASSERT_NO_FATAL_FAILURE(OpenWithKeys());
    Helper holder({L"hold", L"2000"});
    ASSERT_TRUE(holder.Started());
    ASSERT_TRUE(holder.Signalled()) << "the helper never waited";
    writer.PutText(L"a copy while another holds the clipboard");
    holder.Go();
    ASSERT_TRUE(holder.Signalled()) << "the helper never held the clipboard";
    const std::wstring refused = Formatted(kChangeRefusedBy, Named(Helper::kExe, holder.Id()));
    std::vector<std::wstring> row;
    ASSERT_TRUE(WaitForRow([&](const auto& r) { return r[Col(ChangeColumn::Remarks)] == refused; }, row))
        << "no row says " << Utf8(refused) << "; the rows: " << [&] {
               std::string all;
               for (const auto& r : Rows()) all += "\n  " + Joined(r);
               return all;
           }();
    // The copy's owner is the one who wrote, named at its notice.
    EXPECT_TRUE(Contains(row[Col(ChangeColumn::Owner)], Named(L"morunami_e2e.exe", GetCurrentProcessId())))
        << Joined(row);
    // The refusal's report stays as it was.
    HWND box = nullptr;
    EXPECT_TRUE(WaitFor([&] { return (box = app->FindMessageBox()) != nullptr; }, 10000)) << "no report";
    ASSERT_TRUE(holder.Signalled()) << "the helper never let go";
    if (box) {
        EXPECT_EQ(MorunamiProcess::MessageBoxText(box).rfind(L"クリップボード ", 0), 0u);
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        EXPECT_TRUE(WaitFor([&] { return app->FindMessageBox() == nullptr; }));
    }
    EXPECT_TRUE(Responsive());
}

// Content marked not for monitors: the row names the owner and says it is
// private, and no cell, copy or file holds any of it.
TEST_F(ChangeLogE2E, PrivateContentLeavesNoContentInTheRowTheCopyOrTheFile) {
    ASSERT_NO_FATAL_FAILURE(OpenWithKeys());
    Helper helper({L"copy", L"secret 4711 password", L"private"});
    ASSERT_TRUE(helper.Started());
    ASSERT_TRUE(helper.Signalled());
    std::vector<std::wstring> row;
    ASSERT_TRUE(WaitForRow([&](const auto& r) { return r[Col(ChangeColumn::Owner)] == Named(Helper::kExe, helper.Id()); }, row));
    EXPECT_EQ(row[Col(ChangeColumn::Content)], L"") << Joined(row);
    EXPECT_TRUE(Contains(row[Col(ChangeColumn::Remarks)], Wide(kChangePrivate))) << Joined(row);
    for (const auto& r : Rows())
        for (const std::wstring& cell : r) EXPECT_FALSE(Contains(cell, L"4711")) << Joined(r);
    EXPECT_EQ(SaveTo(app->Folder() + L"\\private.txt").find("4711"), std::string::npos);
}

// A file that cannot be replaced: the report names it and why, the old
// file and the rows stay as they were.
TEST_F(ChangeLogE2E, AFailedSaveSaysWhyAndKeepsTheOldFileAndTheRows) {
    Settle(L"a row to save");
    ASSERT_NO_FATAL_FAILURE(OpenWithKeys());
    ASSERT_TRUE(WaitFor([&] { return ListViewCount(List()) > 0; }));
    const int rows = ListViewCount(List());
    const std::wstring path = app->Folder() + L"\\old.txt";
    WriteBytes(path, "old contents");
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY);
    SaveTo(path, true);
    HWND box = nullptr;
    EXPECT_TRUE(WaitFor([&] { return (box = app->FindMessageBox()) != nullptr; })) << "no error report";
    if (box) {
        EXPECT_EQ(MorunamiProcess::MessageBoxText(box),
                  ErrorReport(L"ファイル \"" + path + L"\" を作成できません。" + SystemText(ERROR_ACCESS_DENIED)));
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        EXPECT_TRUE(WaitFor([&] { return app->FindMessageBox() == nullptr; }));
    }
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(ReadBytes(path), "old contents");
    EXPECT_EQ(ListViewCount(List()), rows);
    EXPECT_TRUE(IsWindowVisible(log));
    EXPECT_TRUE(Responsive());
}

// The keys and the menu a user reaches for: Ctrl+A, Ctrl+C (Morunami's own
// write: the history does not record it), the right button and Shift+F10,
// Tab inside the window, Escape; the system menu opens the same window again;
// クリア empties the list and the log goes on.
TEST_F(ChangeLogE2E, KeysAndTheRowsMenuCopyTheRowsAsTextAndTheHistoryRecordsNoneOfIt) {
    for (const wchar_t* text : {L"first copy", L"second copy", L"third copy"}) Settle(text);
    const std::wstring history = History();
    ASSERT_NO_FATAL_FAILURE(OpenWithKeys());
    ASSERT_TRUE(WaitFor([&] { return ListViewCount(List()) >= 3; })) << ListViewCount(List());
    ASSERT_TRUE(BringToFront(log));
    EXPECT_TRUE(WaitFor([&] { return FocusOf(log) == List(); })) << "focus on " << GetDlgCtrlID(FocusOf(log));

    Chord({VK_CONTROL, 'A'});
    ASSERT_TRUE(WaitFor([&] { return static_cast<int>(ListViewSelected(List()).size()) == ListViewCount(List()); }));
    const int rows = ListViewCount(List());
    Chord({VK_CONTROL, 'C'});
    std::wstring copied;
    ASSERT_TRUE(WaitFor([&] { return (copied = ClipboardWriter::ReadText()).rfind(L"時刻\t", 0) == 0; }))
        << Utf8(copied);
    EXPECT_EQ(std::count(copied.begin(), copied.end(), L'\n'), rows + 1) << Utf8(copied);
    EXPECT_TRUE(Contains(copied, L"\tsecond copy\t")) << Utf8(copied);

    // One row clicked, then its menu from the keyboard: コピー takes that row alone.
    // (The start's own read may have a row before the copies.)
    int secondRow = -1;
    for (int i = 0; i < rows && secondRow < 0; ++i)
        if (ListViewCell(List(), i, Col(ChangeColumn::Content)) == L"second copy") secondRow = i;
    ASSERT_GE(secondRow, 0);
    const RECT second = ListViewRowRect(List(), secondRow);
    ASSERT_TRUE(Click(ScreenPoint(List(), second.left + 20, (second.top + second.bottom) / 2)));
    ASSERT_TRUE(WaitFor([&] { return ListViewSelected(List()) == std::vector<int>{secondRow}; }));
    Chord({VK_SHIFT, VK_F10});
    ASSERT_TRUE(WaitFor([&] { return VisibleMenu(app->ProcessId()) != nullptr; })) << "no menu from Shift+F10";
    Chord({'C'});
    ASSERT_TRUE(WaitFor([&] { return Lines(Encode(CP_UTF8, ClipboardWriter::ReadText())).size() == 2; }))
        << Utf8(ClipboardWriter::ReadText());
    EXPECT_TRUE(Contains(ClipboardWriter::ReadText(), L"\tsecond copy\t")) << Utf8(ClipboardWriter::ReadText());
    // The right button opens it too; Escape closes the menu, not the window.
    ASSERT_TRUE(RightClick(ScreenPoint(List(), second.left + 20, (second.top + second.bottom) / 2)));
    ASSERT_TRUE(WaitFor([&] { return VisibleMenu(app->ProcessId()) != nullptr; })) << "no menu from the right button";
    Chord({VK_ESCAPE});
    ASSERT_TRUE(WaitFor([&] { return VisibleMenu(app->ProcessId()) == nullptr; }));
    EXPECT_TRUE(IsWindowVisible(log));

    // Tab goes round the window's own controls and never leaves it.
    for (int press = 0; press < 5; ++press) {
        const HWND before = FocusOf(log);
        Chord({VK_TAB});
        EXPECT_TRUE(WaitFor([&] { return FocusOf(log) != before; })) << "Tab " << press + 1 << " did not move";
        const HWND focus = FocusOf(log);
        EXPECT_TRUE(focus && IsChild(log, focus)) << "Tab " << press + 1 << " left the window";
    }
    // Escape closes it; the system menu brings the same window back.
    Chord({VK_ESCAPE});
    ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(log); })) << "Escape left it open";
    const HWND first = log;
    ASSERT_NO_FATAL_FAILURE(OpenFromSystemMenu());
    EXPECT_EQ(log, first) << "the same window is reused";
    // The menu key opens the rows' menu as well.
    ASSERT_TRUE(BringToFront(log));
    ASSERT_TRUE(WaitFor([&] { return FocusOf(log) == List(); }));
    Chord({VK_APPS});
    ASSERT_TRUE(WaitFor([&] { return VisibleMenu(app->ProcessId()) != nullptr; })) << "no menu from the menu key";
    Chord({VK_ESCAPE});
    ASSERT_TRUE(WaitFor([&] { return VisibleMenu(app->ProcessId()) == nullptr; }));
    // Alt+F4 closes the log alone: the program goes on, and the log opens again.
    Chord({VK_MENU, VK_F4});
    ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(log); })) << "Alt+F4 left it open";
    EXPECT_TRUE(Responsive());
    ASSERT_NO_FATAL_FAILURE(OpenWithKeys());
    EXPECT_EQ(log, first);

    // Our own copies are in the log as ours, never in the history.
    Settle(L"(after the copies)");
    EXPECT_EQ(History(), history + L"(after the copies)\r\n");
    std::vector<std::wstring> own;
    EXPECT_TRUE(WaitForRow([](const auto& r) { return Contains(r[Col(ChangeColumn::Remarks)], Wide(kChangeOwnWrite)); }, own));

    // クリア empties the list; the next change is its first row.
    Press(kIdChangeLogClear);
    ASSERT_TRUE(WaitFor([&] { return ListViewCount(List()) == 0; }));
    writer.PutText(L"after the clearing");
    std::vector<std::wstring> row;
    EXPECT_TRUE(WaitForRow([](const auto& r) { return r[Col(ChangeColumn::Content)] == L"after the clearing"; }, row));
    EXPECT_EQ(ListViewCount(List()), 1);
}

// The list shows the newest row as changes come, until the user scrolls
// away from the end: then it stays where the user put it.
TEST_F(ChangeLogE2E, TheListFollowsTheNewestRowUntilTheUserScrollsAway) {
    ASSERT_NO_FATAL_FAILURE(OpenWithKeys());
    const int perPage = ListViewRowsInView(List());
    ASSERT_GT(perPage, 0);
    for (int i = 0; i < perPage + 5; ++i) Settle(L"change " + std::to_wstring(i));
    ASSERT_TRUE(WaitFor([&] { return ListViewCount(List()) >= perPage + 5; }));
    EXPECT_TRUE(WaitFor([&] { return ListViewTop(List()) + perPage >= ListViewCount(List()); }))
        << "top " << ListViewTop(List()) << " of " << ListViewCount(List());
    // Home, as a user goes back to the first row.
    ASSERT_TRUE(BringToFront(log));
    ASSERT_TRUE(WaitFor([&] { return FocusOf(log) == List(); }));
    Chord({VK_HOME});
    ASSERT_TRUE(WaitFor([&] { return ListViewTop(List()) == 0; })) << "top " << ListViewTop(List());
    const int before = ListViewCount(List());
    for (int i = 0; i < 3; ++i) Settle(L"later " + std::to_wstring(i));
    ASSERT_TRUE(WaitFor([&] { return ListViewCount(List()) >= before + 3; }));
    EXPECT_EQ(ListViewTop(List()), 0) << "the list moved away from where the user put it";
    // End: back at the newest row, it follows again.
    Chord({VK_END});
    const int atEnd = ListViewCount(List());
    ASSERT_TRUE(WaitFor([&] { return ListViewTop(List()) + perPage >= atEnd; }));
    for (int i = 0; i < 3; ++i) Settle(L"at the end " + std::to_wstring(i));
    ASSERT_TRUE(WaitFor([&] { return ListViewCount(List()) >= atEnd + 3; }));
    EXPECT_TRUE(WaitFor([&] { return ListViewTop(List()) + perPage >= ListViewCount(List()); }))
        << "top " << ListViewTop(List()) << " of " << ListViewCount(List());
    EXPECT_TRUE(Responsive());
}

class ChangeLogPlaceE2E : public ChangeLogE2E {
protected:
    void Restart() {
        MorunamiE2E::Restart();
        log = nullptr;
    }
    RECT Place() const {
        RECT r{};
        GetWindowRect(log, &r);
        return r;
    }
};

// Its place is kept after the other keys and taken back at the next start.
TEST_F(ChangeLogPlaceE2E, TheLogOpensWhereItWasLeftAcrossARestart) {
    ASSERT_NO_FATAL_FAILURE(OpenWithKeys());
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    ASSERT_TRUE(GetMonitorInfoW(MonitorFromWindow(log, MONITOR_DEFAULTTONEAREST), &monitor));
    const RECT work = monitor.rcWork;
    const RECT put{work.left + 30, work.top + 40, work.left + 530, work.top + 340};
    SetWindowPos(log, nullptr, put.left, put.top, put.right - put.left, put.bottom - put.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_TRUE(WaitFor([&] {
        const RECT now = Place();
        return EqualRect(&put, &now) != FALSE;
    }));
    EXPECT_EQ(app->Close(), 0u);
    const std::string written = ReadBytes(app->IniPath());
    const std::string kept = "\r\nKeepHistory=0\r\nChangeLogLeft=" + std::to_string(put.left) +
                             "\r\nChangeLogTop=" + std::to_string(put.top) +
                             "\r\nChangeLogWidth=500\r\nChangeLogHeight=300\r\n";
    EXPECT_NE(written.find(kept), std::string::npos) << written;

    Restart();
    ASSERT_NO_FATAL_FAILURE(OpenFromSystemMenu());
    ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(log) != FALSE; }));
    const RECT again = Place();
    EXPECT_TRUE(EqualRect(&put, &again)) << again.left << "," << again.top << "," << again.right << "," << again.bottom;
}

}  // namespace
