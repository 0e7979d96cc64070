#include "ui/ClipTextView.h"

#include <algorithm>

#include "clipboard/ClipboardWatcher.h"
#include "platform/Text.h"

std::u16string ClipTextView(const ClipText& clip) {
    const std::u16string& text = clip.text;
    const size_t length = clip.length;
    if (length <= kViewLimit) return text;
    // A file list holds only the names within the record limit, so it can
    // be far shorter than its counted length.
    size_t shown = std::min(kViewLimit, text.size());
    if (shown > 0 && (text[shown - 1] & 0xFC00) == 0xD800) --shown;  // never half a character
    std::u16string view = text.substr(0, shown);
    view += kCrLf;
    if (length > kRecordLimit)
        view += FormatText(kNotRecordedNote, {IntToStr(shown), IntToStr(length), IntToStr(kRecordLimit)});
    else
        view += FormatText(kViewCutNote, {IntToStr(shown), IntToStr(length)});
    return view;
}
