/*
 * Translates a file's path with Wine's own function and starts xclip on it, so that the clipboard
 * content comes from a Unix process.
 */
#include "tests/e2e/X11Clipboard.h"

std::string UnixPath(const std::wstring& windowsPath) {
    using Convert = char*(CDECL*)(const wchar_t*);
    // Looked up at run time because only Wine's kernel32 exports it; elsewhere the path is empty
    // and XclipOffer returns false.
    auto convert = reinterpret_cast<Convert>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (!convert) return {};
    char* path = convert(windowsPath.c_str());
    if (!path) return {};
    std::string result = path;
    HeapFree(GetProcessHeap(), 0, path);
    return result;
}

bool XclipOffer(const std::string& target, const std::wstring& file) {
    std::string unixFile = UnixPath(file);
    if (unixFile.empty()) return false;
    // Wine runs a Unix executable named by its DOS path as a Unix process.
    std::wstring command = L"xclip -selection clipboard -t ";
    // Widens byte by byte, which is right for ASCII target names only.
    command += std::wstring(target.begin(), target.end());
    // Wine hands a Unix program its arguments in the Unix encoding (UTF-8).
    int n = MultiByteToWideChar(CP_UTF8, 0, unixFile.c_str(), -1, nullptr, 0);
    // With -1 as the length, n includes the terminating null, which the string must not contain.
    std::wstring unixArg(static_cast<size_t>(n > 0 ? n - 1 : 0), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, unixFile.c_str(), -1, unixArg.data(), n);
    command += L" -i \"" + unixArg + L"\"";
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(L"Z:\\usr\\bin\\xclip", command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                        &pi))
        return false;
    // Closing the handles does not end xclip.
    if (pi.hProcess) CloseHandle(pi.hProcess);
    if (pi.hThread) CloseHandle(pi.hThread);
    return true;
}
