#pragma once
// Files over kernel32.
#include "platform/FileSystem.h"

class Win32FileSystem final : public IFileSystem {
public:
    bool FileExists(std::u16string_view path) const override;
    // CreateFileW with FILE_SHARE_READ: refused while another handle writes.
    bool ReadWholeFile(std::u16string_view path, std::string& bytes,
                       std::uint32_t& error) const override;
    // A new file of a short name beside the target, written, flushed, then
    // moved over the target. The target's own attributes and security are not carried over:
    // the file is created afresh, as a truncating write would not do, but a
    // half-written settings file is worse.
    bool WriteWholeFile(std::u16string_view path, std::string_view bytes,
                        std::uint32_t& error) override;
    bool RemoveFile(std::u16string_view path, std::uint32_t& error) override;
    // "~mrn<process id>-<n>.tmp" of a process id that names no running
    // process (or this one's). An id the system gave to a new process since
    // keeps its files until that one ends too.
    std::vector<std::u16string> LeftoverTempFiles(std::u16string_view folder) const override;
    // The file opened with no sharing and deleted on close: the system closes
    // the handle when the process ends, however it ends, and the file goes
    // with it. A file left by a plain copy or an older run is simply reused.
    std::unique_ptr<IFileLock> TryLockExclusive(std::u16string_view path, bool& heldElsewhere,
                                                std::uint32_t& error) override;
    std::u16string ExecutablePath() const override;
    std::u16string ErrorText(std::uint32_t code) const override;
};

// The path as the W file functions take it at any length: as it stands below
// MAX_PATH, past that made full and given the \\?\ (or \\?\UNC\) prefix. The
// prefix works from Windows 7 on; the manifest's long-path opt-in would need
// Windows 10 1607 and a system setting the user may not have turned on.
std::u16string LongPathForm(std::u16string_view path);
