// The Win32 adapters against the real system clipboard and text services.
#include <windows.h>

#include <gtest/gtest.h>

#include <thread>

#include "clipboard/ClipboardAccess.h"
#include "platform/Exception.h"
#include "platform/SystemText.h"
#include "platform/win32/Win32Clipboard.h"

TEST(Win32Clipboard, WritesAndReadsBackUnicodeText) {
    Win32Clipboard system;
    TClipboardAccess access(system);
    const std::u16string text = u"日本語 text\r\n2行目";
    access.WriteClipboardText(text);
    EXPECT_TRUE(access.ClipboardHasFormat(13));
    EXPECT_TRUE(access.ClipboardHasFormat(1));  // derived by the system
    EXPECT_EQ(access.ReadClipboardText(), text);
    size_t length = 0;
    EXPECT_EQ(access.ReadClipboardText(3, &length), u"日本語");
    EXPECT_EQ(length, text.size());
    EXPECT_TRUE(access.HoldsOwnWrite());
    EXPECT_EQ(access.OpenCount(), 0);
}

TEST(Win32Clipboard, HeldOpenElsewhereGivesTheClipboardError) {
    Win32Clipboard system;
    TClipboardAccess access(system);
    // Another thread stands in for another program holding the clipboard open.
    HANDLE opened = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::thread holder([&] {
        HWND w = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
        OpenClipboard(w);
        SetEvent(opened);
        WaitForSingleObject(release, 10000);
        CloseClipboard();
        DestroyWindow(w);
    });
    ASSERT_EQ(WaitForSingleObject(opened, 10000), WAIT_OBJECT_0);
    try {
        access.ClearClipboard();
        ADD_FAILURE() << "no exception";
    } catch (const EClipboardException& e) {
        const std::u16string m = e.Message(), tail = u" を開けません";
        EXPECT_EQ(m.rfind(u"クリップボード ", 0), 0u);
        ASSERT_GT(m.size(), tail.size() + 8);
        EXPECT_EQ(m.substr(m.size() - tail.size()), tail);
        char16_t last = m[m.size() - tail.size() - 1];
        EXPECT_TRUE(last != u'.' && last > 32) << "the system text was not trimmed";
    }
    EXPECT_EQ(access.OpenCount(), 0);
    SetEvent(release);
    holder.join();
    CloseHandle(opened);
    CloseHandle(release);
    access.ClearClipboard();  // and it is free again
}

TEST(Win32SystemText, JapaneseCodePageAndCaseMapping) {
    ASSERT_EQ(GetACP(), 932u) << "Wine must run with LANG=ja_JP.UTF-8";
    const ISystemText& t = SystemText();
    EXPECT_EQ(t.AnsiToUnicode("\x83\x65\x83\x58\x83\x67"), u"テスト");
    EXPECT_EQ(t.UnicodeToAnsi(u"テスト"), "\x83\x65\x83\x58\x83\x67");
    std::u16string s = u"abc ａｂｃ äöü αβγ жз かな";
    t.UpperInPlace(s);
    EXPECT_EQ(s, u"ABC ＡＢＣ ÄÖÜ ΑΒΓ ЖЗ かな");
    t.LowerInPlace(s);
    EXPECT_EQ(s, u"abc ａｂｃ äöü αβγ жз かな");
}
