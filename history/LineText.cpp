/*
 * Stateless helpers over UTF-16 text; counting and appending share one test for a final CR LF, so
 * both take it as closing the last line.
 */
#include "history/LineText.h"

bool EndsWithCrLf(std::u16string_view text) {
    return text.size() >= 2 && text[text.size() - 2] == u'\r' && text.back() == u'\n';
}

size_t CountLines(std::u16string_view text) {
    if (text.empty()) return 0;
    size_t pairs = 0;
    for (size_t pos = text.find(u"\r\n"); pos != std::u16string_view::npos;
         pos = text.find(u"\r\n", pos + 2))
        ++pairs;
    // "a CR LF b" has one pair and two lines; "a CR LF" also has one pair, but just one line.
    return pairs + 1 - (EndsWithCrLf(text) ? 1 : 0);
}

std::vector<std::u16string_view> SplitLines(std::u16string_view text) {
    std::vector<std::u16string_view> lines;
    ForEachLine(text, [&](std::u16string_view line) { lines.push_back(line); });
    return lines;
}

std::u16string NormalizeLineBreaks(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size() + text.size() / 16);
    for (size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        if (c == u'\r') {
            out += u"\r\n";
            // Consumes the LF of a pair, so CR LF stays one break while CR CR LF becomes two.
            if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        } else if (c == u'\n') {
            out += u"\r\n";
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::u16string AppendPiece(std::u16string_view currentTail, bool currentEmpty,
                           std::u16string_view s) {
    std::u16string piece;
    piece.reserve(s.size() + 2);
    // An empty tail fails the CR LF test, so without currentEmpty the first append would begin
    // with a blank line.
    if (currentEmpty || EndsWithCrLf(currentTail)) {
        piece += s;
        piece += u"\r\n";
    } else {
        piece += u"\r\n";
        piece += s;
    }
    return piece;
}
