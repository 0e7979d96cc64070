// File group descriptors: a count and fixed records, read only as far as the
// block holds them.
#include <gtest/gtest.h>

#include "FormatBlock.h"
#include "formatview/FileGroup.h"
#include "platform/Text.h"

namespace {
// Builds file group blocks byte by byte, reads them back with ReadFileGroup and FileGroupText, and
// compares names, sizes, folder marks, problems and notes. PutRecord lays a Record out in the wide
// form behind a count the test writes first, so the count and the real number of records can be
// made to disagree. The ANSI form is written out by hand in its own test. The bool given to both
// readers picks wide or ANSI records, and kJapanese is the code page passed along for the ANSI
// names.
struct Record {
    std::u16string name;
    std::uint32_t flags = 0;
    std::uint64_t size = 0;
    std::uint32_t attributes = 0;
};

// FILEDESCRIPTORW: flags, CLSID, SIZEL, POINTL, attributes, three FILETIMEs,
// size high and low, then WCHAR cFileName[260].
void PutRecord(Block& b, const Record& r) {
    // Flags 4, zeros 32, attributes 4, file times 24 and size 8 put the name 72 bytes into the
    // record, the figure the offsets below rely on.
    b.U32(r.flags).Zeros(16 + 8 + 8).U32(r.attributes).Zeros(24);
    // The high half goes first, so 0x100000005 is written as 1 and then 5.
    b.U32(static_cast<std::uint32_t>(r.size >> 32)).U32(static_cast<std::uint32_t>(r.size));
    std::size_t at = b.bytes.size();
    // A name may have at most 260 units: the subtraction is unsigned and would wrap for a longer
    // one. At exactly 260 nothing is padded, which is how the tests make a name without its NUL.
    b.Wide(r.name).Zeros(520 - 2 * r.name.size());
    ASSERT_EQ(b.bytes.size() - at, 520u);
}

const TextCodePage kJapanese{932, u"test"};

TEST(FormatViewFileGroup, NamesSizesAndFolders) {
    Block b;
    b.U32(3);
    PutRecord(b, {u"大きい.bin", kFdFileSize, 0x100000005ull});
    // The size bytes hold 12345 but kFdFileSize is not set, so the reader must report no size at
    // all.
    PutRecord(b, {u"no size.txt", 0, 12345});
    PutRecord(b, {u"フォルダー", kFdAttributes | kFdFileSize, 0, kFileAttributeDirectory});
    ASSERT_EQ(b.bytes.size(), 4 + 3 * kFileDescriptorWSize);
    FileGroupInfo info = ReadFileGroup(b.bytes, true, SystemText(), kJapanese);
    EXPECT_TRUE(info.problems.empty());
    ASSERT_EQ(info.files.size(), 3u);
    EXPECT_EQ(info.files[0].name, u"大きい.bin");
    EXPECT_EQ(info.files[0].size, 0x100000005ull);
    EXPECT_FALSE(info.files[1].size);
    EXPECT_TRUE(info.files[2].directory);
    TextView view = FileGroupText(b.bytes, true, SystemText(), kJapanese);
    EXPECT_EQ(view.reading, kFileGroupReadingWide);
    EXPECT_EQ(view.text, FormatText(kFileGroupSizeLine, {u"大きい.bin", u"4294967301"}) + u"\r\n" +
                             FormatText(kFileGroupNoSizeLine, {u"no size.txt"}) + u"\r\n" +
                             FormatText(kFileGroupFolderLine, {u"フォルダー"}) + u"\r\n");
}

TEST(FormatViewFileGroup, MalformedGroupsSayWhatIsWrong) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        std::vector<std::u16string> problems;
        std::size_t files;
    };
    Block two;
    // Three are announced and two follow, so the block is 4 + 2 * 592 = 1188 bytes long.
    two.U32(3);
    PutRecord(two, {u"a"});
    PutRecord(two, {u"b"});
    Block huge;
    huge.U32(0xFFFFFFFF);
    PutRecord(huge, {u"a"});
    // These 100 bytes are too few for another 592-byte record, so one file is read from 4 + 592 +
    // 100 = 696 bytes.
    huge.Zeros(100);
    Block unterminated;
    unterminated.U32(1);
    PutRecord(unterminated, {std::u16string(260, u'x')});
    const Case cases[] = {
        {"three bytes", {1, 0, 0}, {FormatText(kFileGroupNoCount, {u"3"})}, 0},
        {"count past the data", two.bytes, {FormatText(kFileGroupCountPastData, {u"3", u"1188", u"2", u"592"})}, 2},
        {"count of 2^32 - 1", huge.bytes,
         {FormatText(kFileGroupCountPastData, {u"4294967295", u"696", u"1", u"592"})}, 1},
        {"a name without its NUL", unterminated.bytes, {FormatText(kFileGroupNameUnterminated, {u"1", u"76"})}, 1},
        {"no files", Block().U32(0).bytes, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FileGroupInfo info = ReadFileGroup(c.bytes, true, SystemText(), kJapanese);
        EXPECT_EQ(info.problems, c.problems);
        EXPECT_EQ(info.files.size(), c.files);
    }
    EXPECT_EQ(ReadFileGroup(unterminated.bytes, true, SystemText(), kJapanese).files[0].name, std::u16string(260, u'x'));
    // A count of zero is no problem to ReadFileGroup, yet the text still gets a note so that the
    // view explains itself.
    EXPECT_EQ(FileGroupText(Block().U32(0).bytes, true, SystemText(), kJapanese).notes,
              std::vector<std::u16string>{std::u16string(kFileGroupEmpty)});
}

TEST(FormatViewFileGroup, NamesWithoutTheirNulAreNotedAFewTimesAndTheRestCounted) {
    // Exactly at the limit there is no summary line, one above it the summary counts 1, and 4000
    // is far beyond.
    for (std::size_t records : {kMostUnterminatedNotes, kMostUnterminatedNotes + 1, std::size_t{4000}}) {
        SCOPED_TRACE(records);
        Block b;
        b.U32(static_cast<std::uint32_t>(records));
        for (std::size_t i = 0; i < records; ++i) PutRecord(b, {std::u16string(260, u'x')});
        std::vector<std::u16string> expected;
        // The expected offset is that of the name, not of the record: for the second one 4 + 592 +
        // 72 = 668.
        for (std::size_t i = 0; i < std::min(records, kMostUnterminatedNotes); ++i)
            expected.push_back(FormatText(kFileGroupNameUnterminated,
                                          {Decimal(i + 1), Decimal(4 + i * kFileDescriptorWSize + 72)}));
        if (records > kMostUnterminatedNotes)
            expected.push_back(FormatText(kFileGroupMoreUnterminated, {Decimal(records - kMostUnterminatedNotes)}));
        FileGroupInfo info = ReadFileGroup(b.bytes, true, SystemText(), kJapanese);
        EXPECT_EQ(info.files.size(), records);
        EXPECT_EQ(info.problems, expected);
        // The names alone come to 4000 * 260 = 1,040,000 characters, enough for the text to be cut
        // and to note that too.
        EXPECT_EQ(FileGroupText(b.bytes, true, SystemText(), kJapanese).notes.size(),
                  expected.size() + (records == 4000 ? 1 : 0))
            << "and the text's own cut at 4000 names of 260";
    }
}

TEST(FormatViewFileGroup, AnsiNamesAreReadWithTheGivenCodePage) {
    Block b;
    b.U32(1).U32(kFdFileSize).Zeros(16 + 8 + 8 + 4 + 24).U32(0).U32(7);
    std::size_t at = b.bytes.size();
    // Two double-byte characters and ".txt" take 8 bytes, and the padding fills the field up to
    // 260.
    b.Str("\x93\xfa\x96\x7b.txt").Zeros(260 - 8);
    ASSERT_EQ(b.bytes.size() - at, 260u);
    ASSERT_EQ(b.bytes.size(), 4 + kFileDescriptorASize);
    FileGroupInfo info = ReadFileGroup(b.bytes, false, SystemText(), kJapanese);
    ASSERT_EQ(info.files.size(), 1u);
    EXPECT_EQ(info.files[0].name, u"日本.txt");
    EXPECT_EQ(info.files[0].size, 7u);
    EXPECT_EQ(FileGroupText(b.bytes, false, SystemText(), kJapanese).reading,
              FormatText(kFileGroupReadingAnsi, {u"932"}));
}
}  // namespace
