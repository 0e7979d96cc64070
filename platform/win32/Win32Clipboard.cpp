#include "platform/win32/Win32Clipboard.h"

#include <algorithm>
#include <cstring>

#include "platform/Exception.h"
#include "platform/win32/OwnedHandle.h"
#include "platform/win32/Win32Util.h"

namespace {
const char16_t kUnreadableData[] = u"クリップボードのデータを読み取れません";
}  // namespace

bool Win32Clipboard::Open(std::uint32_t& error) {
    // Other programs hold the clipboard for a moment all the time (right after
    // a change, to read it): a short wait spares the user a needless error.
    for (int attempt = 0;; ++attempt) {
        if (OpenClipboard(owner_)) return true;
        error = GetLastError();
        if (attempt == kOpenRetries) return false;
        Sleep(kOpenRetryMs);
    }
}

void Win32Clipboard::Close() { CloseClipboard(); }

bool Win32Clipboard::Empty() { return EmptyClipboard() != FALSE; }

bool Win32Clipboard::IsFormatAvailable(std::uint32_t format) {
    return IsClipboardFormatAvailable(format) != FALSE;
}

std::vector<std::uint32_t> Win32Clipboard::Formats() {
    // One call, where the walk costs one per format (a round trip to the
    // server each under Wine: seconds for thousands of formats).
    std::vector<UINT> formats(static_cast<size_t>(std::max(CountClipboardFormats(), 0)) + 16);
    for (int attempt = 0; attempt < 4; ++attempt) {
        UINT count = 0;
        if (GetUpdatedClipboardFormats(formats.data(), static_cast<UINT>(formats.size()), &count)) {
            formats.resize(std::min<size_t>(count, formats.size()));
            return std::vector<std::uint32_t>(formats.begin(), formats.end());
        }
        // More formats arrived since the count: room for them and more.
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) break;
        formats.resize(std::max<size_t>(count, formats.size() * 2));
    }
    std::vector<std::uint32_t> walked;
    for (UINT format = EnumClipboardFormats(0); format != 0; format = EnumClipboardFormats(format))
        walked.push_back(format);
    return walked;
}

std::u16string Win32Clipboard::FormatName(std::uint32_t format) {
    wchar_t buffer[261] = {};
    GetClipboardFormatNameW(format, buffer, 260);
    return U(buffer, wcsnlen(buffer, 261));
}

std::uint32_t Win32Clipboard::RegisterFormat(std::u16string_view name) {
    std::u16string copy(name);
    return RegisterClipboardFormatW(W(copy));
}

std::uint32_t Win32Clipboard::SequenceNumber() { return GetClipboardSequenceNumber(); }

bool Win32Clipboard::OwnsContent() { return owner_ && GetClipboardOwner() == owner_; }

std::optional<std::vector<std::uint8_t>> Win32Clipboard::CopyData(std::uint32_t format) {
    HANDLE data = GetClipboardData(format);
    if (!data) return std::nullopt;
    GlobalLocked lock(static_cast<HGLOBAL>(data));
    if (!lock.Data()) throw Exception(kUnreadableData);
    const auto* bytes = static_cast<const std::uint8_t*>(lock.Data());
    return std::vector<std::uint8_t>(bytes, bytes + lock.Size());
}

TClipText Win32Clipboard::ReadText(std::uint32_t format, size_t maxUnits) {
    HANDLE data = GetClipboardData(format);
    if (!data) return {};
    GlobalLocked lock(static_cast<HGLOBAL>(data));
    if (!lock.Data()) throw Exception(kUnreadableData);
    const auto* units = static_cast<const char16_t*>(lock.Data());
    const size_t capacity = lock.Size() / sizeof(char16_t);
    const char16_t* zero = std::char_traits<char16_t>::find(units, capacity, u'\0');
    const size_t length = zero ? static_cast<size_t>(zero - units) : capacity;
    return {std::u16string(units, std::min(length, maxUnits)), length};
}

bool Win32Clipboard::PutText(std::uint32_t format, std::u16string_view text, bool emptyFirst) {
    if (text.size() >= (SIZE_MAX / 2) - 1) throw EOutOfMemory();
    SIZE_T bytes = (text.size() + 1) * sizeof(char16_t);
    GlobalBlock block(GlobalAlloc(GMEM_MOVEABLE, bytes));
    if (!block) throw EOutOfMemory();
    {
        GlobalLocked lock(block.Get());
        if (!lock.Data()) throw EOutOfMemory();
        std::memcpy(lock.Data(), text.data(), text.size() * sizeof(char16_t));
        static_cast<char16_t*>(lock.Data())[text.size()] = u'\0';
    }
    if (emptyFirst) Empty();
    if (!SetClipboardData(format, block.Get())) return false;  // still ours: freed here
    block.Detach();  // the system's now
    return true;
}

std::u16string Win32Clipboard::ErrorText(std::uint32_t code) { return SystemErrorText(code); }

WindowHandle Win32ViewerChain::Join() {
    // Also a clipboard listener: its notices do not depend on the other
    // viewers passing them on.
    AddClipboardFormatListener(window_);
    return reinterpret_cast<WindowHandle>(SetClipboardViewer(window_));
}

void Win32ViewerChain::Leave(WindowHandle next) {
    RemoveClipboardFormatListener(window_);
    ChangeClipboardChain(window_, reinterpret_cast<HWND>(next));
}

void Win32ViewerChain::Send(WindowHandle to, std::uint32_t message, std::uintptr_t wParam,
                            std::intptr_t lParam) {
    HWND target = reinterpret_cast<HWND>(to);
    if (target == window_) return;
    DWORD_PTR result = 0;
    SendMessageTimeoutW(target, message, wParam, lParam, SMTO_NORMAL | SMTO_ABORTIFHUNG,
                        kForwardTimeoutMs, &result);
}
