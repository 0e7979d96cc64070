/*
 * Provides the file services through POSIX calls, converting paths to UTF-8 on the way in and back
 * on the way out. A failing call's errno travels through Fail to the caller, and ErrorText puts
 * such a code into words. WriteWholeFile fills a temporary file named after the process id and
 * renames it over the target; LeftoverTempFiles reads that id back to tell abandoned files from
 * those still being written. Descriptors live in Fd, so early returns close them.
 */
#include "platform/posix/PosixFileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/Text.h"

namespace {

// The code arrives by value, so errno is read before the caller's Fd closes and can change it.
bool Fail(std::uint32_t& error, int code) {
    error = static_cast<std::uint32_t>(code);
    return false;
}

// Owns one file descriptor and closes it on every way out; move-only, since
// a copy would close it twice.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() { Reset(); }
    Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    // Taken by value: after the swap, other holds the old descriptor and closes it on destruction.
    Fd& operator=(Fd other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    int Get() const { return fd_; }
    bool Valid() const { return fd_ >= 0; }
    void Reset() {
        if (fd_ >= 0) close(std::exchange(fd_, -1));
    }
    // Closes now, for callers that must know whether the close succeeded.
    int Close() { return close(std::exchange(fd_, -1)); }

private:
    int fd_;
};

class PosixFileLock final : public IFileLock {
public:
    explicit PosixFileLock(Fd fd) : fd_(std::move(fd)) {}

private:
    Fd fd_;  // closing it lets go of the lock
};

// WriteWholeFile builds names from this and LeftBehind parses them, so the two must change
// together.
constexpr std::string_view kTempPrefix = ".~mrn";

// A name of WriteWholeFile's making whose writer no longer runs.
bool LeftBehind(std::string_view name) {
    if (!name.starts_with(kTempPrefix)) return false;
    name.remove_prefix(kTempPrefix.size());
    const size_t dash = name.find('-');
    // Nine digits at most keep stol and a 32-bit pid_t from overflowing; six is the length of
    // mkstemp's suffix. "1234-aB3xYz" passes with dash 4 and 11 - 4 - 1 = 6.
    if (dash == 0 || dash == std::string_view::npos || dash > 9 || name.size() - dash - 1 != 6) return false;
    const std::string_view id = name.substr(0, dash);
    if (!std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
    const pid_t writer = static_cast<pid_t>(std::stol(std::string(id)));
    if (writer == getpid()) return true;
    // Signal 0 only probes. Failing with EPERM means the process exists but belongs to another
    // user, so ESRCH alone proves it gone.
    return kill(writer, 0) != 0 && errno == ESRCH;
}

}  // namespace

bool PosixFileSystem::FileExists(std::u16string_view path) const {
    struct stat st {};
    return stat(Utf16ToUtf8(path).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool PosixFileSystem::ReadWholeFile(std::u16string_view path, std::string& bytes,
                                    std::uint32_t& error) const {
    Fd f(open(Utf16ToUtf8(path).c_str(), O_RDONLY | O_CLOEXEC));
    if (!f.Valid()) return Fail(error, errno);
    struct stat st {};
    if (fstat(f.Get(), &st) != 0) return Fail(error, errno);
    // Opening a folder for reading can succeed, so it is refused here.
    if (S_ISDIR(st.st_mode)) return Fail(error, EISDIR);
    std::string data;
    char buffer[65536];
    for (;;) {
        ssize_t n = read(f.Get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Fail(error, errno);
        if (n == 0) break;
        data.append(buffer, static_cast<size_t>(n));
    }
    // Assigned only after the last read, so a failure leaves the caller's bytes untouched.
    bytes = std::move(data);
    return true;
}

bool PosixFileSystem::WriteWholeFile(std::u16string_view path, std::string_view bytes,
                                     std::uint32_t& error) {
    std::string target = Utf16ToUtf8(path);
    struct stat st {};
    bool exists = stat(target.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) return Fail(error, EISDIR);
    // The temporary file shares the target's folder because rename cannot cross file systems;
    // without a slash, both are in the current directory.
    size_t slash = target.find_last_of('/');
    std::string pattern =
        (slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) + std::string(kTempPrefix) +
        std::to_string(getpid()) + "-XXXXXX";
    // mkstemp writes the chosen name over the X's, so it needs a writable, zero-terminated buffer.
    std::vector<char> temp(pattern.begin(), pattern.end());
    temp.push_back('\0');
    Fd f(mkstemp(temp.data()));
    if (!f.Valid()) return Fail(error, errno);
    auto abandon = [&](int code) {
        f.Reset();
        unlink(temp.data());
        return Fail(error, code);
    };
    // mkstemp creates the file for its owner alone; the replaced file's permissions are carried
    // over instead.
    if (fchmod(f.Get(), exists ? (st.st_mode & 07777) : 0644) != 0) return abandon(errno);
    for (size_t done = 0; done < bytes.size();) {
        ssize_t n = write(f.Get(), bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return abandon(errno);
        // write may take fewer bytes than offered, so the next round continues from there.
        done += static_cast<size_t>(n);
    }
    // Flushed before the rename, so that a system crash cannot leave the target's name on
    // unwritten data.
    if (fsync(f.Get()) != 0) return abandon(errno);
    const int closed = f.Close();
    if (closed != 0 || rename(temp.data(), target.c_str()) != 0) {
        // Saved before unlink can overwrite errno.
        int code = errno;
        unlink(temp.data());
        return Fail(error, code);
    }
    return true;
}

bool PosixFileSystem::RemoveFile(std::u16string_view path, std::uint32_t& error) {
    std::string target = Utf16ToUtf8(path);
    struct stat st {};
    if (stat(target.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return Fail(error, EISDIR);
    if (unlink(target.c_str()) != 0 && errno != ENOENT) return Fail(error, errno);
    return true;
}

std::vector<std::u16string> PosixFileSystem::LeftoverTempFiles(std::u16string_view folder) const {
    std::vector<std::u16string> leftovers;
    const std::string base = Utf16ToUtf8(folder);
    DIR* dir = opendir(base.c_str());
    if (!dir) return leftovers;
    while (const dirent* entry = readdir(dir))
        if (LeftBehind(entry->d_name)) leftovers.push_back(Utf8ToUtf16(base + "/" + entry->d_name));
    closedir(dir);
    return leftovers;
}

std::unique_ptr<IFileLock> PosixFileSystem::TryLockExclusive(std::u16string_view path, bool& heldElsewhere,
                                                             std::uint32_t& error) {
    heldElsewhere = false;
    Fd f(open(Utf16ToUtf8(path).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644));
    if (!f.Valid()) {
        Fail(error, errno);
        return nullptr;
    }
    // flock belongs to the open file, so a second open in this process is
    // refused as well, as on Windows.
    while (flock(f.Get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        // EWOULDBLOCK means another holder has the lock; other codes are real failures.
        heldElsewhere = errno == EWOULDBLOCK;
        Fail(error, errno);
        return nullptr;
    }
    // The descriptor moves into the lock object; closing it here would release the lock.
    return std::make_unique<PosixFileLock>(std::move(f));
}

std::u16string PosixFileSystem::ExecutablePath() const {
    std::vector<char> buffer(4096);
    for (;;) {
        ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) return {};
        // readlink cuts a long path without reporting it, so a full buffer counts as cut and is
        // doubled.
        if (static_cast<size_t>(n) < buffer.size())
            return Utf8ToUtf16(std::string_view(buffer.data(), static_cast<size_t>(n)));
        buffer.resize(buffer.size() * 2);
    }
}

std::u16string PosixFileSystem::ErrorText(std::uint32_t code) const {
    return Utf8ToUtf16(std::strerror(static_cast<int>(code)));
}
