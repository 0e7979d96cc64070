// The Win32 adapters against the real system clipboard and text services.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "clipboard/ClipboardAccess.h"
#include "clipboard/FormatCopy.h"
#include "platform/Exception.h"
#include "platform/SystemText.h"
#include "platform/win32/Win32Clipboard.h"
#include "tests/win32/SampleHandles.h"

namespace {

// A window of this program that owns what it writes, as the main window does.
struct OwnerWindow {
    HWND handle = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ~OwnerWindow() { DestroyWindow(handle); }
};

// Another program's copy, from another thread.
void OtherProgramCopies(const std::u16string& text) {
    std::thread([&] {
        OwnerWindow window;
        Win32Clipboard other;
        other.SetOwner(window.handle);
        ClipboardAccess otherAccess(other);
        otherAccess.WriteClipboardText(text);
    }).join();
}

}  // namespace

TEST(Win32Clipboard, WritesAndReadsBackUnicodeText) {
    OwnerWindow window;
    Win32Clipboard system;
    system.SetOwner(window.handle);
    ClipboardAccess access(system);
    const std::u16string text = u"日本語 text\r\n2行目";
    access.WriteClipboardText(text);
    EXPECT_TRUE(access.ClipboardHasFormat(13));
    EXPECT_TRUE(access.ClipboardHasFormat(1));  // derived by the system
    EXPECT_EQ(access.ReadClipboardText().text, text);
    const ClipText start = access.ReadClipboardText(3);
    EXPECT_EQ(start.text, u"日本語");
    EXPECT_EQ(start.length, text.size());
    EXPECT_TRUE(access.HoldsOwnWrite());
    EXPECT_EQ(access.OpenCount(), 0);
}

// The adapter's whole operations: the block is made, filled, handed over and
// read back inside each call.
TEST(Win32Clipboard, WholeOperationsPutCopyAndReadTheirOwnBlocks) {
    OwnerWindow window;
    Win32Clipboard system;
    system.SetOwner(window.handle);
    const std::uint32_t named = system.RegisterFormat(u"Morunami test whole operations");
    ASSERT_NE(named, 0u);
    std::uint32_t error = 0;
    ASSERT_TRUE(system.Open(error));
    EXPECT_TRUE(system.PutText(kCfUnicodeText, u"abc", true));
    EXPECT_TRUE(system.PutText(named, u"x", false));  // beside the text, not instead
    const ClipText whole = system.ReadText(kCfUnicodeText, SIZE_MAX);
    EXPECT_EQ(whole.text, u"abc");
    EXPECT_EQ(whole.length, 3u);
    const ClipText cut = system.ReadText(kCfUnicodeText, 1);
    EXPECT_EQ(cut.text, u"a");
    EXPECT_EQ(cut.length, 3u);
    const std::optional<std::vector<std::uint8_t>> bytes = system.CopyData(named);
    ASSERT_TRUE(bytes.has_value());
    ASSERT_GE(bytes->size(), 4u);  // the unit and its terminating zero
    EXPECT_EQ(std::vector<std::uint8_t>(bytes->begin(), bytes->begin() + 4), (std::vector<std::uint8_t>{'x', 0, 0, 0}));
    const std::uint32_t absent = system.RegisterFormat(u"Morunami test absent format");
    EXPECT_EQ(system.CopyData(absent), std::nullopt);
    EXPECT_EQ(system.ReadText(absent, SIZE_MAX).length, 0u);
    system.Close();
    // Refused without the clipboard open; what it held stays.
    EXPECT_FALSE(system.PutText(kCfUnicodeText, u"refused", true));
    ASSERT_TRUE(system.Open(error));
    EXPECT_EQ(system.ReadText(kCfUnicodeText, SIZE_MAX).text, u"abc");
    system.Close();
}

// Our own write is known by its sequence number even where the close counts
// as a change of its own (Wine's does); another program's copy never is.
TEST(Win32Clipboard, OurOwnWriteIsToldApartFromAnotherProgramsCopy) {
    OwnerWindow window;
    Win32Clipboard system;
    system.SetOwner(window.handle);
    ClipboardAccess access(system);
    access.WriteClipboardText(u"ours");
    EXPECT_TRUE(access.HoldsOwnWrite());
    EXPECT_TRUE(system.OwnsContent());
    OtherProgramCopies(u"theirs");
    EXPECT_FALSE(system.OwnsContent());
    EXPECT_FALSE(access.HoldsOwnWrite());
}

TEST(Win32Clipboard, AWriteBackLeavesANewerContentAlone) {
    OwnerWindow window;
    Win32Clipboard system;
    system.SetOwner(window.handle);
    ClipboardAccess access(system);
    access.WriteClipboardText(u"read");
    const std::uint32_t read = access.SequenceNumber();
    OtherProgramCopies(u"newer");
    EXPECT_FALSE(access.WriteClipboardTextIfUnchanged(u"older", read));
    EXPECT_EQ(access.ReadClipboardText().text, u"newer");
    const std::uint32_t now = access.SequenceNumber();
    EXPECT_TRUE(access.WriteClipboardTextIfUnchanged(u"converted", now)) << now << " " << access.SequenceNumber();
    EXPECT_EQ(access.ReadClipboardText().text, u"converted");
    EXPECT_TRUE(access.HoldsOwnWrite());
}


// Read at once, the list is the walk's: the same order, the formats the
// system derives from text among them.
TEST(Win32Clipboard, AllFormatsAreReadAtOnceInTheWalksOrder) {
    OwnerWindow window;
    Win32Clipboard system;
    ClipboardAccess access(system);
    // Text, then formats offered for later by the window that owns it.
    system.SetOwner(window.handle);
    access.WriteClipboardText(u"text");
    ASSERT_TRUE(OpenClipboard(window.handle));
    for (int i = 0; i < 300; ++i) {
        const std::wstring name = L"Morunami test format " + std::to_wstring(i);
        SetClipboardData(RegisterClipboardFormatW(name.c_str()), nullptr);
    }
    std::vector<std::uint32_t> walked;
    for (UINT f = EnumClipboardFormats(0); f; f = EnumClipboardFormats(f)) walked.push_back(f);
    CloseClipboard();
    ClipboardAccessScope scope(access);
    const std::vector<std::uint32_t> formats = system.Formats();
    EXPECT_EQ(formats, walked);
    EXPECT_GE(formats.size(), 301u);
    EXPECT_NE(std::find(formats.begin(), formats.end(), 1u), formats.end());
    EXPECT_EQ(access.ClipboardFormats(), formats);
}

TEST(Win32Clipboard, HeldOpenElsewhereGivesTheClipboardError) {
    Win32Clipboard system;
    ClipboardAccess access(system);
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

// The holder of an open clipboard, as GetOpenClipboardWindow names it while
// another thread holds it open with a window, and without one.
TEST(Win32Clipboard, TheWindowHoldingTheClipboardOpenIsNamed) {
    for (const bool withWindow : {true, false}) {
        SCOPED_TRACE(withWindow ? "with a window" : "without a window");
        Win32Clipboard system;
        EXPECT_FALSE(system.OpenClipboardHolder().any);
        HANDLE opened = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        std::thread holder([&] {
            OwnerWindow window;
            OpenClipboard(withWindow ? window.handle : nullptr);
            SetEvent(opened);
            WaitForSingleObject(release, 10000);
            CloseClipboard();
        });
        ASSERT_EQ(WaitForSingleObject(opened, 10000), WAIT_OBJECT_0);
        const ClipOwner held = system.OpenClipboardHolder();
        SetEvent(release);
        holder.join();
        CloseHandle(opened);
        CloseHandle(release);
        EXPECT_EQ(held.any, withWindow);
        if (withWindow) {
            EXPECT_EQ(held.processId, GetCurrentProcessId());
            EXPECT_EQ(system.ProcessImagePath(held.processId).result, ProcessLookup::Found);
        }
        EXPECT_FALSE(system.OpenClipboardHolder().any);  // free again
    }
}

// The owner's program by its full path, as the change log keeps it; a
// process that has ended keeps its id and says so.
TEST(Win32Clipboard, TheOwnersProgramIsNamedByItsFullPath) {
    OwnerWindow window;
    Win32Clipboard system;
    system.SetOwner(window.handle);
    ClipboardAccess access(system);
    access.WriteClipboardText(u"owned");
    const ClipOwner owner = system.Owner();
    ASSERT_TRUE(owner.any);
    EXPECT_EQ(owner.processId, GetCurrentProcessId());

    std::wstring self(32768, L'\0');
    self.resize(GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size())));
    const ProcessImage image = system.ProcessImagePath(owner.processId);
    EXPECT_EQ(image.result, ProcessLookup::Found);
    EXPECT_EQ(lstrcmpiW(reinterpret_cast<const wchar_t*>(image.path.c_str()), self.c_str()), 0)
        << std::string(image.path.begin(), image.path.end());
    const std::u16string fileName = system.ProcessFileName(owner.processId);
    EXPECT_EQ(lstrcmpiW(reinterpret_cast<const wchar_t*>(fileName.c_str()),
                        self.c_str() + self.find_last_of(L"\\/") + 1),
              0);
}

TEST(Win32Clipboard, AProcessThatHasEndedKeepsItsIdAndSaysSo) {
    // This test program again, listing no test: it ends at once.
    std::wstring self(32768, L'\0');
    self.resize(GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size())));
    std::wstring command = L"\"" + self + L"\" --gtest_list_tests --gtest_filter=NoSuchTest";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child{};
    ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                               &startup, &child));
    CloseHandle(child.hThread);
    ASSERT_EQ(WaitForSingleObject(child.hProcess, 30000), WAIT_OBJECT_0);
    Win32Clipboard system;
    // Our handle keeps its id taken; the process itself is gone.
    EXPECT_EQ(system.ProcessImagePath(child.dwProcessId), (ProcessImage{ProcessLookup::Ended, {}}));
    CloseHandle(child.hProcess);
    EXPECT_EQ(system.ProcessImagePath(child.dwProcessId).result, ProcessLookup::Ended);
    EXPECT_EQ(system.ProcessFileName(child.dwProcessId), u"");
}

// Handles that are not memory blocks are read as what they hold: the
// display forms as a bitmap and an enhanced metafile, a private format's
// value as a number (never read through), and a memory block put in the
// GDI-object range as memory. None of them ends the program.
TEST(Win32Clipboard, HandleFormatsAreReadAsWhatTheyHold) {
    OwnerWindow window;
    const HANDLE privateValue = ThreeByteBlock();
    std::vector<std::uint8_t> value(sizeof(HANDLE));
    std::memcpy(value.data(), &privateValue, sizeof privateValue);
    const struct {
        UINT format;
        HANDLE handle;
        FormatStorage storage;
        std::optional<std::vector<std::uint8_t>> bytes;  // none: only the size is checked
        size_t size;
    } cases[] = {
        {0x82, CreateBitmap(4, 4, 1, 32, nullptr), FormatStorage::Bitmap, std::nullopt, 40 + 4 * 4 * 4},
        {0x8E, TinyEnhMetafile(), FormatStorage::EnhMetafile, std::nullopt, 0},
        // Wine takes only a memory block there: its handle is the value.
        {0x200, privateValue, FormatStorage::Value, value, value.size()},
        {0x300, ThreeByteBlock(), FormatStorage::Memory, std::vector<std::uint8_t>{1, 2, 3}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        ASSERT_TRUE(OpenClipboard(window.handle));
        EmptyClipboard();
        ASSERT_TRUE(SetClipboardData(c.format, c.handle));
        CloseClipboard();
        Win32Clipboard reader;
        ClipboardAccess access(reader);
        const FormatCopy copy = CopyFormat(access, c.format);
        ASSERT_EQ(copy.result, FormatCopy::Result::Copied) << std::string(copy.error.begin(), copy.error.end());
        EXPECT_EQ(copy.storage, c.storage);
        if (c.bytes) {
            EXPECT_EQ(*copy.bytes, *c.bytes);
        }
        if (c.size) {
            EXPECT_EQ(copy.bytes->size(), c.size);
        } else {
            EXPECT_GT(copy.bytes->size(), 0u);
        }
    }
    OtherProgramCopies(u"after");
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
