// The change log on its own: its limits, each cell as a list shows it, and
// the rows as the saved file holds them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clipboard/ChangeLog.h"
#include "platform/Text.h"

namespace {

// Checks the change log without a form or clipboard, by adding rows built by hand and reading them
// back. A row passes through three stages: adding cuts its long texts and drops the oldest rows
// when a limit is reached, a cell turns it into one displayable line, and the export writes it as
// escaped, tab-separated text. Most tests start from one ordinary row and change a few fields. Two
// small splitters take an export apart again into lines and cells, so its layout is checked along
// with its values.
ChangeProgram Program(std::uint32_t id, std::u16string path, ProcessLookup lookup = ProcessLookup::Found) {
    return {true, id, lookup, std::move(path)};
}

// Gives a complete, unremarkable row, so that a test states only what differs. The date and time
// parts are small on purpose: 9, 5, 7 and 42 must show as 09:05:07.042. The format count equals
// the number of names, so no ellipsis follows them.
ChangeRow TextRow(std::uint32_t sequence, std::u16string content = u"abc") {
    ChangeRow row;
    row.time = {2027, 1, 4, 9, 5, 7, 42};
    row.sequence = sequence;
    row.owner = Program(1234, u"C:\\Program Files\\Editor\\editor.exe");
    row.formatCount = 4;
    row.formatNames = {u"CF_UNICODETEXT", u"CF_LOCALE", u"CF_TEXT", u"CF_OEMTEXT"};
    row.content = std::move(content);
    return row;
}

// Splits at CR LF and expects the text to end with one. For "a\r\nb\r\n" the start moves from 0 to
// 3 to 6, the size of the text, and the lines are a and b. An unfinished last line is reported as
// a failure and left out.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    EXPECT_EQ(start, text.size()) << "the last line has no line break";
    return lines;
}

// Gives one cell more than there are tabs, keeping empty ones: "a\t" yields "a" and "". An export
// line with no remarks therefore still has its sixth cell.
std::vector<std::string> Cells(const std::string& line) {
    std::vector<std::string> cells;
    size_t start = 0;
    for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
        cells.push_back(line.substr(start, tab - start));
    cells.push_back(line.substr(start));
    return cells;
}

TEST(ChangeLog, KeepsTheLastRowsAndCountsEveryRowEverAdded) {
    ChangeLog log;
    // Sequences start at 1 and five rows too many are added, so 1 to 5 must be dropped and 6
    // becomes the first.
    for (std::uint32_t i = 1; i <= ChangeLog::kMaxRows + 5; ++i) log.Add(TextRow(i));
    EXPECT_EQ(log.Count(), ChangeLog::kMaxRows);
    EXPECT_EQ(log.AddedCount(), ChangeLog::kMaxRows + 5);
    // Counted from 0 over all rows ever added: the added count less the rows kept, which is 5
    // here.
    EXPECT_EQ(log.FirstRowNumber(), 5u);
    EXPECT_EQ(log.Row(0).sequence, 6u);  // the oldest went first
    EXPECT_EQ(log.Row(log.Count() - 1).sequence, ChangeLog::kMaxRows + 5);
    EXPECT_LE(log.Bytes(), ChangeLog::kMaxBytes);

    log.Clear();
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_EQ(log.Bytes(), 0u);
    EXPECT_EQ(log.AddedCount(), ChangeLog::kMaxRows + 5);  // what is new stays telling
    log.Add(TextRow(99));
    // Clearing does not restart the numbering. The added count is now kMaxRows + 6 with one row
    // kept, so that row has number kMaxRows + 5.
    EXPECT_EQ(log.FirstRowNumber(), ChangeLog::kMaxRows + 5);
}

TEST(ChangeLog, LargeRowsStayWithinTheBytesAndTheNewestIsKept) {
    ChangeLog log;
    // Long paths, names and texts, far beyond what a row keeps of them.
    const std::u16string longPath = u"C:\\" + std::u16string(4000, u'p') + u".exe";
    std::size_t largest = 0;
    for (std::uint32_t i = 1; i <= 5000; ++i) {
        ChangeRow row = TextRow(i, std::u16string(5000, u'x'));
        // Drops and plain texts alternate because their contents have different limits. Row 5000
        // is a drop and row 4999 a text, and both are looked at below.
        row.fileDrop = i % 2 == 0;
        row.owner.path = longPath;
        row.formatNames.assign(20, std::u16string(1000, u'n'));
        // The count is separate from the names: the log may cut the list of names, while the
        // number of formats is given on its own.
        row.formatCount = 200;
        log.Add(std::move(row));
        // Taken after every add, so a log that went over its limit and shrank later would still be
        // caught.
        largest = std::max(largest, log.Bytes());
    }
    EXPECT_LE(largest, ChangeLog::kMaxBytes);
    EXPECT_LT(log.Count(), 5000u);
    EXPECT_GT(log.Count(), 500u);  // each row's texts are cut, so many still fit
    EXPECT_EQ(log.Row(log.Count() - 1).sequence, 5000u);
    // The kept sequences have no gaps: if 600 rows remained, the first would be 4401.
    EXPECT_EQ(log.Row(0).sequence, 5000u - log.Count() + 1);
    const ChangeRow last = log.Row(log.Count() - 1);
    EXPECT_EQ(last.formatNames.size(), ChangeLog::kFormatNames);
    EXPECT_EQ(last.owner.path.size(), ChangeLog::kPathUnits + 1);  // and the ellipsis
    EXPECT_EQ(last.content.size(), ChangeLog::kPathUnits + 1);     // a drop's path
    // This is row 4999, a plain text. Its characters are one unit each, so the limit in characters
    // is also its length in units, plus one for the ellipsis.
    EXPECT_EQ(log.Row(log.Count() - 2).content.size(), ChangeLog::kContentChars + 1);
}

// The limit is 100 characters, not units. One hundred pairs are 200 units and stay whole; 99
// letters and a pair are 101 units but 100 characters, so the cut falls behind the pair. Cutting
// at 100 units would leave half of it.
TEST(ChangeLog, ATextIsCutAfterItsFirstCharactersNeverInsideAPair) {
    const std::u16string pair = u"\U0001F600";
    const struct {
        const char* name;
        std::u16string content;
        std::u16string kept;
    } cases[] = {
        {"short", u"abc", u"abc"},
        {"exactly the limit", std::u16string(100, u'a'), std::u16string(100, u'a')},
        {"one more", std::u16string(101, u'a'), std::u16string(100, u'a') + u"…"},
        {"pairs count once", [&] { std::u16string s; for (int i = 0; i < 100; ++i) s += pair; return s; }(),
         [&] { std::u16string s; for (int i = 0; i < 100; ++i) s += pair; return s; }()},
        {"a pair at the cut", std::u16string(99, u'a') + pair + u"b", std::u16string(99, u'a') + pair + u"…"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ChangeLog log;
        log.Add(TextRow(1, c.content));
        EXPECT_EQ(log.Row(0).content, c.kept);
    }
}

TEST(ChangeLog, EachCellIsOneLineWithItsControlsAndBrokenPairsShownSafely) {
    const struct {
        const char* name;
        // Text with a zero inside is built with an explicit length, since a string made from a
        // bare literal ends at its first zero.
        std::u16string content;
        // Controls below 0x20 appear as U+2400 plus their code, so a tab, 0x09, is U+2409. DEL has
        // its own sign, the other line ends share U+2424, and a lone half becomes U+FFFD.
        std::u16string shown;
    } cases[] = {
        {"tab and line breaks", u"a\tb\r\nc", u"a\u2409b\u240D\u240Ac"},
        {"NUL, escape and DEL", std::u16string(u"x\0y\x1B\x7F", 5), u"x\u2400y\u241B\u2421"},
        {"other line ends", u"a\u0085b\u2028c\u2029", u"a\u2424b\u2424c\u2424"},
        {"lone halves", u"a\xD800" u"b\xDC00", u"a\uFFFDb\uFFFD"},
        {"a pair stays whole", u"\U0001F600", u"\U0001F600"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ChangeLog log;
        log.Add(TextRow(1, c.content));
        EXPECT_EQ(log.CellText(0, ChangeColumn::Content), c.shown);
    }
    // Format names of any content are cells too.
    ChangeLog log;
    ChangeRow row = TextRow(1);
    // A registered format's name is text from another program, so it needs the same treatment as
    // content or it could break the list's line.
    row.formatNames = {u"bad\r\nname\xD800"};
    row.formatCount = 1;
    log.Add(row);
    EXPECT_EQ(log.CellText(0, ChangeColumn::Formats), u"1 個: bad\u240D\u240Aname\uFFFD");
}

TEST(ChangeLog, TheOwnerTimeFormatsAndRemarksCells) {
    // Takes any callable, as each lambda in the table has its own type. The change works on a
    // fresh row by reference, so no case affects another.
    auto with = [](auto change) {
        ChangeRow row = TextRow(77);
        change(row);
        return row;
    };
    const struct {
        const char* name;
        ChangeRow row;
        std::u16string owner, formats, remarks;
    } cases[] = {
        {"a program's copy", TextRow(77), u"editor.exe（プロセス ID 1234）",
         u"4 個: CF_UNICODETEXT, CF_LOCALE, CF_TEXT, CF_OEMTEXT", u""},
        {"no window owns it", with([](ChangeRow& r) { r.owner = {}; }), u"なし",
         u"4 個: CF_UNICODETEXT, CF_LOCALE, CF_TEXT, CF_OEMTEXT", u""},
        {"the owner has ended", with([](ChangeRow& r) { r.owner = Program(55, u"", ProcessLookup::Ended); }),
         u"終了したプロセス（プロセス ID 55）", u"4 個: CF_UNICODETEXT, CF_LOCALE, CF_TEXT, CF_OEMTEXT", u""},
        {"an elevated owner", with([](ChangeRow& r) { r.owner = Program(4, u"", ProcessLookup::Denied); }),
         u"開けないプロセス（プロセス ID 4）", u"4 個: CF_UNICODETEXT, CF_LOCALE, CF_TEXT, CF_OEMTEXT", u""},
        {"more formats than named", with([](ChangeRow& r) { r.formatCount = 9; }), u"editor.exe（プロセス ID 1234）",
         u"9 個: CF_UNICODETEXT, CF_LOCALE, CF_TEXT, CF_OEMTEXT, …", u""},
        {"emptied", with([](ChangeRow& r) {
             // No formats is what makes the remark say the clipboard was emptied; the names and
             // content are cleared to match it.
             r.formatCount = 0;
             r.formatNames.clear();
             r.content.clear();
         }),
         u"editor.exe（プロセス ID 1234）", u"0 個", u"editor.exe（プロセス ID 1234） が空にしました"},
        {"private, own and skipped", with([](ChangeRow& r) {
             // All three remarks apply at once and are joined in a fixed order: private, own
             // change, skipped count.
             r.privateContent = true;
             r.ownWrite = true;
             r.skipped = 3;
         }),
         u"editor.exe（プロセス ID 1234）", u"4 個: CF_UNICODETEXT, CF_LOCALE, CF_TEXT, CF_OEMTEXT",
         u"非公開の内容（表示しません）、Morunami 自身の変更、+3 件"},
        {"refused, holder known", with([](ChangeRow& r) {
             // The row still holds its four formats, but the formats cell must be empty: the kind
             // decides, not the fields left over.
             r.kind = ChangeRow::Kind::Refused;
             r.holder = Program(900, u"C:\\tools\\holder.exe");
         }),
         u"editor.exe（プロセス ID 1234）", u"", u"開けませんでした（holder.exe（プロセス ID 900） が開いていました）"},
        {"refused, holder unknown", with([](ChangeRow& r) { r.kind = ChangeRow::Kind::Refused; }),
         u"editor.exe（プロセス ID 1234）", u"", u"開けませんでした（開いていたプログラムは不明）"},
        {"unreadable", with([](ChangeRow& r) { r.kind = ChangeRow::Kind::Unreadable; }),
         u"editor.exe（プロセス ID 1234）", u"", u"内容を読み取れませんでした"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ChangeLog log;
        log.Add(c.row);
        EXPECT_EQ(log.CellText(0, ChangeColumn::Time), u"2027/01/04 09:05:07.042");
        EXPECT_EQ(log.CellText(0, ChangeColumn::Sequence), u"77");
        EXPECT_EQ(log.CellText(0, ChangeColumn::Owner), c.owner);
        EXPECT_EQ(log.CellText(0, ChangeColumn::Formats), c.formats);
        EXPECT_EQ(log.CellText(0, ChangeColumn::Remarks), c.remarks);
    }
    // Private content shows nothing even if a row were given some.
    ChangeLog log;
    // The row keeps its "abc" here, so the empty cell comes from the private flag and not from
    // missing content.
    log.Add(with([](ChangeRow& r) { r.privateContent = true; }));
    EXPECT_EQ(log.CellText(0, ChangeColumn::Content), u"");
}

TEST(ChangeLog, TheExportIsOneLinePerRowEscapedWithFullPaths) {
    ChangeLog log;
    // The zero is added as a string of its own, because inside the literal it would end the text
    // there.
    log.Add(TextRow(1, u"tab\there\r\nnext\\line\nlone\xDC01 pair\U0001F600 nul" + std::u16string(1, u'\0') +
                           u"\u2028"));
    ChangeRow emptied = TextRow(2, u"");
    emptied.formatCount = 0;
    emptied.formatNames.clear();
    // A raw tab in the path would split the owner into two cells; escaped, the line keeps its six.
    emptied.owner = Program(8, u"D:\\a\tb\\clean.exe");
    log.Add(emptied);
    log.Add(TextRow(3, u"third"));

    const std::vector<std::string> lines = Lines(log.ExportAll());
    // The heading and three rows. The first row's content has line breaks of its own, which would
    // raise this count if they were not escaped.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "時刻\tシーケンス番号\t所有者\t形式\t内容\t備考");
    EXPECT_EQ(Cells(lines[1]),
              (std::vector<std::string>{"2027/01/04 09:05:07.042", "1",
                                        "C:\\\\Program Files\\\\Editor\\\\editor.exe（プロセス ID 1234）",
                                        "4 個: CF_UNICODETEXT, CF_LOCALE, CF_TEXT, CF_OEMTEXT",
                                        "tab\\there\\r\\nnext\\\\line\\nlone\\uDC01 pair\xF0\x9F\x98\x80 nul\\u0000\\u2028",
                                        ""}));
    const std::vector<std::string> second = Cells(lines[2]);
    ASSERT_EQ(second.size(), 6u);
    EXPECT_EQ(second[2], "D:\\\\a\\tb\\\\clean.exe（プロセス ID 8）");
    EXPECT_EQ(second[5], "D:\\\\a\\tb\\\\clean.exe（プロセス ID 8） が空にしました");
    EXPECT_TRUE(IsValidUtf8(log.ExportAll()));

    // The selected rows only, in the order given.
    const std::size_t selected[] = {2, 0};
    const std::vector<std::string> some = Lines(log.ExportText(selected));
    ASSERT_EQ(some.size(), 3u);
    EXPECT_EQ(Cells(some[1])[1], "3");
    EXPECT_EQ(Cells(some[2])[1], "1");
    // An empty log still exports its heading, with a line break after it.
    EXPECT_EQ(Lines(ChangeLog().ExportAll()), std::vector<std::string>{lines[0]});
}

}  // namespace
