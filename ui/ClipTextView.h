#pragma once
// What the clipboard view shows of a text: all of it, or its start and a note
// saying how much there is and whether it was recorded.
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/ClipboardSystem.h"

// The view shows at most kViewLimit units of any text (and a longer file list
// or text than kRecordLimit in part): the edit control lays out every unit.
inline constexpr size_t kViewLimit = 64 * 1024;
inline constexpr std::u16string_view kViewCutNote = u"……（表示は先頭 %s 文字までです。全体は %s 文字です）";
inline constexpr std::u16string_view kNotRecordedNote =
    u"……（表示は先頭 %s 文字までです。全体は %s 文字あり、%s 文字を超えるため履歴に記録していません）";

std::u16string ClipTextView(const ClipText& clip);
