// Saving the history with Ctrl+S: the system's Save As dialog driven from
// here as a user fills it in, and the file it leaves.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/e2e/AppFixture.h"
#include "tests/e2e/Files.h"
#include "tests/e2e/HistoryMemo.h"
#include "tests/e2e/WindowDriver.h"
#include "ui/UFrmMain.h"

using namespace windriver;

namespace {

// A visible dialog box of Morunami's owned by owner, or nullptr.
HWND OwnedDialog(const MorunamiProcess& app, HWND owner) { return FindWindowOf(app.ProcessId(), L"#32770", owner); }

// The file name box of a Save As dialog: a combo box or an edit, as the
// system builds it.
HWND FileNameBox(HWND dialog) {
    for (int id : {0x47C /* cmb13 */, 0x480 /* edt1 */})
        if (HWND box = GetDlgItem(dialog, id); box && IsWindowVisible(box)) return box;
    return nullptr;
}

class HistorySaveE2E : public MorunamiE2E {
protected:
    void SetUp() override {
        MorunamiE2E::SetUp();
        // Recording off: nothing from the clipboard reaches the history.
        app->Command(cmdTextRec);
        folder = app->Folder() + L"\\saved";
        ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    }
    void TearDown() override {
        // A dialog left open would keep the program from closing.
        if (HWND dialog = OwnedDialog(*app, app->Main())) PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        MorunamiE2E::TearDown();
    }

    // Ctrl+S with the focus in a control; the Save As dialog it opens.
    HWND OpenSaveDialog(int focusId = kIdMemRireki) {
        EXPECT_TRUE(BringToFront(app->Main()));
        SetFocusTo(focusId);
        Chord({VK_CONTROL, 'S'});
        HWND dialog = nullptr;
        EXPECT_TRUE(WaitFor([&] { return (dialog = OwnedDialog(*app, app->Main())) != nullptr; }, 10000))
            << "no Save As dialog";
        if (dialog) {
            EXPECT_TRUE(WaitFor([&] { return FileNameBox(dialog) != nullptr; })) << "no file name box";
        }
        return dialog;
    }
    // A click into the control, unless it has the focus already.
    void SetFocusTo(int id) {
        if (FocusOf(app->Main()) == app->Control(id)) return;
        ASSERT_TRUE(ClickToFocus(app->Control(id)));
    }
    // Types the name and presses Save; answers Yes when asked to replace.
    void SaveAs(HWND dialog, const std::wstring& path, bool confirmReplace = false) {
        SendMessageW(FileNameBox(dialog), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        if (confirmReplace) {
            HWND prompt = nullptr;
            ASSERT_TRUE(WaitFor([&] { return (prompt = OwnedDialog(*app, dialog)) != nullptr; })) << "no replace prompt";
            PostMessageW(prompt, WM_COMMAND, IDYES, 0);
        }
        ASSERT_TRUE(WaitFor([&] { return !IsWindow(dialog); }, 20000)) << "the dialog stayed open";
        app->Sync();
    }

    std::wstring folder;
};

TEST_F(HistorySaveE2E, CtrlSInEachControlSavesTheHistoryAsUtf8WithItsLineBreaks) {
    const std::wstring history = L"かな漢字 ＡＢ \U0001F600\r\nlone\nLF and lone\rCR\r\n\r\nno final break";
    struct Case {
        const char* name;
        int focus;
    };
    for (const Case& c : {Case{"list", kIdLstClipMode}, Case{"view", kIdMemClipText}, Case{"history", kIdMemRireki}}) {
        SCOPED_TRACE(c.name);
        app->SetText(kIdMemRireki, history);
        ASSERT_TRUE(BringToFront(app->Main()));
        SetFocusTo(c.focus);
        SelectInHistory(*app, 2, 5);
        HWND dialog = OpenSaveDialog(c.focus);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(WindowText(FileNameBox(dialog)), L"テキスト履歴.txt");
        const std::wstring path = folder + L"\\" + std::wstring(c.name, c.name + strlen(c.name)) + L".txt";
        SaveAs(dialog, path);
        EXPECT_EQ(ReadBytes(path), Encode(CP_UTF8, history));
        EXPECT_EQ(History(), history);
        EXPECT_EQ(HistorySelection(*app), (std::pair<DWORD, DWORD>{2, 5}));
        EXPECT_EQ(app->FindMessageBox(), nullptr);
    }
    // No temporary file is left beside them.
    EXPECT_EQ(FolderEntries(folder).size(), 3u);
}

// Text cut inside a pair is saved as valid UTF-8, the history left as it is.
// (Names past MAX_PATH, which Wine's dialog refuses, are the files tests'.)
TEST_F(HistorySaveE2E, ALoneSurrogateHalfIsSavedAsTheReplacementCharacter) {
    const std::wstring history = std::wstring(L"かa") + static_cast<wchar_t>(0xD83D) + L"b\r\n";
    app->SetText(kIdMemRireki, history);
    HWND dialog = OpenSaveDialog();
    ASSERT_NE(dialog, nullptr);
    SaveAs(dialog, folder + L"\\cut.txt");
    EXPECT_EQ(app->FindMessageBox(), nullptr);
    EXPECT_EQ(ReadBytes(folder + L"\\cut.txt"), "\xE3\x81\x8B" "a\xEF\xBF\xBD" "b\r\n");
    EXPECT_EQ(History(), history);
    EXPECT_EQ(FolderEntries(folder), std::vector<std::wstring>{L"cut.txt"});
}

TEST_F(HistorySaveE2E, ANameWithoutExtensionGetsTxtAndCancelWritesNothing) {
    app->SetText(kIdMemRireki, L"text\r\n");
    HWND dialog = OpenSaveDialog();
    ASSERT_NE(dialog, nullptr);
    SaveAs(dialog, folder + L"\\plain");
    EXPECT_EQ(ReadBytes(folder + L"\\plain.txt"), "text\r\n");

    dialog = OpenSaveDialog();
    ASSERT_NE(dialog, nullptr);
    SendMessageW(FileNameBox(dialog), WM_SETTEXT, 0, reinterpret_cast<LPARAM>((folder + L"\\cancelled.txt").c_str()));
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(dialog); }));
    app->Sync();
    EXPECT_EQ(FolderEntries(folder), std::vector<std::wstring>{L"plain.txt"});
    EXPECT_EQ(History(), L"text\r\n");
    EXPECT_TRUE(Responsive());
}

TEST_F(HistorySaveE2E, ATenMegabyteHistoryIsSavedWhole) {
    const std::wstring history = LinesOfText(5 * 1024 * 1024) + L"末尾";
    FillHistory(HistoryMemo(*app), history);
    ASSERT_EQ(static_cast<size_t>(SendMessageW(HistoryMemo(*app), WM_GETTEXTLENGTH, 0, 0)), history.size());
    HWND dialog = OpenSaveDialog();
    ASSERT_NE(dialog, nullptr);
    const std::wstring path = folder + L"\\large.txt";
    SaveAs(dialog, path);
    const std::string bytes = ReadBytes(path);
    EXPECT_EQ(bytes.size(), history.size() - 2 + 6);
    EXPECT_TRUE(bytes == Encode(CP_UTF8, history)) << "the file differs from the history";
    EXPECT_EQ(FolderEntries(folder), std::vector<std::wstring>{L"large.txt"});
}

// Replacing a file that cannot be replaced: the default error report names
// the path and the reason, the old file stays whole, nothing is left beside it.
TEST_F(HistorySaveE2E, AFailedSaveKeepsTheOldFileAndSaysWhy) {
    struct Case {
        const char* name;
        // Makes the old file unwritable; returns what undoes it.
        std::function<std::function<void()>(const std::wstring& path)> block;
        DWORD reason;  // 0: any reason the system gives
    };
    const Case cases[] = {
        {"read-only file",
         [](const std::wstring& path) -> std::function<void()> {
             SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY);
             return [path] { SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL); };
         },
         ERROR_ACCESS_DENIED},
        {"file held open by another program",
         [](const std::wstring& path) -> std::function<void()> {
             HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
             EXPECT_NE(h, INVALID_HANDLE_VALUE);
             return [h] { CloseHandle(h); };
         },
         0},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring path = folder + L"\\old" + std::to_wstring(++n) + L".txt";
        WriteBytes(path, "old contents");
        std::function<void()> release = c.block(path);
        app->SetText(kIdMemRireki, L"new contents\r\n");
        HWND dialog = OpenSaveDialog();
        ASSERT_NE(dialog, nullptr);
        SaveAs(dialog, path, true);
        HWND box = nullptr;
        EXPECT_TRUE(WaitFor([&] { return (box = app->FindMessageBox()) != nullptr; })) << "no error report";
        const std::wstring text = box ? MorunamiProcess::MessageBoxText(box) : L"";
        const std::wstring lead = L"ファイル \"" + path + L"\" を作成できません。";
        if (c.reason) {
            EXPECT_EQ(text, ErrorReport(lead + SystemText(c.reason))) << Utf8(text);
        } else {
            EXPECT_TRUE(text.starts_with(lead) && text.size() > lead.size() + 1) << Utf8(text);
        }
        if (box) PostMessageW(box, WM_COMMAND, IDOK, 0);
        EXPECT_TRUE(WaitFor([&] { return app->FindMessageBox() == nullptr; }));
        release();
        EXPECT_EQ(ReadBytes(path), "old contents");
        EXPECT_EQ(History(), L"new contents\r\n");
        EXPECT_TRUE(Responsive());
    }
    EXPECT_EQ(FolderEntries(folder).size(), 2u) << "a temporary file was left";
}

}  // namespace
