#include "history/MemoLines.h"

size_t MemoLines::Count() const {
    // From the control's own count: no copy of the text.
    size_t length = memo_.GetTextLength();
    if (length == 0) return 0;
    size_t count = memo_.GetLineCount();
    return length >= 2 && memo_.GetTextRange(length - 2, length) == u"\r\n" ? count - 1 : count;
}

void MemoLines::Append(std::u16string_view s) {
    size_t length = memo_.GetTextLength();
    std::u16string tail = length >= 2 ? memo_.GetTextRange(length - 2, length) : u"";
    std::u16string piece = AppendPiece(tail, length == 0, s);
    memo_.SetSel(length, length);
    memo_.ReplaceSel(piece);
    memo_.ScrollCaret();
}

void MemoLines::ReplaceText(std::u16string_view text) {
    std::u16string converted = NormalizeLineBreaks(text);
    // The control's length first: a different length needs no copy of its text.
    if (converted.size() == memo_.GetTextLength() && converted == memo_.GetText()) return;
    memo_.ReplaceAll(converted);
}
