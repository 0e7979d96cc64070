#pragma once
// "FileGroupDescriptorW" and "FileGroupDescriptor": a count, then that many
// FILEDESCRIPTOR records of fixed size (592 bytes wide, 332 ANSI), each with
// a name of up to 260 characters and, under FD_FILESIZE, the file's size.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formatview/Bytes.h"
#include "formatview/TextReadings.h"
#include "platform/SystemText.h"

inline constexpr std::size_t kFileDescriptorWSize = 592;
inline constexpr std::size_t kFileDescriptorASize = 332;
inline constexpr std::uint32_t kFdAttributes = 0x04, kFdFileSize = 0x40;
inline constexpr std::uint32_t kFileAttributeDirectory = 0x10;

struct FileGroupEntry {
    std::u16string name;
    std::optional<std::uint64_t> size;  // when FD_FILESIZE is set
    bool directory = false;             // when FD_ATTRIBUTES says so
};

// Names without their NUL noted one by one; past this, one line counts the rest.
inline constexpr std::size_t kMostUnterminatedNotes = 10;

struct FileGroupInfo {
    std::optional<std::uint32_t> count;
    std::vector<FileGroupEntry> files;  // the records that lie inside the block
    std::vector<std::u16string> problems;
};

inline constexpr std::u16string_view kFileGroupReadingWide = u"ファイル記述子（UTF-16LE の名前）";
inline constexpr std::u16string_view kFileGroupReadingAnsi = u"ファイル記述子（コードページ %s の名前）";
inline constexpr std::u16string_view kFileGroupNoCount = u"個数（先頭 4 バイト）がありません（データは %s バイト）";
inline constexpr std::u16string_view kFileGroupCountPastData =
    u"個数は %s ですが、データ（%s バイト）に収まる記述子は %s 個です（1 個 %s バイト）";
inline constexpr std::u16string_view kFileGroupNameUnterminated = u"%s 番目の名前（オフセット %s）に終端の NUL がありません";
inline constexpr std::u16string_view kFileGroupMoreUnterminated = u"ほかに %s 個の名前に終端の NUL がありません";
inline constexpr std::u16string_view kFileGroupEmpty = u"ファイルは 0 個です";
inline constexpr std::u16string_view kFileGroupSizeLine = u"%s\t%s バイト";
inline constexpr std::u16string_view kFileGroupNoSizeLine = u"%s\t（大きさなし）";
inline constexpr std::u16string_view kFileGroupFolderLine = u"%s\t（フォルダー）";

// ANSI names are read with `page` (the dispatcher's choice for CF_TEXT).
FileGroupInfo ReadFileGroup(Bytes data, bool wide, const ISystemText& system, const TextCodePage& page);

// One file a line: its name, a tab, its size.
TextView FileGroupText(Bytes data, bool wide, const ISystemText& system, const TextCodePage& page);
