/*
 * Reads a block's header of Name:value lines, turns its byte offsets into bounds fit for slicing,
 * and builds a text view of the fields, the fragment and the whole HTML. ReadHtmlHeader collects
 * the raw values, parses them, then compares the offsets with one another. A field that fails a
 * check gets a problem text and no offset, so later comparisons pass it over. ReadHtmlFormat
 * relies on that and slices with Part only where both ends still have an offset.
 */
#include "formatview/HtmlFormat.h"

#include <algorithm>

#include "platform/Text.h"

namespace {
// Longer values are shown cut: a header line is short, a hostile one is not.
constexpr std::size_t kValueShown = 256;

bool IsLetter(std::uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// MinusOne is apart from Negative because -1 in StartHTML and EndHTML means that no context was
// written, while other negative values are errors.
enum class Parsed { Number, NotNumber, Negative, MinusOne, Huge };

// Takes blanks, at most one sign, then digits only: "+105" and "00105" both give 105, while "12a"
// and a lone "-" are NotNumber. Use `value` only when the result is Number.
Parsed ParseOffset(std::string_view s, std::uint64_t& value) {
    s = Trim(s);
    bool negative = false;
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty()) return Parsed::NotNumber;
    value = 0;
    bool huge = false;
    for (char c : s) {
        if (c < '0' || c > '9') return Parsed::NotNumber;
        unsigned digit = static_cast<unsigned>(c - '0');
        // Tests before multiplying, so value cannot wrap: after 1844674407370955161 the digit 5
        // still fits, as UINT64_MAX, and 6 does not. The loop runs on once huge is set, because a
        // later non-digit must still give NotNumber.
        if (value > (UINT64_MAX - digit) / 10) huge = true;
        else value = value * 10 + digit;
    }
    // "-0" is not caught here and counts as the Number 0.
    if (negative && (huge || value != 0)) return huge || value != 1 ? Parsed::Negative : Parsed::MinusOne;
    return huge ? Parsed::Huge : Parsed::Number;
}

bool IsOffset(HtmlField f) { return f != HtmlField::Version && f != HtmlField::SourceURL; }

std::u16string_view NameOf(HtmlField f) { return kHtmlFieldNames[static_cast<std::size_t>(f)]; }

// Marks `later` when it lies before `earlier`; only offsets that passed the
// earlier checks take part.
void Order(HtmlFormatInfo& info, HtmlField earlier, HtmlField later) {
    auto& a = info[earlier];
    auto& b = info[later];
    // Equal offsets pass, so an empty fragment is valid. With StartFragment at 200 and EndFragment
    // at 150, EndFragment loses its offset and StartFragment keeps its own.
    if (!a.offset || !b.offset || *b.offset >= *a.offset) return;
    b.problem = FormatText(kHtmlBefore, {NameOf(earlier), Decimal(*a.offset)});
    b.offset.reset();
}

// The upper-bound twin of Order: `f` loses its offset when it lies past `bound`, and may equal it.
void NotAfter(HtmlFormatInfo& info, HtmlField bound, HtmlField f) {
    auto& a = info[bound];
    auto& b = info[f];
    if (!a.offset || !b.offset || *b.offset <= *a.offset) return;
    b.problem = FormatText(kHtmlAfter, {NameOf(bound), Decimal(*a.offset)});
    b.offset.reset();
}

// Both offsets must be present, with start <= end <= data.size(), or the subtraction would wrap.
// The start is also passed to ReadUtf8, so a bad byte 5 into a fragment at 100 is reported at 105
// of the block.
TextView Part(Bytes data, const HtmlFormatInfo& info, HtmlField start, HtmlField end) {
    return ReadUtf8(data.subspan(*info[start].offset, *info[end].offset - *info[start].offset), *info[start].offset,
                    u"");
}
}  // namespace

// With null `notes`, repeated fields are still ignored but not reported. After the checks a field
// never has both an offset and a problem.
HtmlFormatInfo ReadHtmlHeader(Bytes data, std::vector<std::u16string>* notes) {
    HtmlFormatInfo info;
    // Views into `data`, kept uncut so that shortening a value for display cannot change the
    // number parsed from it.
    std::array<std::string_view, kHtmlFieldCount> raw;
    std::string_view all = AsChars(data.first(std::min(data.size(), kHtmlHeaderLimit)));
    std::uint64_t firstStart = UINT64_MAX;  // the header ends where the HTML starts
    std::size_t pos = 0;
    while (pos < all.size() && pos < firstStart) {
        std::size_t eol = std::min(all.find_first_of("\r\n", pos), all.size());
        std::string_view line = all.substr(pos, eol - pos);
        std::size_t colon = line.find(':');
        // The first line that is not ASCII letters followed by a colon ends the header; a blank
        // line does so too.
        if (colon == 0 || colon == std::string_view::npos ||
            !std::all_of(line.begin(), line.begin() + colon, [](char c) { return IsLetter(c); }))
            break;
        std::string_view value = line.substr(colon + 1);
        // Only ASCII letters get this far, so widening each char gives correct UTF-16.
        const std::u16string name(line.begin(), line.begin() + colon);
        for (std::size_t i = 0; i < kHtmlFieldCount; ++i) {
            if (!SameAsciiName(name, kHtmlFieldNames[i])) continue;
            // The first occurrence wins; a repeat leaves both the shown value and the raw one
            // alone.
            if (info.fields[i].present) {
                if (notes) notes->push_back(FormatText(kHtmlTwice, {kHtmlFieldNames[i], Decimal(pos)}));
                break;
            }
            info.fields[i].present = true;
            raw[i] = value;
            std::u16string shown = Utf8ToUtf16(Trim(value.substr(0, kValueShown)));
            info.fields[i].value = value.size() > kValueShown ? shown + u"…" : shown;
            std::uint64_t start = 0;
            auto f = static_cast<HtmlField>(i);
            // Stops the loop from reading HTML that happens to look like "Name: text" as more
            // header. A start that is not past the current line is ignored here and rejected later
            // as lying inside the header.
            if ((f == HtmlField::StartHTML || f == HtmlField::StartFragment) &&
                ParseOffset(value, start) == Parsed::Number && start > eol)
                firstStart = std::min(firstStart, start);
            break;
        }
        // CR LF, CR and LF each count as one break, so pos lands on the next line's first byte.
        pos = eol;
        if (pos < all.size() && all[pos] == '\r') ++pos;
        if (pos < all.size() && all[pos] == '\n') ++pos;
    }
    info.headerEnd = pos;

    for (std::size_t i = 0; i < kHtmlFieldCount; ++i) {
        auto f = static_cast<HtmlField>(i);
        HtmlHeaderField& field = info.fields[i];
        // The selection offsets and SourceURL may be absent without a problem.
        bool required = f != HtmlField::StartSelection && f != HtmlField::EndSelection && f != HtmlField::SourceURL;
        if (!field.present) {
            if (required) field.problem = kHtmlMissing;
            continue;
        }
        if (!IsOffset(f)) continue;
        std::uint64_t value = 0;
        switch (ParseOffset(raw[i], value)) {
            case Parsed::NotNumber: field.problem = kHtmlNotNumber; break;
            case Parsed::Huge: field.problem = kHtmlHuge; break;
            case Parsed::MinusOne:
                if (f == HtmlField::StartHTML || f == HtmlField::EndHTML) field.noContext = true;
                else field.problem = kHtmlNegative;
                break;
            case Parsed::Negative: field.problem = kHtmlNegative; break;
            case Parsed::Number:
                // An offset equal to the size is accepted, because end offsets are exclusive and a
                // part may reach the block's last byte.
                if (value > data.size()) field.problem = FormatText(kHtmlOutside, {Decimal(data.size())});
                else field.offset = value;
                break;
        }
    }
    // If the lines stop at byte 105, a start of 90 would put header text into the part, so it is
    // dropped; 105 itself is fine.
    for (HtmlField f : {HtmlField::StartHTML, HtmlField::StartFragment}) {
        auto& field = info[f];
        if (field.offset && *field.offset < info.headerEnd) {
            field.problem = FormatText(kHtmlInHeader, {Decimal(info.headerEnd)});
            field.offset.reset();
        }
    }
    // One context: both ends given, or both -1.
    if (info[HtmlField::StartHTML].noContext != info[HtmlField::EndHTML].noContext) {
        // A -1 on one side only is treated as an ordinary negative value.
        for (HtmlField f : {HtmlField::StartHTML, HtmlField::EndHTML})
            if (info[f].noContext) info[f].problem = kHtmlNegative, info[f].noContext = false;
    }
    // The order matters, as each call sees only offsets that survived the ones before. A
    // StartFragment dropped by the first call no longer judges EndFragment in the second.
    Order(info, HtmlField::StartHTML, HtmlField::StartFragment);
    Order(info, HtmlField::StartFragment, HtmlField::EndFragment);
    Order(info, HtmlField::EndFragment, HtmlField::EndHTML);
    // Still needed after the chain above, which does not link these two when a fragment offset is
    // missing or was dropped.
    Order(info, HtmlField::StartHTML, HtmlField::EndHTML);
    Order(info, HtmlField::StartFragment, HtmlField::StartSelection);
    Order(info, HtmlField::StartSelection, HtmlField::EndSelection);
    NotAfter(info, HtmlField::EndFragment, HtmlField::EndSelection);
    NotAfter(info, HtmlField::EndFragment, HtmlField::StartSelection);
    return info;
}

// Lists every known field, present or not, in the order of kHtmlFieldNames, and then the two
// parts. An empty block gives just a note.
TextView ReadHtmlFormat(Bytes data) {
    TextView view{std::u16string(kHtmlReading), {}, {}};
    if (data.empty()) {
        view.notes.emplace_back(kEmptyNote);
        return view;
    }
    HtmlFormatInfo info = ReadHtmlHeader(data, &view.notes);
    for (std::size_t i = 0; i < kHtmlFieldCount; ++i) {
        const HtmlHeaderField& field = info.fields[i];
        std::u16string value = !field.present   ? std::u16string(kHtmlNoneLine)
                               : field.noContext ? FormatText(kHtmlNoContext, {field.value})
                                                 : field.value;
        view.text += field.problem.empty() ? FormatText(kHtmlFieldLine, {kHtmlFieldNames[i], value})
                                           : FormatText(kHtmlFieldProblemLine, {kHtmlFieldNames[i], value, field.problem});
        view.text += kCrLf;
    }

    // Adds a captioned part, or the `missing` line when either end has no usable offset. The
    // part's own notes are wrapped in `noteFormat`, so the reader can tell which part they
    // concern.
    auto addPart = [&](std::u16string_view caption, std::u16string_view noteFormat, HtmlField start, HtmlField end,
                       std::u16string_view missing) {
        view.text += kCrLf;
        view.text += caption;
        view.text += kCrLf;
        if (!info[start].offset || !info[end].offset) {
            view.text += missing;
            view.text += kCrLf;
            return;
        }
        TextView part = Part(data, info, start, end);
        for (const auto& note : part.notes) view.notes.push_back(FormatText(noteFormat, {note}));
        view.text += part.text;
    };
    addPart(kHtmlFragmentCaption, kHtmlFragmentNote, HtmlField::StartFragment, HtmlField::EndFragment, kHtmlNoFragment);
    // Both ends given as -1 is a legitimate form, so it gets its own explanation instead of the
    // text for unusable offsets.
    if (!info[HtmlField::StartHTML].offset && info[HtmlField::StartHTML].noContext &&
        info[HtmlField::EndHTML].noContext) {
        view.text += std::u16string(kCrLf) + std::u16string(kHtmlWholeCaption) + std::u16string(kCrLf) +
                     std::u16string(kHtmlWholeNoContext) + std::u16string(kCrLf);
    } else {
        addPart(kHtmlWholeCaption, kHtmlWholeNote, HtmlField::StartHTML, HtmlField::EndHTML, kHtmlNoWhole);
    }
    return view;
}
