/*
 * Checks the reading of a dropped-file block in two stages: the fixed header is read into a
 * DropHeader, and a decoder for wide or ANSI names then walks the list from an offset. The
 * decoders take that offset as an argument, so the table rows can pass values that disagree with
 * the block's own header. Blocks are built byte by byte with DropBlock, and each result is
 * compared through Show.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "clipboard/DropFiles.h"
#include "fakes/DropBlock.h"
#include "platform/SystemText.h"
#include "platform/Text.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Names = std::vector<std::u16string>;

// A DROPFILES header with the drop point and fNC filled with junk the decoder
// ignores.
Bytes JunkHeader(std::uint32_t pFiles, std::uint32_t fWide) {
    // Five 32-bit fields make exactly the 20 bytes the header needs: pFiles, the point's x and y,
    // fNC, fWide.
    return DropBlock().U32(pFiles).U32(0x12345678).U32(0x9ABCDEF0).U32(1).U32(fWide).bytes;
}

// A bare header whose list would start at 20, for rows that append a cut-off or unterminated list
// by hand.
DropBlock WideHeader() { return DropBlock::Header(20, true); }
DropBlock AnsiHeader() { return DropBlock::Header(20, false); }

// The brackets keep no names, which gives an empty string, apart from one empty name, which gives
// [].
std::string Show(const Names& names) {
    std::string out;
    for (const auto& n : names) out += "[" + Utf16ToUtf8(n) + "]";
    return out;
}

TEST(DropFiles, HeaderNeedsTwentyBytes) {
    DropHeader h;
    EXPECT_FALSE(ReadDropHeader({}, h));
    EXPECT_FALSE(ReadDropHeader(Bytes(19, 0xFF), h));

    // 0x114 needs more than its low byte read, and 0x00010000 has a zero low half, so a narrower
    // read of fWide would give false.
    ASSERT_TRUE(ReadDropHeader(JunkHeader(0x00000114, 0x00010000), h));
    EXPECT_EQ(h.pFiles, 0x114u);
    EXPECT_TRUE(h.fWide);  // any non-zero value
    // h still holds true from the read before, so this one has to overwrite it.
    ASSERT_TRUE(ReadDropHeader(JunkHeader(20, 0), h));
    EXPECT_FALSE(h.fWide);
}

TEST(DropFiles, WideLists) {
    const std::u16string p1 = u"C:\\Users\\\u592A\u90CE\\My Documents\\a b.txt";
    const std::u16string p2 = u"D:\\\u30C7\u30FC\u30BF\\\U0001F600.png";
    // A name counts only with its whole terminator: "a" plus one zero byte ends at 23, and yields
    // nothing. An empty first name is returned, a later one ends the list. Offset 0xFFFFFFFE plus
    // one two-byte unit would wrap to 0 in 32 bits.
    struct Case {
        const char* name;
        Bytes block;
        std::uint32_t pFiles;
        Names expected;
    } const cases[] = {
        {"two names", DropBlock::Wide({p1, p2}).bytes, 20, {p1, p2}},
        {"empty list", DropBlock::Wide({}).bytes, 20, {u""}},
        {"rounded-up block with junk after the list",
         DropBlock::Wide({p1}).Units(u"JUNK").Zeros(2).Bytes("\xFF").bytes, 20, {p1}},
        {"list further in", DropBlock::Header(28, true).Bytes(std::string(8, '\xEE')).Units(u"x").Zeros(4).bytes, 28,
         {u"x"}},
        {"empty block", {}, 20, {}},
        {"pFiles at the end", WideHeader().bytes, 20, {}},
        {"pFiles past the end", DropBlock::Wide({p1}).bytes, 4096, {}},
        {"pFiles at the top of the range", DropBlock::Wide({p1}).bytes, 0xFFFFFFFF, {}},
        {"pFiles one unit below the top", DropBlock::Wide({p1}).bytes, 0xFFFFFFFE, {}},
        {"last name without terminator", WideHeader().Units(u"a").Zeros(2).Units(u"bc").bytes, 20, {u"a"}},
        {"no final empty name", WideHeader().Units(u"a").Zeros(2).bytes, 20, {u"a"}},
        {"odd byte after a name", WideHeader().Units(u"a").Zeros(2).Bytes("b").bytes, 20, {u"a"}},
        {"odd byte inside the only name", WideHeader().Units(u"a").Bytes("b").bytes, 20, {}},
        {"odd byte where the terminator's high byte goes", WideHeader().Units(u"a").Zeros(1).bytes, 20, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Show(DecodeWideFileNames(c.block, c.pFiles)), Show(c.expected)) << c.name;
}

TEST(DropFiles, AnsiListsInCodePage932) {
    const ISystemText& sys = SystemText();
    // 表 (95 5C) and ソ (83 5C) have a backslash as second byte; ﾃ is one byte.
    const std::string n1 = "C:\\\x95\x5C\\\x83\x5C\xC3.txt";
    const std::string n2 = "D:\\a b";
    // The 13 bytes of n1 become 11 UTF-16 units, since two characters take two bytes each.
    const std::u16string u1 = u"C:\\\u8868\\\u30BD\uFF83.txt";
    const std::u16string u2 = u"D:\\a b";
    // The wide table's odd-byte rows have no counterpart here, as a unit is one byte.
    struct Case {
        const char* name;
        Bytes block;
        std::uint32_t pFiles;
        Names expected;
    } const cases[] = {
        {"double-byte names", DropBlock::Ansi({n1, n2}).bytes, 20, {u1, u2}},
        {"empty list", DropBlock::Ansi({}).bytes, 20, {u""}},
        {"rounded-up block with junk after the list", DropBlock::Ansi({n2}).Bytes("JUNK").Zeros(1).Bytes("X").bytes,
         20, {u2}},
        {"empty block", {}, 20, {}},
        {"pFiles at the end", AnsiHeader().bytes, 20, {}},
        {"pFiles past the end", DropBlock::Ansi({n1}).bytes, 1000, {}},
        {"pFiles at the top of the range", DropBlock::Ansi({n1}).bytes, 0xFFFFFFFF, {}},
        {"last name without terminator", AnsiHeader().Bytes("a").Zeros(1).Bytes("bc").bytes, 20, {u"a"}},
        {"no final empty name", AnsiHeader().Bytes("a").Zeros(1).bytes, 20, {u"a"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Show(DecodeAnsiFileNames(c.block, c.pFiles, sys)), Show(c.expected)) << c.name;
}

}  // namespace
