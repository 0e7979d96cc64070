#pragma once
// The line model of a memo's text: a line ends at CR LF; a lone CR or LF is an
// ordinary character; an empty text has no lines and a final CR LF adds none.
#include <string>
#include <string_view>
#include <vector>

size_t CountLines(std::u16string_view text);

bool EndsWithCrLf(std::u16string_view text);

// The lines of the text, without their CR LF, as views into it.
std::vector<std::u16string_view> SplitLines(std::u16string_view text);

// Calls fn(line) for each line in order, without building a list.
template <class Fn>
void ForEachLine(std::u16string_view text, Fn&& fn) {
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(u"\r\n", start);
        if (end == std::u16string_view::npos) {
            fn(text.substr(start));
            return;
        }
        fn(text.substr(start, end - start));
        start = end + 2;
    }
}

// Each line followed by CR LF: what clearing a memo and appending the lines one
// by one leaves. An empty list gives the empty text.
template <class Lines>
std::u16string JoinLines(const Lines& lines) {
    size_t size = 0;
    for (const auto& line : lines) size += std::u16string_view(line).size() + 2;
    std::u16string out;
    out.reserve(size);
    for (const auto& line : lines) {
        out += std::u16string_view(line);
        out += u"\r\n";
    }
    return out;
}

// Every CR or LF that is not part of a CR LF pair becomes CR LF.
std::u16string NormalizeLineBreaks(std::u16string_view text);

// What appending s adds at the end of a memo text `current`: s followed by
// CR LF when the text is empty or ends with CR LF, else CR LF followed by s.
// Only the last two code units of the current text matter.
std::u16string AppendPiece(std::u16string_view currentTail, bool currentEmpty,
                           std::u16string_view s);
