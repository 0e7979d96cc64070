// File drops written to the clipboard by other programs, shown by the real
// program one path per line and recorded like text.
#include <windows.h>

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tests/e2e/AppFixture.h"
#include "tests/e2e/DropBlock.h"
#include "tests/e2e/WindowDriver.h"
#include "tests/e2e/X11Clipboard.h"
#include "ui/UFrmMain.h"

namespace {

std::wstring PathLines(const std::vector<std::wstring>& names) {
    std::wstring text;
    for (const std::wstring& name : names) text += name + L"\r\n";
    return text;
}

// What a snapshot of the block shows; the history then gains that text and the
// empty line its final CR LF makes.
struct DropCase {
    const char* what;
    DropBlock block;
    std::vector<std::wstring> shown;
};

class DropE2E : public MorunamiE2E {
protected:
    // Puts each block on the clipboard, checks the view once the snapshot has
    // listed the drop, then checks what was recorded. The list is filled
    // before the view, and the snapshot may answer our reads in between.
    void Check(const std::vector<DropCase>& cases) {
        std::wstring history = History();
        int n = 0;
        for (const DropCase& c : cases) {
            SCOPED_TRACE(c.what);
            writer.Put({DropItem(c.block)});
            ASSERT_TRUE(WaitFor([&] { return Listed(L"CF_HDROP"); })) << "no snapshot of the drop";
            EXPECT_TRUE(WaitFor([&] { return View() == PathLines(c.shown); })) << windriver::Utf8(View());
            ASSERT_TRUE(Responsive());
            std::wstring marker = L"(after " + std::to_wstring(++n) + L")";
            Settle(marker);
            if (!c.shown.empty()) history += PathLines(c.shown) + L"\r\n";
            history += marker + L"\r\n";
            EXPECT_EQ(History(), history);
        }
    }
};

TEST_F(DropE2E, WellFormedListsShowOnePathPerLineAndAreRecorded) {
    ASSERT_EQ(GetACP(), 932u) << "the tests expect the Japanese ANSI code page";
    // Shift-JIS: デ 83 66, ー 81 5B, タ 83 5E, 表 95 5C, ソ 83 5C, フ 83 74,
    // ト 83 67, 能 94 5C, 力 97 CD, half-width ｶ B6 and ﾅ C5. Several second
    // bytes are a backslash.
    const std::string data = "C:\\\x83\x66\x81\x5b\x83\x5e\\\x95\x5c.txt";
    const std::string soft = "C:\\\x83\x5c\x83\x74\x83\x67\\\x94\x5c\x97\xcd\xb6\xc5.csv";
    Check({
        {"UTF-16 list, a path with blanks",
         DropBlock::Wide({u"C:\\Users\\me\\My Documents\\報告書 (1).txt", u"D:\\a.csv"}),
         {L"C:\\Users\\me\\My Documents\\報告書 (1).txt", L"D:\\a.csv"}},
        {"ANSI list in Shift-JIS", DropBlock::Ansi({data, soft, "C:\\a b.txt"}),
         {L"C:\\データ\\表.txt", L"C:\\ソフト\\能力ｶﾅ.csv", L"C:\\a b.txt"}},
        {"empty UTF-16 list", DropBlock::Header(20, true).Zeros(2), {L""}},
        {"empty ANSI list", DropBlock::Header(20, false).Zeros(1), {L""}},
        {"bytes after the list are ignored",
         DropBlock::Wide({u"C:\\x.txt"}).Units(u"C:\\junk").Zeros(2).PadTo16(0x41), {L"C:\\x.txt"}},
        {"list further into the block",
         DropBlock::Header(40, true).Bytes(std::string(20, '\x7f')).Units(u"E:\\y").Zeros(4), {L"E:\\y"}},
    });
}

TEST_F(DropE2E, PlainTextConversionReplacesTheDropByItsPathText) {
    app->Command(cmdPlanText);
    writer.Put({DropItem(DropBlock::Wide({u"C:\\one.txt", u"C:\\two three.txt"}))});
    const std::wstring text = L"C:\\one.txt\r\nC:\\two three.txt\r\n";
    ASSERT_TRUE(WaitFor([&] {
        auto formats = ClipboardWriter::Formats();
        return std::find(formats.begin(), formats.end(), CF_HDROP) == formats.end() &&
               ClipboardWriter::ReadText() == text;
    })) << "the drop was not converted";
    Settle();
    EXPECT_EQ(History(), text + L"\r\n(marker)\r\n");
}

TEST_F(DropE2E, MalformedBlocksShowTheCompleteNamesAndNeverCrash) {
    Check({
        {"4-byte block", DropBlock{{20, 0, 0, 0}}, {}},
        {"header only: the list starts at the end", DropBlock::Header(20, true), {}},
        {"UTF-16 list offset far beyond the block",
         DropBlock::Header(0xFFFFFFF0u, true).Units(u"C:\\x").Zeros(4).PadTo16(0), {}},
        {"ANSI list offset beyond the block", DropBlock::Header(4096, false).Bytes("C:\\x").Zeros(2), {}},
        {"UTF-16 list offset on the last, odd byte", DropBlock::Header(20, true).Bytes("\x41"), {}},
        {"UTF-16 name without terminator",
         DropBlock::Header(20, true).Units(u"C:\\only").PadTo16(0x41), {}},
        {"UTF-16 last name cut off",
         DropBlock::Header(20, true).Units(u"C:\\one.txt").Zeros(2).Units(u"C:\\cut").PadTo16(0x41),
         {L"C:\\one.txt"}},
        {"ANSI name without terminator", DropBlock::Header(20, false).Bytes("C:\\only").PadTo16('x'), {}},
        {"ANSI last name cut off",
         DropBlock::Header(20, false).Bytes("C:\\one.txt").Zeros(1).Bytes("C:\\cut").PadTo16('x'),
         {L"C:\\one.txt"}},
        {"ANSI last name cut off after a lead byte",
         DropBlock::Header(20, false).Bytes("C:\\a.txt").Zeros(1).Bytes("C:\\\x83"), {L"C:\\a.txt"}},
    });
}


TEST_F(DropE2E, AListOfMillionsOfNamesIsShownInPartAndNotRecorded) {
    const std::wstring notRecorded = L"履歴に記録していません";
    Settle(L"before");
    const std::wstring history = History();
    DropBlock block = DropBlock::Header(20, true);
    for (int i = 0; i < 2'000'000; ++i) block.Units(u"C:\\x").Zeros(2);  // 6 units a line: 12,000,000
    block.Zeros(2);
    const MorunamiProcess::WorkingSet before = app->Memory();
    writer.Put({DropItem(block)});
    ASSERT_TRUE(WaitFor([&] { return View().find(notRecorded) != std::wstring::npos; }, 60000));
    EXPECT_TRUE(Responsive());
    EXPECT_EQ(View().compare(0, 12, L"C:\\x\r\nC:\\x\r\n"), 0);
    EXPECT_NE(View().find(L"全体は 12000000 文字"), std::wstring::npos);
    EXPECT_EQ(History(), history);
    // Not a string of its own for each name.
    EXPECT_LE(app->Memory().peak - before.now, 4 * block.bytes.size());
    Settle(L"after");
}

std::wstring TempFolder() {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    std::wstring folder = std::wstring(temp) + L"morunami-xclip-" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}

void WriteFile(const std::wstring& path, const std::string& bytes) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    ::WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(h);
}

// A file path as a file URI: every byte but the unreserved ones and the
// slashes percent-encoded, UTF-8 included.
std::string FileUri(const std::string& unixPath) {
    std::string uri = "file://";
    for (unsigned char c : unixPath) {
        if (std::isalnum(c) || std::strchr("/-._~", c)) {
            uri += static_cast<char>(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            uri += escaped;
        }
    }
    return uri;
}

TEST_F(DropE2E, UriListFromAnX11ProgramArrivesAsAFileDrop) {
    const std::wstring folder = TempFolder();
    const std::wstring file = folder + L"\\ドロップ 資料.txt";
    const std::wstring list = folder + L"\\list.uri";
    struct Cleanup {
        ClipboardWriter& writer;
        std::wstring folder, file, list;
        ~Cleanup() {
            // Taking the clipboard over ends xclip.
            writer.Empty();
            DeleteFileW(file.c_str());
            DeleteFileW(list.c_str());
            RemoveDirectoryW(folder.c_str());
        }
    } cleanup{writer, folder, file, list};
    WriteFile(file, "x");
    const std::string unixFile = UnixPath(file);
    ASSERT_FALSE(unixFile.empty());
    WriteFile(list, FileUri(unixFile) + "\r\n");

    ASSERT_TRUE(XclipOffer("text/uri-list", list)) << GetLastError();
    ASSERT_TRUE(WaitFor([&] { return Listed(L"CF_HDROP"); }, 10000)) << "no file drop arrived";
    EXPECT_TRUE(WaitFor([&] { return View() == file + L"\r\n"; })) << windriver::Utf8(View());
    Settle();
    EXPECT_EQ(History(), file + L"\r\n\r\n(marker)\r\n");
}

}  // namespace
