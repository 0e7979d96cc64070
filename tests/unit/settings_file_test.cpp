/*
 * Checks how a TFormPropertyToIniData store turns the bytes of its ini file into a list of lines
 * and back, against a fake file system that counts reads and writes and can be made to fail. The
 * tests plant bytes or assign lines, then compare the list, the values read by key and the bytes
 * saved. A store saves once more when it is destroyed, so inner blocks and the order of the checks
 * decide what the file holds when it is compared. Loading tells UTF-8 and UTF-16 by their marks;
 * saving gives code page text, or marked UTF-8 when a character does not fit.
 */
#include <gtest/gtest.h>

#include "fakes/FakeFileSystem.h"
#include "platform/Exception.h"
#include "platform/SystemText.h"
#include "platform/Text.h"
#include "settings/UFormIni.h"

namespace {

using Lines = std::vector<std::u16string>;

// Has to equal the path the store derives from the fake's default exePath; otherwise the store
// would look past the bytes planted here.
const std::u16string kIni = u"C:\\Tools\\Morunami\\Morunami.ini";

std::string Ansi(std::u16string_view text) { return SystemText().UnicodeToAnsi(text); }

// The mark goes first, then two bytes for each code unit: "A" (0x0041) becomes 41 00 in
// little-endian order and 00 41 in big-endian.
std::string Utf16(std::u16string_view text, bool bigEndian) {
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t c : text) {
        char hi = static_cast<char>(c >> 8), lo = static_cast<char>(c & 0xFF);
        bytes += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
    }
    return bytes;
}

// The last line gets its CR LF too, and an empty list gives an empty string, which is what saving
// must produce for the cases without lines.
std::string CrLfFile(const Lines& lines) {
    std::u16string text;
    for (const auto& line : lines) text += line + u"\r\n";
    return Ansi(text);
}

class SettingsFile : public ::testing::Test {
protected:
    // Declared before services, whose initializer uses it: members are initialized in the order of
    // declaration.
    FakeFileSystem files;
    SettingsServices services{files, SystemText()};
};

TEST_F(SettingsFile, LivesBesideTheExecutable) {
    // The folder's own dot must not be taken for the start of an extension, and creating the store
    // must not touch the file yet.
    files.exePath = u"D:\\Apps.v2\\Morunami";
    TFormPropertyToIniData store(services);
    EXPECT_EQ(store.FileName(), u"D:\\Apps.v2\\Morunami.ini");
    EXPECT_EQ(files.reads, 0);
}

TEST_F(SettingsFile, ReadsByteOrderMarksAndSavesAnsiWithCrLf) {
    const std::u16string face = u"MemRireki_FontName=ＭＳ ゴシック";
    const struct {
        const char* what;
        std::string bytes;
        Lines lines;
    } cases[] = {
        {"UTF-8 with mark", "\xEF\xBB\xBF" + Utf16ToUtf8(face + u"\r\nA=1\r\n"), {face, u"A=1"}},
        {"UTF-16 LE", Utf16(face + u"\nA=1", false), {face, u"A=1"}},
        {"UTF-16 BE", Utf16(face + u"\rA=1\r", true), {face, u"A=1"}},
        {"UTF-16 LE, odd byte dropped", Utf16(u"A=1", false) + "\x41", {u"A=1"}},
        {"mark alone", "\xFF\xFE", {}},
        {"ANSI", Ansi(face + u"\r\nA=1"), {face, u"A=1"}},
        {"empty", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Also replaces what the previous case's store wrote when it was destroyed at the end of
        // its pass.
        files.files[kIni] = c.bytes;
        TFormPropertyToIniData store(services);
        store.LoadFromIni();
        EXPECT_EQ(store.Lines(), c.lines);
        store.SaveToIni();
        EXPECT_EQ(files.files[kIni], CrLfFile(c.lines));
    }
    // The stores of the loop are gone by now, so no late save can overwrite these bytes. The
    // lookup below finds the key although its case differs.
    files.files[kIni] = "\xEF\xBB\xBF" + Utf16ToUtf8(face);
    TFormPropertyToIniData store(services);
    store.LoadFromIni();
    EXPECT_EQ(store.ReadString(u"memrireki_fontname"), u"ＭＳ ゴシック");
}

TEST_F(SettingsFile, CharactersTheCodePageLacksAreSavedAsUtf8) {
    const struct {
        const char* what;
        std::u16string line;
        bool ansi;
    } cases[] = {
        {"the code page has them", u"MemRireki_FontName=ＭＳ ゴシック", true},
        {"Hangul", u"MemRireki_FontName=맑은 고딕", false},
        {"outside the basic plane", u"Note=\U0001F600 ＭＳ", false},
        {"accented Latin", u"FrmMain_FontName=Segoe UI Café", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        {
            TFormPropertyToIniData store(services);
            // "A=1" fits any code page; a single line that does not fit moves the whole file to
            // UTF-8, this line included.
            store.Assign({u"A=1", c.line});
            store.SaveToIni();
        }
        const std::u16string text = u"A=1\r\n" + c.line + u"\r\n";
        EXPECT_EQ(files.files[kIni], c.ansi ? Ansi(text) : "\xEF\xBB\xBF" + Utf16ToUtf8(text));
        TFormPropertyToIniData reader(services);
        reader.LoadFromIni();
        EXPECT_EQ(reader.Lines(), (Lines{u"A=1", c.line}));
    }
}

// No code page holds a lone surrogate half: the UTF-8 form has U+FFFD for it.
TEST_F(SettingsFile, ALoneSurrogateHalfIsSavedAsValidUtf8) {
    const std::u16string line = {u'N', u'=', 0xD83D, u'x'};
    {
        TFormPropertyToIniData store(services);
        store.Assign({line});
        store.SaveToIni();
    }
    EXPECT_EQ(files.files[kIni], "\xEF\xBB\xBFN=\xEF\xBF\xBDx\r\n");
    TFormPropertyToIniData reader(services);
    reader.LoadFromIni();
    EXPECT_EQ(reader.ReadString(u"N"), u"\uFFFDx");
}

// Every malformed sequence is one U+FFFD for its valid beginning; the byte
// that broke it, "=" above all, is read as itself.
TEST_F(SettingsFile, Utf8IsReadStrictly) {
    // E3 81 is a valid beginning and gives one U+FFFD for both bytes. ED A0 gives two, because
    // after ED no byte above 9F is allowed: ED stands alone and A0 is judged anew as a stray
    // continuation.
    const struct {
        const char* what;
        std::string bytes;
        std::u16string text;
    } cases[] = {
        {"lead byte before =", "\xC3=1", u"\uFFFD=1"},
        {"three-byte lead cut short", "\xE3\x81=", u"\uFFFD="},
        {"cut short at the end", "A\xE3\x81", u"A\uFFFD"},
        {"lead bytes past U+10FFFF", "\xF5\x80=\xF7=", u"\uFFFD\uFFFD=\uFFFD="},
        {"above U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"overlong", "\xC0\xAF\xE0\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"lone continuation", "\x80=", u"\uFFFD="},
        {"valid", "\xC3\xA9\xE3\x81\x82\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF",
         u"é\u3042\U0001F600\U0010FFFF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The mark in front makes the decoder take the bytes as UTF-8 rather than as code page
        // text.
        EXPECT_EQ(DecodeSettingsFile("\xEF\xBB\xBF" + c.bytes, SystemText()), c.text);
    }
}

TEST_F(SettingsFile, LinesThatAreNoSettingsKeepTheirPlaces) {
    files.files[kIni] = Ansi(u"[Main]\r\rcomment\nformtop=100\n\nA =1");
    TFormPropertyToIniData store(services);
    store.LoadFromIni();
    // Matches "formtop" in place and takes over the writer's spelling. The name in "A =1" includes
    // the blank, so writing "A" below finds no match and appends a line.
    store.WriteInteger(u"FormTop", 7);
    store.WriteString(u"A", u"2");
    store.SaveToIni();
    EXPECT_EQ(files.files[kIni], CrLfFile({u"[Main]", u"", u"comment", u"FormTop=7", u"", u"A =1", u"A=2"}));
}

TEST_F(SettingsFile, NoLineIsLostAroundANul) {
    const char raw[] = "A=1\0tail\r\nB=\0\r\n\0\r\nC=3\r\n";
    // The explicit length keeps the embedded NULs and drops only the literal's terminator; built
    // from the pointer alone, the string would end after "A=1".
    const std::string bytes(raw, sizeof raw - 1);
    files.files[kIni] = bytes;
    TFormPropertyToIniData store(services);
    store.LoadFromIni();
    EXPECT_EQ(store.Count(), 4u);
    EXPECT_EQ(store.ReadString(u"A"), std::u16string(u"1\0tail", 6));
    // The value is "1", a NUL and "tail", which is no number as a whole, so it reads as 0 and not
    // as 1.
    EXPECT_EQ(store.ReadInteger(u"A"), 0);
    EXPECT_EQ(store.ReadInteger(u"C"), 3);
    store.SaveToIni();
    EXPECT_EQ(files.files[kIni], bytes);
}

TEST_F(SettingsFile, AnUnreadableFileRaisesTheOpenErrorAndKeepsTheList) {
    const struct {
        const char* what;
        void (*setUp)(FakeFileSystem&);
        std::u16string systemText;
    } cases[] = {
        {"held open for writing",
         [](FakeFileSystem& f) { f.files[kIni] = "A=1\r\n", f.lockedAgainstReading.insert(kIni); },
         u"プロセスはファイルにアクセスできません。別のプロセスが使用中です。"},
        {"a folder", [](FakeFileSystem& f) { f.folders.insert(kIni); }, u"アクセスが拒否されました。"},
        {"missing", [](FakeFileSystem&) {}, u"指定されたファイルが見つかりません。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A file system of its own, so that a lock or folder from one case cannot decide the next.
        FakeFileSystem fs;
        c.setUp(fs);
        TFormPropertyToIniData store({fs, SystemText()});
        store.Assign({u"Old=1", u"x"});
        try {
            store.LoadFromIni();
            ADD_FAILURE() << "no exception";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), u"ファイル " + kIni + u" は開けません。 " + c.systemText + u" ");
        }
        EXPECT_EQ(store.Lines(), (Lines{u"Old=1", u"x"}));
    }
}

TEST_F(SettingsFile, AFailedSaveRaisesTheCreateErrorAndKeepsTheOldFile) {
    const std::string old = CrLfFile({u"Old=1", u"[x]"});
    const struct {
        const char* what;
        void (*setUp)(FakeFileSystem&);
        std::u16string systemText;
    } cases[] = {
        {"read-only folder", [](FakeFileSystem& f) { f.readOnlyFolders.insert(u"C:\\Tools\\Morunami"); },
         u"アクセスが拒否されました。"},
        {"read-only file", [](FakeFileSystem& f) { f.readOnlyFiles.insert(kIni); },
         u"アクセスが拒否されました。"},
        {"disk full part-way", [](FakeFileSystem& f) { f.diskFullAfter = 10; },
         u"ディスクに十分な空き領域がありません。"},
        {"held open elsewhere", [](FakeFileSystem& f) { f.lockedAgainstReading.insert(kIni); },
         u"プロセスはファイルにアクセスできません。別のプロセスが使用中です。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeFileSystem fs;
        fs.files[kIni] = old;
        c.setUp(fs);
        {
            TFormPropertyToIniData store({fs, SystemText()});
            store.Assign({u"New=2", u"Another=3"});
            try {
                store.SaveToIni();
                ADD_FAILURE() << "no exception";
            } catch (const Exception& e) {
                EXPECT_EQ(e.Message(), u"ファイル \"" + kIni + u"\" を作成できません。" + c.systemText);
            }
            EXPECT_EQ(store.Lines(), (Lines{u"New=2", u"Another=3"}));
        }  // the destructor's save fails the same way, silently
        // One attempt by SaveToIni and one by the destructor; failed attempts count as well.
        EXPECT_EQ(fs.writes, 2);
        // Checked before the lookup below, because operator[] would itself add a missing entry.
        EXPECT_EQ(fs.files.size(), 1u) << "a temporary file was left";
        EXPECT_EQ(fs.files[kIni], old);

        // In the last case the lock would stop the reader too.
        fs.lockedAgainstReading.clear();
        TFormPropertyToIniData reader({fs, SystemText()});
        reader.LoadFromIni();
        EXPECT_EQ(reader.ReadInteger(u"Old"), 1);
    }
}

TEST_F(SettingsFile, TheDestructorSavesOnceMore) {
    {
        TFormPropertyToIniData store(services);
        store.WriteString(u"Key", u"Value");
        store.SaveToIni();
        EXPECT_EQ(files.writes, 1);
        // The destructor writes its list without reading the file again, so this text is
        // overwritten.
        files.files[kIni] = "changed by hand";
    }
    EXPECT_EQ(files.writes, 2);
    EXPECT_EQ(files.files[kIni], "Key=Value\r\n");
}

}  // namespace
