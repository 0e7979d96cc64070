/*
 * Reads a block of fixed-size file records into entries and prints them one to a line.
 * ReadFileGroup takes the count, limits it to the records that fit, and decodes each name as
 * UTF-16 or through a code page, collecting problems on the way. FileGroupText moves those
 * problems into the view's notes, then writes the lines and has the text cut to the viewer's
 * limit.
 */
#include "formatview/FileGroup.h"

#include <algorithm>
#include <cstring>

#include "platform/Text.h"

namespace {
// Name offset and length make up the rest of a record: 72 + 2 * 260 = 592 bytes wide, 72 + 260 =
// 332 in ANSI.
constexpr std::size_t kNameOffset = 72;
constexpr std::size_t kNameUnits = 260;
}  // namespace

FileGroupInfo ReadFileGroup(Bytes data, bool wide, const ISystemText& system, const TextCodePage& page) {
    FileGroupInfo info;
    info.count = ReadLe32(data, 0);
    if (!info.count) {
        info.problems.push_back(FormatText(kFileGroupNoCount, {Decimal(data.size())}));
        return info;
    }
    const std::size_t record = wide ? kFileDescriptorWSize : kFileDescriptorASize;
    // The count was read, so at least 4 bytes exist and the subtraction cannot wrap. A wide block
    // of 1200 bytes holds 1196 / 592 = 2 whole records, whatever its count claims.
    const std::uint64_t fit = (data.size() - 4) / record;
    if (*info.count > fit)
        info.problems.push_back(
            FormatText(kFileGroupCountPastData, {Decimal(*info.count), Decimal(data.size()), Decimal(fit), Decimal(record)}));
    const std::uint64_t n = std::min<std::uint64_t>(*info.count, fit);
    std::uint64_t unterminated = 0;
    for (std::uint64_t i = 0; i < n; ++i) {
        const std::uint64_t base = 4 + i * record;
        FileGroupEntry entry;
        // The reads in this loop are dereferenced unchecked because each record up to n lies
        // wholly inside the block.
        const std::uint32_t flags = *ReadLe32(data, base);
        if (flags & kFdFileSize)
            entry.size = (std::uint64_t{*ReadLe32(data, base + 64)} << 32) | *ReadLe32(data, base + 68);
        entry.directory = (flags & kFdAttributes) && (*ReadLe32(data, base + 36) & kFileAttributeDirectory);
        Bytes name = data.subspan(base + kNameOffset, wide ? 2 * kNameUnits : kNameUnits);
        std::size_t length = 0;
        if (wide) {
            while (length < kNameUnits && (name[2 * length] | name[2 * length + 1]) != 0) ++length;
            for (std::size_t k = 0; k < length; ++k)
                entry.name.push_back(static_cast<char16_t>(name[2 * k] | (name[2 * k + 1] << 8)));
        } else {
            const void* nul = std::memchr(name.data(), 0, name.size());
            length = nul ? static_cast<const std::uint8_t*>(nul) - name.data() : kNameUnits;
            auto decoded = system.CodePageToUnicode(page.codePage, AsChars(name.first(length)));
            // When the chosen code page yields nothing, the system's ANSI conversion supplies the
            // name instead.
            entry.name = decoded ? std::move(*decoded) : system.AnsiToUnicode(AsChars(name.first(length)));
        }
        // A block of garbage can hold hundreds of thousands of such records:
        // a note for each would bury the others and fill the box.
        if (length == kNameUnits && ++unterminated <= kMostUnterminatedNotes)
            info.problems.push_back(
                FormatText(kFileGroupNameUnterminated, {Decimal(i + 1), Decimal(base + kNameOffset)}));
        info.files.push_back(std::move(entry));
    }
    // With 25 such names, ten have their own notes and this line counts the other 15.
    if (unterminated > kMostUnterminatedNotes)
        info.problems.push_back(FormatText(kFileGroupMoreUnterminated, {Decimal(unterminated - kMostUnterminatedNotes)}));
    return info;
}

TextView FileGroupText(Bytes data, bool wide, const ISystemText& system, const TextCodePage& page) {
    FileGroupInfo info = ReadFileGroup(data, wide, system, page);
    TextView view{wide ? std::u16string(kFileGroupReadingWide)
                       : FormatText(kFileGroupReadingAnsi, {Decimal(page.codePage)}),
                  std::move(info.problems), {}};
    // A count of zero is told apart from a missing one, which already has its problem.
    if (info.count && *info.count == 0) view.notes.emplace_back(kFileGroupEmpty);
    for (const auto& file : info.files) {
        // CutToLimit keeps no more than this.
        if (view.text.size() > kTextViewLimit) break;
        // The folder mark wins over a size, even when the record gives both.
        if (file.directory) view.text += FormatText(kFileGroupFolderLine, {file.name});
        else if (file.size) view.text += FormatText(kFileGroupSizeLine, {file.name, Decimal(*file.size)});
        else view.text += FormatText(kFileGroupNoSizeLine, {file.name});
        view.text += kCrLf;
    }
    CutToLimit(view);
    return view;
}
