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
    // Short strings live inside the string object itself; a block costs its
    // allocator's header too.
    constexpr std::size_t kBlockHeader = 16;
    return s.capacity() > std::u16string().capacity() ? (s.capacity() + 1) * sizeof(char16_t) + kBlockHeader : 0;
}

std::uint64_t PackTime(const LocalTime& t) {
    auto field = [](int value, int bits) { return static_cast<std::uint64_t>(value) & ((1u << bits) - 1); };
    return field(t.year, 16) << 36 | field(t.month, 4) << 32 | field(t.day, 5) << 27 | field(t.hour, 5) << 22 |
           field(t.minute, 6) << 16 | field(t.second, 6) << 10 | field(t.millisecond, 10);
}

LocalTime UnpackTime(std::uint64_t p) {
    auto field = [p](int shift, int bits) { return static_cast<int>((p >> shift) & ((1u << bits) - 1)); };
    return {field(36, 16), field(32, 4), field(27, 5), field(22, 5), field(16, 6), field(10, 6), field(0, 10)};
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
            return u"シーケンス番号";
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

std::size_t ChangeLog::StoredBytes(const StoredRow& row) {
    // The deque's slot and the text block; shared paths count on their own.
    return sizeof(StoredRow) + StringBytes(row.texts);
}

ChangeLog::SharedText ChangeLog::Share(std::u16string&& path) {
    if (path.empty()) return nullptr;
    for (const SharedText& recent : recentPaths_)
        if (recent && *recent == path) return recent;
    // The string, and the shared pointer's own block with its deleter.
    const std::size_t bytes = sizeof(std::u16string) + 64 + StringBytes(path);
    auto ledger = sharedBytes_;
    SharedText shared(new std::u16string(std::move(path)), [ledger, bytes](const std::u16string* text) {
        *ledger -= bytes;
        delete text;
    });
    *ledger += bytes;
    recentPaths_[nextRecent_] = shared;
    nextRecent_ = (nextRecent_ + 1) % recentPaths_.size();
    return shared;
}

ChangeLog::StoredProgram ChangeLog::Store(ChangeProgram&& program) {
    return {Share(std::move(program.path)), program.processId, program.lookup, program.any};
}

void ChangeLog::Add(ChangeRow row) {
    // Everything that allocates comes before the first change of the log.
    Cut(row.owner.path, kPathUnits, true);
    Cut(row.holder.path, kPathUnits, true);
    if (row.fileDrop)
        Cut(row.content, kPathUnits, true);
    else
        Cut(row.content, kContentChars, false);
    StoredRow stored;
    stored.time = PackTime(row.time);
    stored.sequence = row.sequence;
    stored.formatCount = row.formatCount;
    stored.skipped = row.skipped;
    stored.kind = row.kind;
    stored.fileDrop = row.fileDrop;
    stored.privateContent = row.privateContent;
    stored.ownWrite = row.ownWrite;
    for (std::u16string& name : row.formatNames) {
        if (stored.nameCount == kFormatNames) break;
        Cut(name, kFormatNameUnits, true);
        stored.nameLengths[stored.nameCount++] = static_cast<std::uint8_t>(name.size());
        stored.texts += name;
    }
    if (!row.privateContent) stored.texts += row.content;
    stored.texts.shrink_to_fit();
    stored.owner = Store(std::move(row.owner));
    stored.holder = Store(std::move(row.holder));
    const std::size_t bytes = StoredBytes(stored);
    rows_.push_back(std::move(stored));
    bytes_ += bytes;
    ++added_;
    while (rows_.size() > kMaxRows || (Bytes() > kMaxBytes && rows_.size() > 1)) {
        bytes_ -= StoredBytes(rows_.front());
        rows_.pop_front();
    }
}

void ChangeLog::Clear() {
    rows_.clear();
    recentPaths_.fill(nullptr);
    bytes_ = 0;
}

ChangeRow ChangeLog::Row(std::size_t index) const {
    const StoredRow& stored = rows_.at(index);
    ChangeRow row;
    row.kind = stored.kind;
    row.time = UnpackTime(stored.time);
    row.sequence = stored.sequence;
    auto program = [](const StoredProgram& p) {
        return ChangeProgram{p.any, p.processId, p.lookup, p.path ? *p.path : std::u16string()};
    };
    row.owner = program(stored.owner);
    row.holder = program(stored.holder);
    row.formatCount = stored.formatCount;
    std::size_t at = 0;
    for (std::size_t i = 0; i < stored.nameCount; ++i) {
        row.formatNames.push_back(stored.texts.substr(at, stored.nameLengths[i]));
        at += stored.nameLengths[i];
    }
    row.content = stored.texts.substr(at);
    row.fileDrop = stored.fileDrop;
    row.privateContent = stored.privateContent;
    row.ownWrite = stored.ownWrite;
    row.skipped = stored.skipped;
    return row;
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
        const ChangeRow row = Row(index);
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
