// The font settings dialog of the real program, opened from its toolbar
// command, with the system's font dialog driven from here.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/e2e/Driver.h"
#include "tests/e2e/WindowDriver.h"
#include "ui/ControlIds.h"
#include "ui/SettingDialogIds.h"
#include "ui/UFrmMain.h"

namespace {

using windriver::FindWindowOf;

// WM_GETTEXT itself: GetWindowText does not ask another process's controls.
std::wstring WindowText(HWND w) {
    wchar_t text[256] = {};
    DWORD_PTR copied = 0;
    SendMessageTimeoutW(w, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(text), SMTO_NORMAL, 5000, &copied);
    return text;
}

std::string Narrow(const std::wstring& text) {
    std::string out;
    for (wchar_t c : text) out += c < 128 ? static_cast<char>(c) : '?';
    return out;
}

std::string IniValue(const std::wstring& path, const std::string& key) {
    std::ifstream file(path.c_str(), std::ios::binary);
    std::stringstream content;
    content << file.rdbuf();
    std::string line;
    while (std::getline(content, line))
        if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1, line.find('\r') - key.size() - 1);
    return "(missing)";
}

TEST(SettingDialogE2E, OkTakesTheChosenFontAndCancelKeepsTheOldOne) {
    for (bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        ClipboardWriter writer;
        writer.Empty();
        MorunamiProcess app;
        const DWORD pid = app.ProcessId();
        // Posted: the command runs the dialog's modal loop before it returns.
        PostMessageW(app.Main(), WM_COMMAND, MAKEWPARAM(cmdSetting, 0), 0);
        HWND dialog = nullptr;
        ASSERT_TRUE(WaitFor([&] { return (dialog = FindWindowOf(pid, kSettingDialogClass)) != nullptr; }));
        EXPECT_EQ(WindowText(dialog), L"アプリケーション設定");
        EXPECT_EQ(WindowText(GetDlgItem(dialog, kIdEdtClip)), L"Tahoma, 8");
        EXPECT_EQ(WindowText(GetDlgItem(dialog, kIdEdtText)), L"ＭＳ ゴシック, 9");

        // A click on the window font's box opens the system font dialog.
        HWND edtClipBox = GetDlgItem(dialog, kIdEdtClip);
        PostMessageW(edtClipBox, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        PostMessageW(edtClipBox, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
        HWND fontDialog = nullptr;
        ASSERT_TRUE(WaitFor([&] { return (fontDialog = FindWindowOf(pid, L"#32770", dialog)) != nullptr; }));
        // Choose a face and a size as a user would in the lists.
        auto choose = [&](int combo, const wchar_t* item) {
            HWND list = GetDlgItem(fontDialog, combo);
            DWORD_PTR found = 0;
            SendMessageTimeoutW(list, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(item),
                                SMTO_NORMAL, 5000, &found);
            SendMessageW(fontDialog, WM_COMMAND, MAKEWPARAM(combo, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
            return static_cast<LRESULT>(found) != CB_ERR;
        };
        const int kFaceCombo = 0x470, kSizeCombo = 0x472;
        // The face list gives a family's local name on a Japanese system.
        ASSERT_TRUE(choose(kFaceCombo, L"IPAGothic") || choose(kFaceCombo, L"IPAゴシック"));
        ASSERT_TRUE(choose(kSizeCombo, L"12"));
        PostMessageW(fontDialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        ASSERT_TRUE(WaitFor([&] {
            std::wstring text = WindowText(edtClipBox);
            return text == L"IPAGothic, 12" || text == L"IPAゴシック, 12";
        })) << "the box shows " << Narrow(WindowText(edtClipBox));
        EXPECT_EQ(WindowText(GetDlgItem(dialog, kIdEdtText)), L"ＭＳ ゴシック, 9");

        HWND button = GetDlgItem(dialog, ok ? kIdBtnOk : kIdBtnCancel);
        PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(ok ? kIdBtnOk : kIdBtnCancel, BN_CLICKED),
                     reinterpret_cast<LPARAM>(button));
        ASSERT_TRUE(WaitFor([&] { return !IsWindow(dialog); }));
        ASSERT_EQ(app.Close(), 0u);
        if (!ok) {
            EXPECT_EQ(IniValue(app.IniPath(), "FrmMain_FontName"), "Tahoma");
        }
        EXPECT_EQ(IniValue(app.IniPath(), "FrmMain_FontSize"), ok ? "12" : "8");
        EXPECT_EQ(IniValue(app.IniPath(), "MemRireki_FontSize"), "9");
    }
}

}  // namespace
