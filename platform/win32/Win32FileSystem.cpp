#include "platform/win32/Win32FileSystem.h"

#include <windows.h>

#include <algorithm>
#include <string>

#include "platform/win32/Win32Util.h"
#include "platform/win32/Win32Dpi.h"

namespace {

std::wstring Wide(std::u16string_view text) { return std::wstring(text.begin(), text.end()); }

std::u16string FromWide(const wchar_t* text, size_t length) {
    return std::u16string(text, text + length);
}

bool Fail(std::uint32_t& error, DWORD code) {
    error = code;
    return false;
}

class FileHandle {
public:
    explicit FileHandle(HANDLE h) : h_(h) {}
    ~FileHandle() {
        if (Valid()) CloseHandle(h_);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    bool Valid() const { return h_ != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return h_; }
    void Reset(HANDLE h) {
        if (Valid()) CloseHandle(h_);
        h_ = h;
    }
    // Closes now, for callers that must know whether the close succeeded.
    bool Close() {
        HANDLE h = h_;
        h_ = INVALID_HANDLE_VALUE;
        return CloseHandle(h) != 0;
    }

private:
    HANDLE h_;
};

constexpr DWORD kChunk = 1u << 20;

}  // namespace

bool Win32FileSystem::FileExists(std::u16string_view path) const {
    DWORD attributes = GetFileAttributesW(Wide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool Win32FileSystem::ReadWholeFile(std::u16string_view path, std::string& bytes,
                                    std::uint32_t& error) const {
    FileHandle file(CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid()) return Fail(error, GetLastError());
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.Get(), &size)) return Fail(error, GetLastError());
    // A 32-bit process cannot hold more in one piece anyway.
    if (size.QuadPart > 0x40000000) return Fail(error, ERROR_NOT_ENOUGH_MEMORY);
    std::string data(static_cast<size_t>(size.QuadPart), '\0');
    size_t done = 0;
    while (done < data.size()) {
        DWORD want = static_cast<DWORD>(std::min<size_t>(data.size() - done, kChunk)), got = 0;
        if (!ReadFile(file.Get(), data.data() + done, want, &got, nullptr))
            return Fail(error, GetLastError());
        if (got == 0) break;
        done += got;
    }
    data.resize(done);
    bytes = std::move(data);
    return true;
}

bool Win32FileSystem::WriteWholeFile(std::u16string_view path, std::string_view bytes,
                                     std::uint32_t& error) {
    const std::wstring target = Wide(path);
    // Moving over a read-only file is not refused everywhere (Wine allows it),
    // but writing it must be.
    DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        return Fail(error, ERROR_ACCESS_DENIED);
    // Beside the target, so the final move is a rename on one volume.
    std::wstring temp;
    FileHandle file(INVALID_HANDLE_VALUE);
    for (unsigned n = 0; !file.Valid(); ++n) {
        temp = target + L"." + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(n) +
               L".tmp";
        file.Reset(CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file.Valid()) break;
        DWORD code = GetLastError();
        if ((code != ERROR_FILE_EXISTS && code != ERROR_ALREADY_EXISTS) || n >= 100)
            return Fail(error, code);
    }
    auto abandon = [&](DWORD code) {
        if (file.Valid()) file.Close();
        DeleteFileW(temp.c_str());
        return Fail(error, code);
    };
    for (size_t done = 0; done < bytes.size();) {
        DWORD want = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, kChunk)), put = 0;
        if (!WriteFile(file.Get(), bytes.data() + done, want, &put, nullptr)) return abandon(GetLastError());
        done += put;
    }
    if (!FlushFileBuffers(file.Get())) return abandon(GetLastError());
    if (!file.Close()) return abandon(GetLastError());
    if (!MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return abandon(GetLastError());
    return true;
}

std::u16string Win32FileSystem::ExecutablePath() const {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0) return {};
        if (n < buffer.size() || buffer.size() >= 32768) return FromWide(buffer.data(), n);
        buffer.resize(buffer.size() * 2);
    }
}

std::u16string Win32FileSystem::ErrorText(std::uint32_t code) const { return SystemErrorText(code); }

int Win32ScreenDpi::PixelsPerInch() const { return dpi_ > 0 ? dpi_ : SystemDpi(); }
