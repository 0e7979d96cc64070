#include "platform/win32/Win32Controls.h"

#include <algorithm>
#include <vector>

#include "platform/Exception.h"
#include "platform/Text.h"
#include "platform/win32/OwnedHandle.h"
#include "platform/win32/Win32Util.h"

// ---- Memo ------------------------------------------------------------------

void Win32Memo::Attach(HWND edit) {
    edit_ = edit;
    // The history has no size limit of its own.
    SendMessageW(edit_, EM_SETLIMITTEXT, 0, 0);
}

std::u16string Win32Memo::GetText() const {
    size_t length = GetTextLength();
    std::u16string text(length, u'\0');
    if (length == 0) return text;
    LRESULT copied = SendMessageW(edit_, WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(text.data()));
    text.resize(std::min<size_t>(static_cast<size_t>(copied), length));
    return text;
}

size_t Win32Memo::GetTextLength() const {
    return static_cast<size_t>(SendMessageW(edit_, WM_GETTEXTLENGTH, 0, 0));
}

size_t Win32Memo::GetLineCount() const {
    return static_cast<size_t>(SendMessageW(edit_, EM_GETLINECOUNT, 0, 0));
}

std::u16string Win32Memo::GetTextRange(size_t start, size_t end) const {
    // The control's own buffer avoids copying the whole text for a short range.
    const LocalLocked buffer(reinterpret_cast<HLOCAL>(SendMessageW(edit_, EM_GETHANDLE, 0, 0)));
    if (const auto* text = static_cast<const char16_t*>(buffer.Data())) {
        end = std::min(end, GetTextLength());
        return start < end ? std::u16string(text + start, end - start) : u"";
    }
    std::u16string text = GetText();
    end = std::min(end, text.size());
    return start < end ? text.substr(start, end - start) : u"";
}

void Win32Memo::SetText(const std::u16string& text) {
    if (!SendMessageW(edit_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str())))
        throw Exception(std::u16string(kMemoLimitMessage));
}

TMemoSelection Win32Memo::GetSel() const {
    DWORD start = 0, end = 0;
    SendMessageW(edit_, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {std::min(start, end), std::max(start, end)};
}

void Win32Memo::SetSel(size_t start, size_t end) {
    SendMessageW(edit_, EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(end));
}

void Win32Memo::ReplaceSel(const std::u16string& text) {
    DWORD selStart = 0, selEnd = 0;
    SendMessageW(edit_, EM_GETSEL, reinterpret_cast<WPARAM>(&selStart), reinterpret_cast<LPARAM>(&selEnd));
    size_t before = GetTextLength();
    SendMessageW(edit_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
    if (GetTextLength() != before - (selEnd - selStart) + text.size())
        throw Exception(std::u16string(kMemoLimitMessage));
}

void Win32Memo::ReplaceAll(const std::u16string& text) {
    // Emptied first: the control would add a removal at the same place to
    // the removal it can already undo (a Delete pressed at the start).
    SendMessageW(edit_, EM_EMPTYUNDOBUFFER, 0, 0);
    SendMessageW(edit_, EM_SETSEL, 0, -1);
    SendMessageW(edit_, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
    if (GetTextLength() != text.size()) throw Exception(std::u16string(kMemoLimitMessage));
}

void Win32Memo::ScrollCaret() { SendMessageW(edit_, EM_SCROLLCARET, 0, 0); }

void Win32Memo::SetEnabled(bool enabled) { EnableWindow(edit_, enabled); }

void Win32Memo::SetRedraw(bool redraw) {
    SendMessageW(edit_, WM_SETREDRAW, redraw, 0);
    if (redraw) InvalidateRect(edit_, nullptr, TRUE);
}

// ---- List box --------------------------------------------------------------

void Win32ListBox::Clear() { SendMessageW(list_, LB_RESETCONTENT, 0, 0); }

void Win32ListBox::Add(std::u16string_view line) {
    std::u16string copy(line);
    LRESULT r = SendMessageW(list_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(copy.c_str()));
    if (r == LB_ERR || r == LB_ERRSPACE) throw Exception(std::u16string(kListInsertMessage));
}

void Win32ListBox::BeginUpdate() {
    if (updates_++ == 0) SendMessageW(list_, WM_SETREDRAW, FALSE, 0);
}

void Win32ListBox::EndUpdate() {
    if (updates_ == 0 || --updates_ > 0) return;
    SendMessageW(list_, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list_, nullptr, TRUE);
}

// ---- Timer -----------------------------------------------------------------

void Win32Timer::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    if (enabled) {
        if (!SetTimer(window_, id_, interval_, nullptr)) throw Exception(std::u16string(kNoTimerMessage));
    } else {
        KillTimer(window_, id_);
    }
    enabled_ = enabled;
}
