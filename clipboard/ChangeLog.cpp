#include "clipboard/ChangeLog.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "platform/Text.h"

namespace {

constexpr std::u16string_view kEllipsis = u"…";

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
// A unit that starts or ends a line somewhere: kept out of a row's line.
bool IsLineControl(char16_t c) { return c < 0x20 || c == 0x7F || c == 0x85 || c == 0x2028 || c == 0x2029; }

// Where the text passes count code points (a pair counts once), never
// inside a pair; npos when it does not.
std::size_t CutPoint(std::u16string_view text, std::size_t count) {
    std::size_t i = 0;
    for (std::size_t n = 0; n < count; ++n) {
        if (i >= text.size()) return std::u16string_view::npos;
        i += (IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) ? 2 : 1;
    }
    return i < text.size() ? i : std::u16string_view::npos;
}

// Cut to at most count code points, or units when units is set, with an
// ellipsis where something was left off; the capacity trimmed to the text.
void Cut(std::u16string& text, std::size_t count, bool units) {
    std::size_t at = units ? (text.size() > count ? count : std::u16string::npos) : CutPoint(text, count);
    if (at == std::u16string::npos) {
        text.shrink_to_fit();
        return;
    }
    if (units && at > 0 && IsHighSurrogate(text[at - 1]) && IsLowSurrogate(text[at])) --at;
    text.resize(at);
    text += kEllipsis;
    text.shrink_to_fit();
}

std::size_t StringBytes(const std::u16string& s) {
    // Short strings live inside the string object itself.
    return s.capacity() > std::u16string().capacity() ? (s.capacity() + 1) * sizeof(char16_t) : 0;
}

std::size_t RowBytes(const ChangeRow& row) {
    std::size_t bytes = sizeof(ChangeRow) + sizeof(std::size_t) + StringBytes(row.owner.path) +
                        StringBytes(row.holder.path) + StringBytes(row.content) +
                        row.formatNames.capacity() * sizeof(std::u16string);
    for (const std::u16string& name : row.formatNames) bytes += StringBytes(name);
    return bytes;
}

std::u16string Decimal(std::uint64_t value) { return IntToStr(static_cast<std::int64_t>(value)); }

std::u16string Digits(int value, int width) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%0*d", width, value);
    return Utf8ToUtf16(buffer);
}

std::u16string FileNameOf(std::u16string_view path) {
    const std::size_t slash = path.find_last_of(u"\\/");
    return std::u16string(slash == std::u16string_view::npos ? path : path.substr(slash + 1));
}

std::u16string ProgramText(const ChangeProgram& program, bool fullPath) {
    if (!program.any) return std::u16string(kChangeNoOwner);
    const std::u16string id = Decimal(program.processId);
    switch (program.lookup) {
        case ProcessLookup::Found:
            return FormatText(kChangeProgram, {fullPath ? program.path : FileNameOf(program.path), id});
        case ProcessLookup::Ended:
            return FormatText(kChangeProgramEnded, {id});
        case ProcessLookup::Denied:
            return FormatText(kChangeProgramDenied, {id});
        case ProcessLookup::Failed:
            break;
    }
    return FormatText(kChangeProgramUnknown, {id});
}

std::u16string TimeText(const LocalTime& t) {
    return Digits(t.year, 4) + u'/' + Digits(t.month, 2) + u'/' + Digits(t.day, 2) + u' ' + Digits(t.hour, 2) +
           u':' + Digits(t.minute, 2) + u':' + Digits(t.second, 2) + u'.' + Digits(t.millisecond, 3);
}

std::u16string FormatsText(const ChangeRow& row) {
    if (row.kind != ChangeRow::Kind::Content) return {};
    std::u16string text = FormatText(kChangeFormatCount, {Decimal(row.formatCount)});
    for (std::size_t i = 0; i < row.formatNames.size(); ++i) {
        text += i == 0 ? u": " : u", ";
        text += row.formatNames[i];
    }
    if (!row.formatNames.empty() && row.formatCount > row.formatNames.size()) text += u", …";
    return text;
}

std::u16string RemarksText(const ChangeRow& row, bool fullPaths) {
    std::vector<std::u16string> remarks;
    switch (row.kind) {
        case ChangeRow::Kind::Refused:
            remarks.push_back(row.holder.any ? FormatText(kChangeRefusedBy, {ProgramText(row.holder, fullPaths)})
                                             : std::u16string(kChangeRefusedByUnknown));
            break;
        case ChangeRow::Kind::Unreadable:
            remarks.emplace_back(kChangeUnreadable);
            break;
        case ChangeRow::Kind::Content:
            if (row.Emptied())
                remarks.push_back(row.owner.any ? FormatText(kChangeEmptiedBy, {ProgramText(row.owner, fullPaths)})
                                                : std::u16string(kChangeEmptied));
            if (row.privateContent) remarks.emplace_back(kChangePrivate);
            break;
    }
    if (row.ownWrite) remarks.emplace_back(kChangeOwnWrite);
    if (row.skipped > 0) remarks.push_back(FormatText(kChangeSkipped, {Decimal(row.skipped)}));
    std::u16string text;
    for (const std::u16string& remark : remarks) {
        if (!text.empty()) text += u"、";
        text += remark;
    }
    return text;
}

void AppendCell(std::u16string& line, std::u16string_view cell, bool first) {
    if (!first) line += u'\t';
    line += EscapeForExport(cell);
}

}  // namespace

std::u16string_view ChangeColumnCaption(ChangeColumn column) {
    switch (column) {
        case ChangeColumn::Time:
            return u"時刻";
        case ChangeColumn::Sequence:
            return u"番号";
        case ChangeColumn::Owner:
            return u"所有者";
        case ChangeColumn::Formats:
            return u"形式";
        case ChangeColumn::Content:
            return u"内容";
        case ChangeColumn::Remarks:
            return u"備考";
    }
    return {};
}

std::u16string_view LeadingCodePoints(std::u16string_view text, std::size_t count) {
    const std::size_t at = CutPoint(text, count);
    return at == std::u16string_view::npos ? text : text.substr(0, at);
}

void ChangeLog::Add(ChangeRow row) {
    // Everything that allocates comes before the first change of the log.
    Cut(row.owner.path, kPathUnits, true);
    Cut(row.holder.path, kPathUnits, true);
    if (row.fileDrop)
        Cut(row.content, kPathUnits, true);
    else
        Cut(row.content, kContentChars, false);
    if (row.formatNames.size() > kFormatNames) row.formatNames.resize(kFormatNames);
    row.formatNames.shrink_to_fit();
    for (std::u16string& name : row.formatNames) Cut(name, kFormatNameUnits, true);
    const std::size_t bytes = RowBytes(row);
    rows_.push_back(std::move(row));
    try {
        rowBytes_.push_back(bytes);
    } catch (...) {
        rows_.pop_back();
        throw;
    }
    bytes_ += bytes;
    ++added_;
    while (rows_.size() > kMaxRows || (bytes_ > kMaxBytes && rows_.size() > 1)) {
        bytes_ -= rowBytes_.front();
        rowBytes_.pop_front();
        rows_.pop_front();
    }
}

void ChangeLog::Clear() {
    rows_.clear();
    rowBytes_.clear();
    bytes_ = 0;
}

std::u16string ChangeCellRaw(const ChangeRow& row, ChangeColumn column, bool fullPaths) {
    switch (column) {
        case ChangeColumn::Time:
            return TimeText(row.time);
        case ChangeColumn::Sequence:
            return Decimal(row.sequence);
        case ChangeColumn::Owner:
            return ProgramText(row.owner, fullPaths);
        case ChangeColumn::Formats:
            return FormatsText(row);
        case ChangeColumn::Content:
            return row.privateContent ? std::u16string() : row.content;
        case ChangeColumn::Remarks:
            return RemarksText(row, fullPaths);
    }
    return {};
}

std::u16string ChangeLog::CellText(std::size_t index, ChangeColumn column) const {
    return OneLineText(ChangeCellRaw(Row(index), column, false));
}

std::u16string OneLineText(std::u16string_view text) {
    std::u16string line(text);
    for (std::size_t i = 0; i < line.size(); ++i) {
        char16_t& c = line[i];
        if (IsHighSurrogate(c) && i + 1 < line.size() && IsLowSurrogate(line[i + 1])) {
            ++i;
        } else if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
            c = u'\uFFFD';
        } else if (c < 0x20) {
            c = static_cast<char16_t>(0x2400 + c);  // the C0 controls' pictures
        } else if (c == 0x7F) {
            c = u'\u2421';
        } else if (IsLineControl(c)) {
            c = u'\u2424';  // a line break of its own: the newline picture
        }
    }
    return line;
}

std::u16string EscapeForExport(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    auto hex = [&out](char16_t c) {
        static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
        out += u"\\u";
        for (int shift = 12; shift >= 0; shift -= 4) out += kDigits[(c >> shift) & 0xF];
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            out += c;
            out += text[++i];
        } else if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
            hex(c);
        } else if (c == u'\\') {
            out += u"\\\\";
        } else if (c == u'\t') {
            out += u"\\t";
        } else if (c == u'\r') {
            out += u"\\r";
        } else if (c == u'\n') {
            out += u"\\n";
        } else if (IsLineControl(c)) {
            hex(c);
        } else {
            out += c;
        }
    }
    return out;
}

std::string ChangeLog::ExportText(std::span<const std::size_t> indexes) const {
    std::u16string line;
    for (ChangeColumn column : kChangeColumns) AppendCell(line, ChangeColumnCaption(column), line.empty());
    std::string out = Utf16ToUtf8(line) + "\r\n";
    for (std::size_t index : indexes) {
        const ChangeRow& row = Row(index);
        line.clear();
        bool first = true;
        for (ChangeColumn column : kChangeColumns) {
            AppendCell(line, ChangeCellRaw(row, column, true), first);
            first = false;
        }
        out += Utf16ToUtf8(line);
        out += "\r\n";
    }
    return out;
}

std::string ChangeLog::ExportAll() const {
    std::vector<std::size_t> all(rows_.size());
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = i;
    return ExportText(all);
}
