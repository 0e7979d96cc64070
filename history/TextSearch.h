#pragma once
// Finding a text in the history, as the Find dialog and F3 / Shift+F3 do:
// from the selection onwards in either direction, wrapping around once.
#include <cstddef>
#include <optional>
#include <string_view>

struct SearchOptions {
    bool matchCase = false;
    bool down = true;
};

// The start of the next match of what in text, searching from the selection
// [selStart, selEnd): downwards the first match that starts at or after
// selEnd, upwards the last one that starts before selStart; when that
// direction has none, the rest of the text is searched once from the other
// end. nullopt when there is no match anywhere or what is empty.
//
// Code units are compared one by one; without matchCase the letters of ASCII,
// Latin-1, Greek, Cyrillic and the full-width Latin letters match either case.
// A match never starts or ends inside a surrogate pair. CR LF is searched as
// it stands.
std::optional<size_t> FindInText(std::u16string_view text, std::u16string_view what, size_t selStart,
                                 size_t selEnd, const SearchOptions& options);
