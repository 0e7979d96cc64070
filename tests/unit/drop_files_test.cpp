#include <gtest/gtest.h>

#include <cstdint>

#include "clipboard/DropFiles.h"
#include "platform/SystemText.h"
#include "platform/Text.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Names = std::vector<std::u16string>;

void PutU32(Bytes& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// A DROPFILES header (drop point and fNC filled with junk the decoder ignores).
Bytes Header(std::uint32_t pFiles, std::uint32_t fWide) {
    Bytes b;
    PutU32(b, pFiles);
    PutU32(b, 0x12345678);
    PutU32(b, 0x9ABCDEF0);
    PutU32(b, 1);
    PutU32(b, fWide);
    return b;
}

void PutWide(Bytes& b, std::u16string_view s) {
    for (char16_t c : s) {
        b.push_back(static_cast<std::uint8_t>(c & 0xFF));
        b.push_back(static_cast<std::uint8_t>(c >> 8));
    }
}

// The usual wide block: header, each name with its terminator, final terminator.
Bytes WideBlock(const Names& names) {
    Bytes b = Header(20, 1);
    for (const auto& n : names) PutWide(b, n + u'\0');
    PutWide(b, std::u16string(1, u'\0'));
    return b;
}

Bytes Concat(Bytes a, const Bytes& tail) {
    a.insert(a.end(), tail.begin(), tail.end());
    return a;
}

std::string Show(const Names& names) {
    std::string out;
    for (const auto& n : names) out += "[" + Utf16ToUtf8(n) + "]";
    return out;
}

TEST(DropFiles, HeaderNeedsTwentyBytes) {
    DropHeader h;
    EXPECT_FALSE(ReadDropHeader({}, h));
    EXPECT_FALSE(ReadDropHeader(Bytes(19, 0xFF), h));

    Bytes b = Header(0x00000114, 0x00010000);
    ASSERT_TRUE(ReadDropHeader(b, h));
    EXPECT_EQ(h.pFiles, 0x114u);
    EXPECT_TRUE(h.fWide);  // any non-zero value
    ASSERT_TRUE(ReadDropHeader(Header(20, 0), h));
    EXPECT_FALSE(h.fWide);
}

TEST(DropFiles, WideLists) {
    const std::u16string p1 = u"C:\\Users\\\u592A\u90CE\\My Documents\\a b.txt";
    const std::u16string p2 = u"D:\\\u30C7\u30FC\u30BF\\\U0001F600.png";
    struct Case {
        const char* name;
        Bytes block;
        std::uint32_t pFiles;
        Names expected;
    } const cases[] = {
        {"two names", WideBlock({p1, p2}), 20, {p1, p2}},
        {"empty list", WideBlock({}), 20, {u""}},
        {"rounded-up block with junk after the list",
         Concat(WideBlock({p1}), {'J', 0, 'U', 0, 'N', 0, 'K', 0, 0, 0, 0xFF}), 20, {p1}},
        {"list further in", Concat(Concat(Header(28, 1), Bytes(8, 0xEE)), Concat({'x', 0, 0, 0}, {0, 0})), 28,
         {u"x"}},
        {"empty block", {}, 20, {}},
        {"pFiles at the end", Header(20, 1), 20, {}},
        {"pFiles past the end", WideBlock({p1}), 4096, {}},
        {"pFiles at the top of the range", WideBlock({p1}), 0xFFFFFFFF, {}},
        {"pFiles one unit below the top", WideBlock({p1}), 0xFFFFFFFE, {}},
        {"last name without terminator", Concat(Header(20, 1), {'a', 0, 0, 0, 'b', 0, 'c', 0}), 20, {u"a"}},
        {"no final empty name", Concat(Header(20, 1), {'a', 0, 0, 0}), 20, {u"a"}},
        {"odd byte after a name", Concat(Header(20, 1), {'a', 0, 0, 0, 'b'}), 20, {u"a"}},
        {"odd byte inside the only name", Concat(Header(20, 1), {'a', 0, 'b'}), 20, {}},
        {"odd byte where the terminator's high byte goes", Concat(Header(20, 1), {'a', 0, 0}), 20, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Show(DecodeWideFileNames(c.block, c.pFiles)), Show(c.expected)) << c.name;
}

TEST(DropFiles, AnsiListsInCodePage932) {
    const ISystemText& sys = SystemText();
    // 表 (95 5C) and ソ (83 5C) have a backslash as second byte; ﾃ is one byte.
    const Bytes n1 = {'C', ':', '\\', 0x95, 0x5C, '\\', 0x83, 0x5C, 0xC3, '.', 't', 'x', 't'};
    const Bytes n2 = {'D', ':', '\\', 'a', ' ', 'b'};
    const std::u16string u1 = u"C:\\\u8868\\\u30BD\uFF83.txt";
    const std::u16string u2 = u"D:\\a b";
    auto ansiBlock = [&](std::initializer_list<Bytes> names) {
        Bytes b = Header(20, 0);
        for (const auto& n : names) {
            b.insert(b.end(), n.begin(), n.end());
            b.push_back(0);
        }
        b.push_back(0);
        return b;
    };
    struct Case {
        const char* name;
        Bytes block;
        std::uint32_t pFiles;
        Names expected;
    } const cases[] = {
        {"double-byte names", ansiBlock({n1, n2}), 20, {u1, u2}},
        {"empty list", ansiBlock({}), 20, {u""}},
        {"rounded-up block with junk after the list", Concat(ansiBlock({n2}), {'J', 'U', 'N', 'K', 0, 'X'}), 20,
         {u2}},
        {"empty block", {}, 20, {}},
        {"pFiles at the end", Header(20, 0), 20, {}},
        {"pFiles past the end", ansiBlock({n1}), 1000, {}},
        {"pFiles at the top of the range", ansiBlock({n1}), 0xFFFFFFFF, {}},
        {"last name without terminator", Concat(Header(20, 0), {'a', 0, 'b', 'c'}), 20, {u"a"}},
        {"no final empty name", Concat(Header(20, 0), {'a', 0}), 20, {u"a"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Show(DecodeAnsiFileNames(c.block, c.pFiles, sys)), Show(c.expected)) << c.name;
}

}  // namespace
