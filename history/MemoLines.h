#pragma once
// The line-list view of a memo (count, append, clear, replace whole text). Each operation is one or two control round trips: it
// never walks the control line by line, and append never copies the text.
#include <string>
#include <string_view>

#include "history/LineText.h"
#include "platform/Controls.h"

class MemoLines {
public:
    explicit MemoLines(IMemo& memo) : memo_(memo) {}

    size_t Count() const;
    void Append(std::u16string_view s);
    // Every rewrite of the whole text can be undone with the memo's own undo.
    void Clear() { memo_.ReplaceAll(u""); }
    // Converts lone CR and LF to CR LF; leaves the memo alone when nothing changes.
    void ReplaceText(std::u16string_view text);

private:
    IMemo& memo_;
};
