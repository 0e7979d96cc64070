/*
 * Checks how a line is cut into cells and how a table of such lines is turned on its side.
 * SplitFields is tested alone first, since the TransposeTable cases read their rows by the same
 * comma, blank and quote rules. The later tests transpose twice, carry a very long cell through,
 * and ask for a result too large to build.
 */
#include <gtest/gtest.h>

#include "history/LineText.h"
#include "history/Transpose.h"
#include "platform/Exception.h"
#include "platform/Text.h"

namespace {

using Lines = std::vector<std::u16string>;

std::u16string Hist(const Lines& lines) { return JoinLines(lines); }

// Brackets keep one empty field, shown as [], apart from no field at all, which shows as nothing.
std::string Show(const Lines& fields) {
    std::string out;
    for (const auto& f : fields) out += "[" + Utf16ToUtf8(f) + "]";
    return out;
}

// A comma always separates, while a run of blanks separates once and is absorbed beside a comma. A
// comma at the very end leaves an empty last field, but one followed by blanks does not. A quote
// is special only at the start of a field; inside quotes a doubled one stands for itself, and a
// missing closing quote ends with the line. U+3000 is not a blank.
TEST(SplitFields, CommasBlanksAndQuotes) {
    struct Case {
        std::u16string line;
        Lines fields;
    } const cases[] = {
        {u"a,b,c", {u"a", u"b", u"c"}},
        {u"a, b", {u"a", u"b"}},
        {u"a , b", {u"a", u"b"}},
        {u"a b  c", {u"a", u"b", u"c"}},
        {u"a\t\tb", {u"a", u"b"}},
        {u"  a,b  ", {u"a", u"b"}},
        {u",a", {u"", u"a"}},
        {u"a,", {u"a", u""}},
        {u"a,,b", {u"a", u"", u"b"}},
        {u"a, ", {u"a"}},
        {u",", {u"", u""}},
        {u" , ", {u""}},
        {u"", {}},
        {u" \t\x01\x1F ", {}},
        {u"\"\"", {u""}},
        {u"\"a,b\",c", {u"a,b", u"c"}},
        {u"\"a \"\"x\"\" b\"", {u"a \"x\" b"}},
        {u"\"ab\"cd", {u"ab", u"cd"}},
        {u"\"ab\" cd", {u"ab", u"cd"}},
        {u"a\"b,c", {u"a\"b", u"c"}},
        {u"\"abc", {u"abc"}},
        {u"\"a\"\"b", {u"a\"b"}},
        {u"a\u3000b", {u"a\u3000b"}},
        // Beyond the basic table: other separators and quote placements.
        {u"a\uFF0Cb\u3001c", {u"a\uFF0Cb\u3001c"}},
        {u"a\nb\rc", {u"a", u"b", u"c"}},
        {u"\"a\"\"\"", {u"a\""}},
        {u"\"a\"\"", {u"a\""}},
        {u"\"\",\"\"", {u"", u""}},
        {u"\"x\",", {u"x", u""}},
        {u"\"x\" , ", {u"x"}},
        {u"a\"\"b", {u"a\"\"b"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Show(SplitFields(c.line)), Show(c.fields)) << "line " << Utf16ToUtf8(c.line);
}

// The longest row sets the number of result lines, and shorter rows are filled with empty cells:
// 2,11 has no third cell, so the y line ends in a tab. An empty row still takes a column, but
// blank rows alone give no columns and so an empty result.
TEST(TransposeTable, RowsBecomeTabSeparatedColumns) {
    struct Case {
        const char* name;
        std::u16string before, after;
    } const cases[] = {
        {"missing cell", Hist({u"id,x,y", u"1,10,20", u"2,11"}),
         Hist({u"id\t1\t2", u"x\t10\t11", u"y\t20\t"})},
        {"blank separated", Hist({u"a b c", u"d e f"}), Hist({u"a\td", u"b\te", u"c\tf"})},
        {"longer later row", Hist({u"1,2", u"3,4,5"}), Hist({u"1\t3", u"2\t4", u"\t5"})},
        {"empty row", Hist({u"a b", u"", u"c d"}), Hist({u"a\t\tc", u"b\t\td"})},
        {"single row", Hist({u"a,b,c"}), Hist({u"a", u"b", u"c"})},
        {"no final CR LF", u"a,b\r\nc,d", Hist({u"a\tc", u"b\td"})},
        {"blank rows only", Hist({u"", u"  ", u"\t"}), u""},
        {"empty history", u"", u""},
        {"cells kept unquoted", Hist({u"\"a,b\",\"x\"\"y\"", u"\"t\tt\""}),
         Hist({u"a,b\tt\tt", u"x\"y\t"})},
        // A final comma's empty cell has to survive between column passes.
        {"trailing comma", Hist({u"a,", u"b,c,d"}), Hist({u"a\tb", u"\tc", u"\td"})},
        {"single column", Hist({u"x", u"y", u"z"}), Hist({u"x\ty\tz"})},
    };
    for (const auto& c : cases) EXPECT_EQ(Utf16ToUtf8(TransposeTable(c.before)), Utf16ToUtf8(c.after)) << c.name;
}

TEST(TransposeTable, TwiceGivesBackAFullTableButLosesEmptyCells) {
    const std::u16string full = Hist({u"a,b,c", u"d e f"});
    EXPECT_EQ(TransposeTable(TransposeTable(full)), Hist({u"a\tb\tc", u"d\te\tf"}));

    // Tabs run together on the second pass: the empty cell of the middle row
    // ("\te") vanishes and the cell after it moves left.
    const std::u16string holes = Hist({u"a,,c", u"d,e,f"});
    EXPECT_EQ(TransposeTable(holes), Hist({u"a\td", u"\te", u"c\tf"}));
    // The second pass reads the rows as [a][d], [e] and [c][f], so e lands in the first line and
    // the gap in the second.
    EXPECT_EQ(TransposeTable(TransposeTable(holes)), Hist({u"a\te\tc", u"d\t\tf"}));
}

TEST(TransposeTable, LongCellSurvives) {
    std::u16string cell;
    for (int i = 0; i < 5000; ++i) cell.push_back(i % 5 == 0 ? u'\u8868' : static_cast<char16_t>(u'a' + i % 26));
    EXPECT_EQ(TransposeTable(Hist({cell + u",x", u"y"})), Hist({cell + u"\ty", u"x\t"}));
}

// Rows x columns of separators: one line of 10,000 words over 7,000 empty
// lines asks for 70 million units, past the limit, from a text of 34,000.
TEST(TransposeTable, RefusesAResultPastTheLimit) {
    std::u16string table;
    for (int i = 0; i < 10000; ++i) table += u"w ";
    // The first of these line ends closes the line of words; the other 7,000 make the empty rows.
    for (int i = 0; i < 7001; ++i) table += u"\r\n";
    try {
        TransposeTable(table);
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        // The message names the limit, so changing the limit means changing this text too.
        EXPECT_EQ(e.Message(), u"行列交換の結果が 67108864 文字を超えるため実行できません");
    }
}

}  // namespace
