// The text view's readings of hostile and ordinary blocks; the code page and
// locale calls are the system's own (under Wine, Windows' ones).
#include <gtest/gtest.h>

#include "FormatBlock.h"
#include "formatview/FormatReadings.h"
#include "formatview/HtmlFormat.h"
#include "formatview/TextReadings.h"
#include "platform/Text.h"

namespace {
const ISystemText& Sys() { return SystemText(); }

// Gives the expected notes a vector type. A bare braced list cannot stand as an argument of
// EXPECT_EQ, because the preprocessor splits it at its commas.
std::vector<std::u16string> Notes(std::initializer_list<std::u16string> notes) { return notes; }

struct UnicodeCase {
    const char* what;
    std::vector<std::uint8_t> bytes;
    std::u16string text;
    std::vector<std::u16string> notes;
};

// The numbers in the notes count bytes, not characters. "abc" takes 6 bytes, so its NUL lies at
// offset 6, and the 4 bytes of "xyzw" come after the two-byte NUL: the arguments are 6 and 4. A
// block without a NUL is described by its whole size, including an odd last byte.
TEST(FormatViewText, UnicodeTextReadsUpToTheFirstNulAndSaysWhatIsOdd) {
    // The order of notes is part of the expectation. In the odd-length case the 7 bytes are first
    // said to be read as 6, then the NUL at offset 4 is said to have 1 byte after it, so the
    // dropped byte is counted there too. A lone surrogate is reported at its byte offset and still
    // kept in the text.
    const UnicodeCase cases[] = {
        {"terminated", Block().Wide(u"abc").U16(0).bytes, u"abc", {}},
        {"bytes after the NUL", Block().Wide(u"abc").U16(0).Str("xyzw").bytes, u"abc",
         Notes({FormatText(kAfterNulNote, {u"6", u"4"})})},
        {"no NUL", Block().Wide(u"日本").bytes, u"日本", Notes({FormatText(kNoNulNote, {u"4"})})},
        {"odd length", Block().Wide(u"ab").U16(0).U8('!').bytes, u"ab",
         Notes({FormatText(kOddLengthNote, {u"7", u"6"}), FormatText(kAfterNulNote, {u"4", u"1"})})},
        {"odd length without a NUL", Block().Wide(u"ab").U8('!').bytes, u"ab",
         Notes({FormatText(kOddLengthNote, {u"5", u"4"}), FormatText(kNoNulNote, {u"5"})})},
        {"only a NUL", Block().U16(0).bytes, u"", {}},
        {"empty", {}, u"", Notes({std::u16string(kEmptyNote)})},
        {"a pair is whole", Block().Wide(u"\U0001F600").U16(0).bytes, u"\U0001F600", {}},
        {"lone low surrogate", Block().Wide(u"ab").U16(0xDC00).U16(0).bytes, u"ab\xDC00",
         Notes({FormatText(kLoneSurrogateNote, {u"4"})})},
        {"high surrogate before the NUL", Block().U16(0xD800).U16(0).bytes, u"\xD800",
         Notes({FormatText(kLoneSurrogateNote, {u"0"})})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TextView view = ReadUnicodeText(c.bytes);
        EXPECT_EQ(view.reading, kReadingUtf16);
        EXPECT_EQ(view.text, c.text);
        EXPECT_EQ(view.notes, c.notes);
    }
}

// The locale alone does not settle the page, as the format chooses between the locale's ANSI and
// OEM pages. With 0x0409, format 1 reads é from E9 in page 1252, while format 7 reads it from 82
// in page 437.
TEST(FormatViewText, AnsiTextIsReadWithTheCodePageOfTheClipboardsLocale) {
    struct Case {
        const char* what;
        std::uint32_t format;
        std::optional<std::uint32_t> locale;
        // Built with an explicit length so that the terminating NUL belongs to the block; a plain
        // literal would stop before it. The Japanese case is 6 bytes of text and the NUL, hence 7.
        // The Russian case has no NUL and must still give its whole text.
        std::string bytes;
        unsigned page;
        std::u16string source;
        std::u16string text;
    };
    const Case cases[] = {
        {"Japanese CF_TEXT", 1, 0x0411, std::string("\x93\xfa\x96\x7b\x8c\xea\0", 7), 932,
         FormatText(kCodePageOfLocaleAnsi, {u"0x0411"}), u"日本語"},
        {"Western CF_TEXT", 1, 0x0409, std::string("caf\xE9\0", 5), 1252,
         FormatText(kCodePageOfLocaleAnsi, {u"0x0409"}), u"café"},
        {"Western CF_OEMTEXT", 7, 0x0409, std::string("caf\x82\0", 5), 437,
         FormatText(kCodePageOfLocaleOem, {u"0x0409"}), u"café"},
        {"Russian CF_TEXT", 1, 0x0419, std::string("\xCC\xE8\xF0", 3), 1251,
         FormatText(kCodePageOfLocaleAnsi, {u"0x0419"}), u"Мир"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> bytes(c.bytes.begin(), c.bytes.end());
        auto view = ReadFormatText(c.format, u"", bytes, {Sys(), c.locale});
        // Fatal on failure, because the lines after it dereference the optional.
        ASSERT_TRUE(view);
        EXPECT_EQ(view->reading, FormatText(kReadingCodePage, {Decimal(c.page), c.source}));
        EXPECT_EQ(view->text, c.text);
    }
}

// The expected pages are asked of the system rather than written down, so the test holds on a
// machine of any language. The second argument of CodePageForText selects the OEM page when true.
TEST(FormatViewText, WithoutALocaleTheSystemsCodePagesAreUsed) {
    CodePages system = Sys().SystemCodePages();
    // Without this check, an ANSI page of 0 on both sides would pass the comparison below
    // unnoticed.
    EXPECT_NE(system.ansi, 0u);
    TextCodePage ansi = CodePageForText(std::nullopt, false, Sys());
    EXPECT_EQ(ansi.codePage, system.ansi);
    EXPECT_EQ(ansi.source, kCodePageOfSystemAnsi);
    TextCodePage oem = CodePageForText(std::nullopt, true, Sys());
    EXPECT_EQ(oem.codePage, system.oem);
    EXPECT_EQ(oem.source, kCodePageOfSystemOem);
}

TEST(FormatViewText, ACodePageTheSystemLacksIsSaidAndNothingIsShown) {
    std::vector<std::uint8_t> bytes{'a', 'b', 0};
    // The text must stay empty instead of being read with some other page, even though these two
    // letters are plain ASCII. The note names the page that was asked for.
    TextView view = ReadCodePageText(bytes, {12345, u"test"}, Sys());
    EXPECT_EQ(view.text, u"");
    EXPECT_EQ(view.notes, Notes({FormatText(kNoCodePageNote, {u"12345"})}));
}

// Here one character is one byte, so the NUL after "ab" is at offset 2 and the two letters behind
// it are counted as 2. The same bytes without a NUL are reported with the block's size.
TEST(FormatViewText, AnsiTextNotesWhatFollowsItsNul) {
    std::vector<std::uint8_t> bytes{'a', 'b', 0, 'z', 'z'};
    TextView view = ReadCodePageText(bytes, {932, u"x"}, Sys());
    EXPECT_EQ(view.text, u"ab");
    EXPECT_EQ(view.notes, Notes({FormatText(kAfterNulNote, {u"2", u"2"})}));
    std::vector<std::uint8_t> unterminated{'a', 'b'};
    EXPECT_EQ(ReadCodePageText(unterminated, {932, u"x"}, Sys()).notes, Notes({FormatText(kNoNulNote, {u"2"})}));
}

// A locale block is read as a 32-bit number from its first four bytes. The text gives it in
// hexadecimal with the locale's name, then a line with its two code pages, which are both 932 for
// Japanese.
TEST(FormatViewText, LocaleBlocks) {
    TextView ja = ReadLocale(Block().U32(0x0411).bytes, Sys());
    EXPECT_EQ(ja.reading, kReadingLocale);
    EXPECT_EQ(ja.text, u"0x0411 ja-JP\r\n" + FormatText(kLocaleCodePagesLine, {u"932", u"932"}));
    EXPECT_TRUE(ja.notes.empty());

    // Eight bytes are more than the number needs: the first four are still read and the note gives
    // the full size. Only the first 12 units are compared, which is the length of "0x0409 en-US".
    TextView longer = ReadLocale(Block().U32(0x0409).U32(0xFFFFFFFF).bytes, Sys());
    EXPECT_EQ(longer.text.substr(0, 12), u"0x0409 en-US");
    EXPECT_EQ(longer.notes, Notes({FormatText(kLocaleLongNote, {u"8"})}));

    // Two bytes are not widened to a locale, although they would spell 0x0411. LocaleOfBlock must
    // refuse them as well, or text would be read with a page taken from an incomplete block.
    TextView shorter = ReadLocale(Block().U16(0x0411).bytes, Sys());
    EXPECT_EQ(shorter.text, u"");
    EXPECT_EQ(shorter.notes, Notes({FormatText(kLocaleShortNote, {u"2"})}));
    EXPECT_FALSE(LocaleOfBlock(Block().U16(0x0411).bytes));

    // A number the system has no name for is still shown. It takes eight hexadecimal digits here,
    // where the small ones above are written with four.
    TextView unknown = ReadLocale(Block().U32(0x7F7F7F7F).bytes, Sys());
    EXPECT_EQ(unknown.text, u"0x7F7F7F7F" + std::u16string(u" ") + std::u16string(kLocaleNameUnknown));
}

// Identifiers from 0xC000 up are handed out by Windows when a name is registered, so the name has
// to decide the reading. The name ending in W is read as UTF-16, the other one with the ANSI page
// of the locale, 932 for 0x0411.
TEST(FormatViewText, AddressesReadAsTheirFormatSays) {
    auto wide = ReadFormatText(0xC100, u"UniformResourceLocatorW", Block().Wide(u"https://例.jp/").U16(0).bytes,
                               {Sys(), std::nullopt});
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->reading, FormatText(kReadingUrl, {kReadingUtf16}));
    EXPECT_EQ(wide->text, u"https://例.jp/");
    auto ansi = ReadFormatText(0xC101, u"UniformResourceLocator", Block().Str("http://a.example/").U8(0).bytes,
                               {Sys(), 0x0411});
    ASSERT_TRUE(ansi);
    EXPECT_EQ(ansi->text, u"http://a.example/");
    EXPECT_NE(ansi->reading.find(u"932"), std::u16string::npos);
}

// The bytes alone decide for a format whose name says nothing. Marks and trailing NULs are left
// out of the text, while a NUL between characters rules the text out.
TEST(FormatViewText, OtherFormatsShowTextOnlyWhenTheirBytesAreText) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        std::optional<std::u16string_view> reading;
        std::u16string text;
    };
    // The control byte case is put together from two strings because a hexadecimal escape takes
    // every hex digit that follows: "\x01b" would be the single byte 1B.
    const Case cases[] = {
        {"RTF", Block().Str("{\\rtf1\\ansi abc}\r\n").U8(0).bytes, kReadingAscii, u"{\\rtf1\\ansi abc}\r\n"},
        {"UTF-8", Block().Str("日本\tx").bytes, kReadingUtf8, u"日本\tx"},
        {"UTF-8 with a mark", Block().Str("\xEF\xBB\xBFok").U8(0).U8(0).bytes, kReadingUtf8Bom, u"ok"},
        {"UTF-16LE", Block().Wide(u"テキスト").U16(0).bytes, kReadingUtf16, u"テキスト"},
        {"UTF-16LE with a mark", Block().U16(0xFEFF).Wide(u"ab\r\n").bytes, kReadingUtf16Bom, u"ab\r\n"},
        {"binary (a PNG signature)", Block().Str("\x89PNG\r\n\x1A\n").U32(0x0D000000).Str("IHDR").bytes, std::nullopt,
         u""},
        {"invalid UTF-8, odd", Block().Str("ab\xFF").bytes, std::nullopt, u""},
        {"NUL inside", Block().Str("ab").U8(0).Str("cd").bytes, std::nullopt, u""},
        {"control byte", Block().Str("a\x01").Str("b").bytes, std::nullopt, u""},
        {"UTF-16 with a lone surrogate", Block().Wide(u"ab").U16(0xD800).Wide(u"c").bytes, std::nullopt, u""},
        {"only NULs", {0, 0, 0, 0}, std::nullopt, u""},
        {"empty", {}, std::nullopt, u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto view = ReadFormatText(0xC200, u"Some Format", c.bytes, {Sys(), std::nullopt});
        ASSERT_EQ(view.has_value(), c.reading.has_value());
        if (!view) continue;
        EXPECT_EQ(view->reading, *c.reading);
        EXPECT_EQ(view->text, c.text);
        // A missing or repeated trailing NUL gets no note here, unlike in ReadUnicodeText, where
        // the format promises a terminator.
        EXPECT_TRUE(view->notes.empty());
    }
}

// ASCII pairs read as UTF-16 look like CJK ideographs, so bytes that are
// valid UTF-8 are read so unless the UTF-16 evidence is clear.
TEST(FormatViewText, ValidUtf8IsNeverTakenForUtf16WithoutClearEvidence) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        std::optional<std::u16string_view> reading;
        std::u16string text;
        std::vector<std::u16string> notes;
    };
    // The offset counts bytes up to the first control byte, and one note serves for several of
    // them. In the blob case, 15 ASCII bytes and three kana of 3 bytes each put it at 24.
    const auto control = [](std::size_t at) { return Notes({FormatText(kControlNote, {Decimal(at)})}); };
    // Control bytes are shown as their control pictures: 01 becomes U+2401 and DEL becomes U+2421.
    // In the hiragana case U+3042 is stored as 42 30, which is also "B0", and so on to "J0". In
    // the last case two of the four bytes are controls, and the pairs 01 41 and 02 42 must not be
    // rescued as U+4101 and U+4202.
    const Case cases[] = {
        {"UTF-8 and two control bytes, even", Block().Str("blob-marker-77 ブロブ\x01\x02").bytes, kReadingUtf8,
         u"blob-marker-77 ブロブ\u2401\u2402", control(24)},
        {"Japanese UTF-8 and a control byte, even", Block().Str("日本語テキスト\x01").bytes, kReadingUtf8,
         u"日本語テキスト\u2401", control(21)},
        {"ASCII with DEL and a NUL after", Block().Str("ab\x7F" "cd").U8(0).bytes, kReadingAscii, u"ab\u2421cd",
         control(2)},
        {"ASCII of even length", Block().Str("abcd").bytes, kReadingAscii, u"abcd", {}},
        {"Japanese UTF-16 without a mark: invalid as UTF-8", Block().Wide(u"日本語テキスト").bytes, kReadingUtf16,
         u"日本語テキスト", {}},
        {"ASCII UTF-16 without a mark: high bytes zero", Block().Wide(u"hello").bytes, kReadingUtf16, u"hello", {}},
        // Hiragana from U+3041 to U+307F is ASCII pairs in UTF-16LE: with no
        // mark nothing tells it from the ASCII it also is.
        {"hiragana UTF-16 without a mark is valid ASCII", Block().Wide(u"あいうえお").bytes, kReadingAscii,
         u"B0D0F0H0J0", {}},
        {"hiragana UTF-16 with a mark", Block().U16(0xFEFF).Wide(u"あいうえお").bytes, kReadingUtf16Bom, u"あいうえお",
         {}},
        {"mostly control bytes are no text, UTF-16 as it may look", Block().Str("\x01" "A\x02" "B").bytes,
         std::nullopt, u"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto view = ReadFormatText(0xC200, u"Some Format", c.bytes, {Sys(), std::nullopt});
        // Names the reading that was chosen when a view appears where none is expected.
        ASSERT_EQ(view.has_value(), c.reading.has_value()) << (view ? Utf16ToUtf8(view->reading) : "");
        if (!view) continue;
        EXPECT_EQ(Utf16ToUtf8(view->reading), Utf16ToUtf8(*c.reading));
        EXPECT_EQ(Utf16ToUtf8(view->text), Utf16ToUtf8(c.text));
        EXPECT_EQ(view->notes, c.notes);
    }
}

TEST(FormatViewText, PredefinedFormatsWithoutATextReadingHaveNoTextView) {
    // Bitmaps, metafiles and file lists among the predefined formats. The block is valid ASCII on
    // purpose, so the refusal must come from the format number and not from the bytes.
    for (std::uint32_t format : {2u, 3u, 8u, 14u, 15u, 17u})
        EXPECT_FALSE(ReadFormatText(format, u"", Block().Str("text").bytes, {Sys(), std::nullopt})) << format;
}

// These bytes are plain ASCII and would also pass as such, so getting the HTML reading shows that
// the name is looked up before the bytes are judged.
TEST(FormatViewText, NamedFormatsFindTheirReadingWhateverTheCase) {
    auto html = ReadFormatText(0xC300, u"html format", Block().Str("Version:0.9\r\n").bytes, {Sys(), std::nullopt});
    ASSERT_TRUE(html);
    EXPECT_EQ(html->reading, kHtmlReading);
}

// The limit counts UTF-16 units of the text shown, not bytes of the block. The cut note comes
// after the other notes.
TEST(FormatViewText, TextsOverTheLimitAreShownInPart) {
    const std::u16string cut = FormatText(kTextCutNote, {Decimal(kTextViewLimit)});
    {
        SCOPED_TRACE("UTF-16");
        Block block;
        // Two bytes of 'a' make the unit 0x6161, so this is a text of five units more than the
        // limit with no NUL in it.
        block.bytes.resize(2 * (kTextViewLimit + 5), 'a');
        TextView view = ReadUnicodeText(block.bytes);
        EXPECT_EQ(view.text.size(), kTextViewLimit);
        EXPECT_EQ(view.notes.back(), cut);
    }
    {
        SCOPED_TRACE("a pair across the limit stays whole");
        Block block;
        // One unit less than the limit is filled, so the pair's high half would be the last unit
        // shown and its low half the first one cut. The view has to stop before the pair, one unit
        // short, and no lone surrogate may be noted.
        for (std::size_t i = 0; i + 1 < kTextViewLimit; ++i) block.U16('a');
        block.Wide(u"\U0001F600").Wide(u"tail");
        TextView view = ReadUnicodeText(block.bytes);
        EXPECT_EQ(view.text.size(), kTextViewLimit - 1);
        EXPECT_EQ(view.notes, Notes({FormatText(kNoNulNote, {Decimal(block.bytes.size())}), cut}));
    }
    {
        SCOPED_TRACE("UTF-8 of another format");
        std::vector<std::uint8_t> bytes(3 * kTextViewLimit, 'x');
        auto view = DetectText(bytes);
        ASSERT_TRUE(view);
        EXPECT_EQ(view->text.size(), kTextViewLimit);
        EXPECT_EQ(view->notes, Notes({cut}));
    }
    {
        SCOPED_TRACE("CF_TEXT");
        std::vector<std::uint8_t> bytes(kTextViewLimit + 1, 'x');
        TextView view = ReadCodePageText(bytes, {932, u"x"}, Sys());
        EXPECT_EQ(view.text.size(), kTextViewLimit);
        EXPECT_EQ(view.notes.back(), cut);
    }
    {
        SCOPED_TRACE("exactly the limit");
        // Twice the limit in bytes is exactly the limit in units. Nothing is lost, so only the
        // missing NUL is noted.
        std::vector<std::uint8_t> bytes(2 * kTextViewLimit, 'a');
        EXPECT_EQ(ReadUnicodeText(bytes).notes, Notes({FormatText(kNoNulNote, {Decimal(bytes.size())})}));
    }
}

// The result is the offset where the broken sequence starts, not where the fault shows: "ab"
// followed by a lone C3 gives 2. U+FFFD in the input is valid and must not be confused with a
// replacement made while decoding.
TEST(FormatViewText, FirstInvalidUtf8ByteIsFoundWherePiecesMeet) {
    struct Case {
        const char* what;
        std::string bytes;
        std::optional<std::size_t> bad;
    };
    // One byte short of 64 KiB, so that whatever follows starts on the last byte of the first
    // piece. The three bytes of 日 then lie at 65535 to 65537, and a check of each piece by itself
    // would call them broken. In the case broken after the boundary, 3 bytes of 日 and 10 letters
    // put the stray byte 13 past this length.
    std::string longA(64 * 1024 - 1, 'a');
    const Case cases[] = {
        {"ASCII", "abc", std::nullopt},
        {"cut at the end", "ab\xC3", 2},
        {"U+FFFD itself", "x\xEF\xBF\xBDy", std::nullopt},
        {"surrogate", "a\xED\xA0\x80", 1},
        {"overlong", "\xC0\xAF", 0},
        {"above U+10FFFF", "ok\xF4\x90\x80\x80", 2},
        {"four bytes", "\xF0\x9F\x98\x80!", std::nullopt},
        {"a character across the piece boundary", longA + "日本", std::nullopt},
        {"a pair across the piece boundary", longA + "\xF0\x9F\x98\x80", std::nullopt},
        {"broken after the boundary", longA + "日" + std::string(10, 'b') + "\x80", longA.size() + 13},
        {"stray continuations across the boundary", longA + std::string(6, '\x80'), longA.size()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FirstInvalidUtf8(c.bytes), c.bad);
    }
}
}  // namespace
