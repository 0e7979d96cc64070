#include "platform/win32/Win32Util.h"

#include "platform/win32/OwnedHandle.h"

std::u16string SystemErrorText(DWORD code) {
    wchar_t* buffer = nullptr;
    DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                 FORMAT_MESSAGE_IGNORE_INSERTS,
                             nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    const LocalBlock owned(buffer);
    if (n && buffer) return U(buffer, n);
    wchar_t hex[16];
    wsprintfW(hex, L"0x%08lX", code);
    return U(hex);
}
