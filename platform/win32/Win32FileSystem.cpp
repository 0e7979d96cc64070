/*
 * Reads, writes, deletes and locks files over kernel32, passing the paths it is given through
 * LongPathForm. A save goes to a temporary file beside the target, which is flushed, closed and
 * only then moved over it, so the target is not touched before the new content is complete. The
 * temporary name carries the writer's process id, and LeftoverTempFiles reads it back to tell
 * abandoned files from those of a running process. Failing operations hand back a Win32 code
 * through error.
 */
#include "platform/win32/Win32FileSystem.h"

#include <windows.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

#include "platform/Text.h"
#include "platform/win32/OwnedHandle.h"
#include "platform/win32/Win32Util.h"

namespace {

// The result is false every time, so a caller can set the code and return in one statement.
bool Fail(std::uint32_t& error, DWORD code) {
    error = code;
    return false;
}

constexpr DWORD kChunk = 1u << 20;

// A program that opens the target without letting it be deleted (a virus
// scanner, an indexer, a backup, another reader) stops the replace while it
// holds the file: such a moment is waited out, about a second in all, before
// the write counts as failed.
constexpr DWORD kReplaceRetryMs[] = {10, 20, 40, 80, 160, 300, 400};

// ERROR_ACCESS_DENIED also stands for lasting refusals, such as missing rights; those run through
// all the waits too before they are reported.
bool HeldByAnother(DWORD code) {
    return code == ERROR_ACCESS_DENIED || code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION;
}

// Makes up to eight attempts: the seven waits add up to 1010 ms, and the attempt after the last
// wait is final. Any code other than the three of HeldByAnother ends it at once. After a success
// that needed retries, code still holds the earlier failure, so only the return value tells the
// outcome.
bool Replace(const std::u16string& temp, const std::u16string& target, DWORD& code) {
    for (size_t attempt = 0;; ++attempt) {
        if (MoveFileExW(W(temp), W(target), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
        code = GetLastError();
        if (!HeldByAnother(code) || attempt == std::size(kReplaceRetryMs)) return false;
        Sleep(kReplaceRetryMs[attempt]);
    }
}

class Win32FileLock final : public IFileLock {
public:
    explicit Win32FileLock(FileHandle file) : file_(std::move(file)) {}

private:
    FileHandle file_;  // closing it lets go of the lock and deletes the file
};

// The temporary file of a save: a short name in the target's folder, so that
// the final move is a rename on one volume whatever the target's name.
std::u16string TemporaryBeside(const std::u16string& target, unsigned n) {
    const size_t slash = target.find_last_of(u"\\/");
    const std::u16string folder = slash == std::u16string::npos ? std::u16string() : target.substr(0, slash + 1);
    return folder + u"~mrn" + IntToStr(GetCurrentProcessId()) + u"-" + IntToStr(n) + u".tmp";
}

// The writer's process id from a name of TemporaryBeside's making.
std::optional<DWORD> TemporaryWriter(std::u16string_view name) {
    constexpr std::u16string_view prefix = u"~mrn", suffix = u".tmp";
    if (!name.starts_with(prefix) || !name.ends_with(suffix)) return std::nullopt;
    // The subtraction cannot wrap: the prefix contains no dot, so a name that has both ends is at
    // least eight characters long.
    name = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    const size_t dash = name.find(u'-');
    // Both numbers must be present, and a process id has at most ten digits (4294967295). From
    // ~mrn1234-0.tmp the part left here is 1234-0, with the dash at 4.
    if (dash == 0 || dash == std::u16string_view::npos || dash + 1 == name.size() || dash > 10) return std::nullopt;
    auto digits = [](std::u16string_view part) {
        return std::all_of(part.begin(), part.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
    };
    if (!digits(name.substr(0, dash)) || !digits(name.substr(dash + 1))) return std::nullopt;
    unsigned long long id = 0;
    for (char16_t c : name.substr(0, dash)) id = id * 10 + (c - u'0');
    // Ten digits can still be too many for a DWORD: 9999999999 fits the 64-bit sum but is no
    // process id.
    if (id > 0xFFFFFFFFull) return std::nullopt;
    return static_cast<DWORD>(id);
}

bool ProcessRuns(DWORD id) {
    // A file under this process's own id counts as left over, since an earlier run may have had
    // the same id. A search made while this process is saving would therefore list the file being
    // written.
    if (id == GetCurrentProcessId()) return false;
    HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
    // Not ours to open (another user's service, say): it runs.
    if (!process) return GetLastError() != ERROR_INVALID_PARAMETER;
    // A process object can outlive its process while someone holds a handle, so opening it proves
    // nothing. It becomes signalled when the process ends; a zero wait that times out means it
    // still runs.
    const bool runs = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    CloseHandle(process);
    return runs;
}

}  // namespace

std::u16string LongPathForm(std::u16string_view path) {
    std::u16string p(path);
    // A path that already has a prefix comes back unchanged, so applying this function twice does
    // no harm; WriteWholeFile does so with the temporary name.
    if (p.size() < MAX_PATH || p.starts_with(u"\\\\?\\") || p.starts_with(u"\\\\.\\")) return p;
    // The prefix turns off the system's own clean-up of the name: "/", "." and
    // ".." are resolved here first.
    std::wstring full(p.size() + 1, L'\0');
    // On success n is the length without the null; when the buffer is too small it is the size
    // needed with the null. So n below the buffer size means the path fitted, and otherwise the
    // loop tries again with the larger buffer.
    for (;;) {
        DWORD n = GetFullPathNameW(W(p), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (n == 0) return p;
        if (n < full.size()) {
            full.resize(n);
            break;
        }
        full.resize(n);
    }
    std::u16string resolved = U(full.data(), full.size());
    // \\server\share\f becomes \\?\UNC\server\share\f, and C:\dir\f becomes \\?\C:\dir\f.
    if (resolved.starts_with(u"\\\\")) return u"\\\\?\\UNC\\" + resolved.substr(2);
    return u"\\\\?\\" + resolved;
}

bool Win32FileSystem::FileExists(std::u16string_view path) const {
    DWORD attributes = GetFileAttributesW(W(LongPathForm(path)));
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool Win32FileSystem::ReadWholeFile(std::u16string_view path, std::string& bytes,
                                    std::uint32_t& error) const {
    FileHandle file(CreateFileW(W(LongPathForm(path)), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return Fail(error, GetLastError());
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
        // The file ended before the size asked for earlier; the data is then cut to what was read.
        if (got == 0) break;
        done += got;
    }
    data.resize(done);
    // The caller's string is assigned only here, so a failed read leaves it as it was.
    bytes = std::move(data);
    return true;
}

bool Win32FileSystem::WriteWholeFile(std::u16string_view path, std::string_view bytes,
                                     std::uint32_t& error) {
    const std::u16string target = LongPathForm(path);
    // Moving over a read-only file is not refused everywhere (Wine allows it),
    // but writing it must be.
    DWORD attributes = GetFileAttributesW(W(target));
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        return Fail(error, ERROR_ACCESS_DENIED);
    std::u16string temp;
    FileHandle file;
    // CREATE_NEW refuses a name that exists, so n moves on to the next one, from 0 to 100 at most.
    // Any other error ends the save at once.
    for (unsigned n = 0; !file; ++n) {
        temp = LongPathForm(TemporaryBeside(target, n));
        file = FileHandle(CreateFileW(W(temp), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                                      nullptr));
        if (file) break;
        DWORD code = GetLastError();
        if ((code != ERROR_FILE_EXISTS && code != ERROR_ALREADY_EXISTS) || n >= 100)
            return Fail(error, code);
    }
    // The handle goes first, because a file opened without sharing cannot be deleted while it is
    // open. The error code comes in as an argument, so it is fetched before these calls can
    // overwrite it.
    auto abandon = [&](DWORD code) {
        file.Reset();
        DeleteFileW(W(temp));
        return Fail(error, code);
    };
    for (size_t done = 0; done < bytes.size();) {
        DWORD want = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, kChunk)), put = 0;
        if (!WriteFile(file.Get(), bytes.data() + done, want, &put, nullptr)) return abandon(GetLastError());
        done += put;
    }
    if (!FlushFileBuffers(file.Get())) return abandon(GetLastError());
    // The file must be closed before the move, since its handle shares nothing, not even the right
    // to rename.
    if (!file.Close()) return abandon(GetLastError());
    DWORD code = 0;
    if (!Replace(temp, target, code)) return abandon(code);
    return true;
}

bool Win32FileSystem::RemoveFile(std::u16string_view path, std::uint32_t& error) {
    if (DeleteFileW(W(LongPathForm(path)))) return true;
    DWORD code = GetLastError();
    // A file that is already gone counts as removed.
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) return true;
    return Fail(error, code);
}

std::vector<std::u16string> Win32FileSystem::LeftoverTempFiles(std::u16string_view folder) const {
    std::vector<std::u16string> leftovers;
    const std::u16string base = std::u16string(folder) + u"\\";
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(W(LongPathForm(base + u"~mrn*.tmp")), &data);
    if (find == INVALID_HANDLE_VALUE) return leftovers;
    do {
        // In a do-while loop, continue goes to the condition, so the next entry is still fetched.
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        // The pattern also matches short names: the long one must be ours.
        const std::u16string name = U(data.cFileName, wcslen(data.cFileName));
        const std::optional<DWORD> writer = TemporaryWriter(name);
        if (writer && !ProcessRuns(*writer)) leftovers.push_back(base + name);
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return leftovers;
}

std::unique_ptr<IFileLock> Win32FileSystem::TryLockExclusive(std::u16string_view path, bool& heldElsewhere,
                                                             std::uint32_t& error) {
    heldElsewhere = false;
    // Sharing nothing is the lock itself: a second open fails with ERROR_SHARING_VIOLATION, the
    // one code reported as heldElsewhere. DELETE access is needed for deletion on close.
    FileHandle file(CreateFileW(W(LongPathForm(path)), GENERIC_READ | DELETE, 0, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
    if (!file) {
        DWORD code = GetLastError();
        heldElsewhere = code == ERROR_SHARING_VIOLATION;
        Fail(error, code);
        return nullptr;
    }
    return std::make_unique<Win32FileLock>(std::move(file));
}

std::u16string Win32FileSystem::ExecutablePath() const {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0) return {};
        // A result as long as the buffer means the path was cut. The buffer doubles from 260 up to
        // 33280, past the longest path Windows allows, and there the loop ends in any case.
        if (n < buffer.size() || buffer.size() >= 32768) return U(buffer.data(), n);
        buffer.resize(buffer.size() * 2);
    }
}

std::u16string Win32FileSystem::ErrorText(std::uint32_t code) const { return SystemErrorText(code); }
