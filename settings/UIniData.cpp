/*
 * An ordered list of text lines with a lookup by key. entries_ holds the lines in file order, and
 * index_ maps each upper-cased key to the slots of its lines, in ascending order. Removing a value
 * only marks its slot dead, which keeps the other slot numbers valid; live_ counts the rest.
 * Assign is the one place that renumbers slots, and it rebuilds the index each time.
 */
#include "settings/UIniData.h"

TIniDataList::TIniDataList(const ISystemText& text) : text_(text) {}

std::vector<std::u16string> TIniDataList::Lines() const {
    std::vector<std::u16string> lines;
    lines.reserve(live_);
    for (const Entry& e : entries_)
        if (e.live) lines.push_back(e.line);
    return lines;
}

void TIniDataList::Assign(std::vector<std::u16string> lines) {
    std::vector<Entry> entries;
    entries.reserve(lines.size());
    for (auto& line : lines) entries.push_back({std::move(line), true});
    entries_ = std::move(entries);
    live_ = entries_.size();
    index_.clear();
    for (size_t slot = 0; slot < entries_.size(); ++slot) Index(slot);
}

std::u16string TIniDataList::GetText() const {
    size_t size = 0;
    // The 2 stands for the CR LF added after each line, so the text is built without reallocation.
    for (const Entry& e : entries_)
        if (e.live) size += e.line.size() + 2;
    std::u16string text;
    text.reserve(size);
    for (const Entry& e : entries_)
        if (e.live) {
            text += e.line;
            text += u"\r\n";
        }
    return text;
}

void TIniDataList::SetText(std::u16string_view text) {
    std::vector<std::u16string> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        if (c != u'\r' && c != u'\n') continue;
        lines.emplace_back(text.substr(start, i - start));
        // CR LF is one line break, while a lone CR or LF also ends a line. "a", CR LF, CR LF, "b"
        // gives three lines, the middle one empty.
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    // Keeps a last line that has no break; a text ending in a break gets no extra empty line.
    if (start < text.size()) lines.emplace_back(text.substr(start));
    Assign(std::move(lines));
}

std::u16string TIniDataList::UpperKey(std::u16string_view line) const {
    // Without "=" find returns npos and substr takes everything, so this serves whole lines and
    // bare names alike.
    std::u16string key(line.substr(0, line.find(u'=')));
    text_.UpperInPlace(key);
    return key;
}

void TIniDataList::Index(size_t slot) {
    const std::u16string& line = entries_[slot].line;
    // Such lines, for example section headers or blanks, keep their place in the list but cannot
    // be looked up.
    if (line.find(u'=') == std::u16string::npos) return;
    index_[UpperKey(line)].push_back(slot);
}

std::optional<std::u16string> TIniDataList::IndexKey(std::u16string_view name) const {
    // A key ends at the first "=", so a name containing one can match no line.
    if (name.find(u'=') != std::u16string_view::npos) return std::nullopt;
    return UpperKey(name);
}

std::u16string TIniDataList::Values(std::u16string_view name) const {
    auto key = IndexKey(name);
    auto found = key ? index_.find(*key) : index_.end();
    if (found == index_.end()) return {};
    // Where a key occurs more than once, its last line counts.
    const std::u16string& line = entries_[found->second.back()].line;
    // Only the first "=" separates, so "a=b=c" has the value "b=c".
    return line.substr(line.find(u'=') + 1);
}

void TIniDataList::SetValues(std::u16string_view name, std::u16string_view value) {
    auto key = IndexKey(name);
    auto found = key ? index_.find(*key) : index_.end();
    if (value.empty()) {
        if (found == index_.end()) return;
        // An empty value removes the last line of that key. With "A=1" and "A=2" in the list, A
        // reads as 1 afterwards.
        Entry& e = entries_[found->second.back()];
        e.live = false;
        e.line = std::u16string();
        --live_;
        found->second.pop_back();
        // An empty slot list must not stay behind, because the lookups call back() on whatever
        // they find.
        if (found->second.empty()) index_.erase(found);
        // Compacts only when dead slots exceed both 64 and the live ones: with 100 live lines that
        // happens at the 101st dead one. The cost is thus spread over many removals.
        if (entries_.size() - live_ > 64 && entries_.size() - live_ > live_) Compact();
        return;
    }
    std::u16string line;
    line.reserve(name.size() + 1 + value.size());
    line.append(name).append(u"=").append(value);
    if (found != index_.end()) {
        // Same key in another letter case, so the index stays as it is.
        entries_[found->second.back()].line = std::move(line);
        return;
    }
    entries_.push_back({std::move(line), true});
    ++live_;
    // The new slot has the highest number, so adding it at the end keeps the key's slots in
    // ascending order.
    Index(entries_.size() - 1);
}

// Lines returns copies of the live lines, so Assign can replace entries_ without losing its
// source.
void TIniDataList::Compact() { Assign(Lines()); }
