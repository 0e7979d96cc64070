/*
 * Builds a dialog template as one growing array of WORDs. The constructor writes the header, the
 * empty menu, the class, the title and the font; after that each Add raises the count in the
 * header and appends one control record. The array stays packed, and padding goes in only where a
 * control record has to start on a DWORD.
 */
#include "platform/win32/Win32DialogTemplate.h"

#include <cstddef>
#include <cstring>

#include "platform/win32/Win32Util.h"

// Both as the documentation lays them out, WORD-packed: no padding to copy.
static_assert(sizeof(DLGTEMPLATE) == 18 && sizeof(DLGITEMTEMPLATE) == 18);

DialogTemplate::DialogTemplate(DWORD style, DWORD exStyle, const wchar_t* windowClass, const std::u16string& title,
                               WORD points, const std::u16string& face) {
    DLGTEMPLATE head{};
    head.style = style | DS_SETFONT;
    head.dwExtendedStyle = exStyle;
    Append(head);
    words_.push_back(0);  // no menu
    Append(windowClass ? windowClass : L"");
    Append(W(title));
    words_.push_back(points);
    Append(W(face));
}

void DialogTemplate::Add(const DialogItem& item) {
    // The count lies inside the header already written: cdit is at byte 8, so this is word 4.
    ++words_[offsetof(DLGTEMPLATE, cdit) / sizeof(WORD)];
    AlignToDword();
    DLGITEMTEMPLATE fixed{};
    fixed.style = item.style;
    fixed.dwExtendedStyle = item.exStyle;
    fixed.x = item.x;
    fixed.y = item.y;
    fixed.cx = item.cx;
    fixed.cy = item.cy;
    fixed.id = item.id;
    Append(fixed);
    Append(item.windowClass);
    Append(W(item.text));
    words_.push_back(0);  // no creation data
}

template <class T>
void DialogTemplate::Append(const T& fixed) {
    static_assert(sizeof(T) % sizeof(WORD) == 0);
    const size_t at = words_.size();
    words_.resize(at + sizeof(T) / sizeof(WORD));
    std::memcpy(words_.data() + at, &fixed, sizeof(T));
}

void DialogTemplate::Append(const wchar_t* text) {
    // The terminating null is copied too, so an empty string still takes one word, which is how a
    // template says "no class given".
    do words_.push_back(static_cast<WORD>(*text));
    while (*text++);
}

void DialogTemplate::AlignToDword() {
    if (words_.size() % 2) words_.push_back(0);
}
