#pragma once
// Native files for the portable tests. POSIX has no sharing modes, so a read
// here is not refused while another program writes the file; the replace on
// writing is the same as on Windows: a temporary file in the same folder,
// flushed, then renamed over the target. A lock is flock on a file kept
// open; the file stays behind when it is let go, since removing it then
// would race with another process that has opened it to lock it.
#include "platform/FileSystem.h"

class PosixFileSystem final : public IFileSystem {
public:
    bool FileExists(std::u16string_view path) const override;
    bool ReadWholeFile(std::u16string_view path, std::string& bytes,
                       std::uint32_t& error) const override;
    bool WriteWholeFile(std::u16string_view path, std::string_view bytes,
                        std::uint32_t& error) override;
    bool RemoveFile(std::u16string_view path, std::uint32_t& error) override;
    // ".~mrn<process id>-XXXXXX" of a process id that names no running
    // process (or this one's).
    std::vector<std::u16string> LeftoverTempFiles(std::u16string_view folder) const override;
    std::unique_ptr<IFileLock> TryLockExclusive(std::u16string_view path, bool& heldElsewhere,
                                                std::uint32_t& error) override;
    std::u16string ExecutablePath() const override;
    std::u16string ErrorText(std::uint32_t code) const override;
};
