#pragma once
// TIniDataList: an ordered list of Name=Value lines with a hashed key index.
//
// A line's key is the text before its first "=", untrimmed; lines without "="
// keep their place but are never found. Keys match after the system's
// upper-casing of both sides. Of several lines with one key the last is found,
// read, overwritten and removed; the others stay as they are.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/SystemText.h"

class TIniDataList {
public:
    explicit TIniDataList(const ISystemText& text);
    virtual ~TIniDataList() = default;
    TIniDataList(const TIniDataList&) = delete;
    TIniDataList& operator=(const TIniDataList&) = delete;

    size_t Count() const { return live_; }
    std::vector<std::u16string> Lines() const;
    void Assign(std::vector<std::u16string> lines);
    void Clear() { Assign({}); }

    // Every line followed by CR LF.
    std::u16string GetText() const;
    // Splits at CR LF, lone LF and lone CR; a break at the very end adds no
    // empty line. Anything else, NUL included, is part of a line.
    void SetText(std::u16string_view text);

    // The found line's value, or the empty text.
    std::u16string Values(std::u16string_view name) const;
    // A non-empty value replaces the found line by name=value or appends that
    // line; an empty value removes the found line.
    void SetValues(std::u16string_view name, std::u16string_view value);

private:
    struct Entry {
        std::u16string line;
        bool live = true;
    };

    std::u16string UpperKey(std::u16string_view line) const;
    // Where the lines a name matches are indexed: the upper-cased name, or
    // nothing for a name holding "=", which no line's key does.
    std::optional<std::u16string> IndexKey(std::u16string_view name) const;
    void Index(size_t slot);
    void Compact();

    const ISystemText& text_;
    // Removed lines stay as dead slots until compaction, so the slot numbers
    // held by the index never shift under it.
    std::vector<Entry> entries_;
    size_t live_ = 0;
    // Upper-cased key -> slots of its lines, in list order; the last is found.
    std::unordered_map<std::u16string, std::vector<size_t>> index_;
};
