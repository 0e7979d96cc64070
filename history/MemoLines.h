#pragma once
// The line-list view of a memo (count, line, append, clear, assign, whole text,
// replace whole text). Each operation is one or two control round trips: it
// never walks the control line by line, and append never copies the text.
#include <string>
#include <string_view>
#include <vector>

#include "history/LineText.h"
#include "platform/Controls.h"

class TMemoLines {
public:
    explicit TMemoLines(IMemo& memo) : memo_(memo) {}

    size_t Count() const;
    std::u16string Line(size_t index) const;
    void Append(std::u16string_view s);
    // Every rewrite of the whole text can be undone with the memo's own undo.
    void Clear() { memo_.ReplaceAll(u""); }
    void Assign(const std::vector<std::u16string>& lines) { memo_.ReplaceAll(JoinLines(lines)); }
    std::u16string Text() const { return memo_.GetText(); }
    // Converts lone CR and LF to CR LF; leaves the memo alone when nothing changes.
    void ReplaceText(std::u16string_view text);

private:
    IMemo& memo_;
};
