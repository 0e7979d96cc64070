#pragma once
// An in-memory file system with Windows paths and error codes. Tests lock
// files as another program would, make folders read-only, let the disk
// fill up part-way through a write, hold writes at a gate as a slow disk
// would, and hold file locks as another process would. Its calls may come
// from several threads at once (the kept history's writer beside the window's
// settings), as the system's do.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/Text.h"
#include "settings/IniValues.h"

class FakeFileSystem final : public IFileSystem {
public:
    static constexpr std::uint32_t kFileNotFound = 2;
    static constexpr std::uint32_t kAccessDenied = 5;
    static constexpr std::uint32_t kSharingViolation = 32;
    static constexpr std::uint32_t kDiskFull = 112;

    std::u16string exePath = u"C:\\Tools\\Morunami\\Morunami.exe";
    std::map<std::u16string, std::string> files;  // full path -> bytes
    std::set<std::u16string> folders;             // paths that are folders, not files
    std::set<std::u16string> lockedAgainstReading;  // held open for writing elsewhere
    std::set<std::u16string> readOnlyFiles;
    std::set<std::u16string> readOnlyFolders;
    std::optional<size_t> diskFullAfter;  // a write fails after this many bytes
    int reads = 0, writes = 0;
    std::vector<std::u16string> tempFiles;  // every temporary file a write used
    // Temporary files are named "~mrn<process id>-<n>.tmp"; this process's id,
    // and those of the other processes that run.
    static constexpr std::uint32_t kOwnProcess = 4000;
    std::set<std::uint32_t> runningProcesses;
    static std::u16string TempName(std::uint32_t process, int n) {
        return u"~mrn" + IntToStr(process) + u"-" + IntToStr(n) + u".tmp";
    }
    std::set<std::u16string> locks;  // held by a lock of ours or, put there by a test, by another process

    // Every write passes it first; while closed it holds them there. The
    // fields above are the test's to read once the writer is known to be idle.
    class Gate {
    public:
        void Close() {
            std::lock_guard lock(mutex_);
            open_ = false;
        }
        void Open() {
            std::lock_guard lock(mutex_);
            open_ = true;
            changed_.notify_all();
        }
        // True once `count` writes in all have reached the gate; false after a
        // deadline far beyond any healthy wait.
        bool WaitForArrivals(int count) {
            std::unique_lock lock(mutex_);
            return changed_.wait_for(lock, std::chrono::seconds(20), [&] { return arrivals_ >= count; });
        }
        void Pass() {
            std::unique_lock lock(mutex_);
            ++arrivals_;
            changed_.notify_all();
            changed_.wait(lock, [&] { return open_; });
        }

    private:
        std::mutex mutex_;
        std::condition_variable changed_;
        bool open_ = true;
        int arrivals_ = 0;
    };
    Gate writeGate;

    bool FileExists(std::u16string_view path) const override {
        std::lock_guard lock(mutex_);
        std::u16string p(path);
        return files.count(p) && !folders.count(p);
    }

    bool ReadWholeFile(std::u16string_view path, std::string& bytes,
                       std::uint32_t& error) const override {
        std::lock_guard lock(mutex_);
        ++const_cast<FakeFileSystem*>(this)->reads;
        std::u16string p(path);
        if (folders.count(p)) return Fail(error, kAccessDenied);
        if (lockedAgainstReading.count(p)) return Fail(error, kSharingViolation);
        auto it = files.find(p);
        if (it == files.end()) return Fail(error, kFileNotFound);
        bytes = it->second;
        return true;
    }

    bool WriteWholeFile(std::u16string_view path, std::string_view bytes,
                        std::uint32_t& error) override {
        writeGate.Pass();
        std::lock_guard lock(mutex_);
        ++writes;
        std::u16string p(path);
        std::u16string folder = p.substr(0, p.find_last_of(u'\\'));
        if (readOnlyFolders.count(folder)) return Fail(error, kAccessDenied);
        std::u16string temp = folder + u"\\" + TempName(kOwnProcess, static_cast<int>(std::ssize(tempFiles)));
        tempFiles.push_back(temp);
        // The part written so far is only ever in the temporary file, which goes.
        if (diskFullAfter && bytes.size() > *diskFullAfter) return Fail(error, kDiskFull);
        files[temp] = std::string(bytes);
        // Replacing fails where the system would refuse to move over the target.
        if (folders.count(p) || readOnlyFiles.count(p)) {
            files.erase(temp);
            return Fail(error, kAccessDenied);
        }
        if (lockedAgainstReading.count(p)) {
            files.erase(temp);
            return Fail(error, kSharingViolation);
        }
        files[p] = std::move(files[temp]);
        files.erase(temp);
        return true;
    }

    bool RemoveFile(std::u16string_view path, std::uint32_t& error) override {
        std::lock_guard lock(mutex_);
        std::u16string p(path);
        std::u16string folder = p.substr(0, p.find_last_of(u'\\'));
        if (folders.count(p) || readOnlyFiles.count(p) || readOnlyFolders.count(folder))
            return Fail(error, kAccessDenied);
        if (lockedAgainstReading.count(p)) return Fail(error, kSharingViolation);
        files.erase(p);
        return true;
    }

    std::vector<std::u16string> LeftoverTempFiles(std::u16string_view folder) const override {
        std::lock_guard lock(mutex_);
        std::vector<std::u16string> leftovers;
        const std::u16string base = std::u16string(folder) + u"\\";
        for (const auto& [path, bytes] : files) {
            if (!path.starts_with(base) || folders.count(path)) continue;
            const std::u16string name = path.substr(base.size());
            if (!name.starts_with(u"~mrn") || !name.ends_with(u".tmp") || name.find(u'\\') != std::u16string::npos)
                continue;
            const size_t dash = name.find(u'-');
            if (dash == std::u16string::npos) continue;
            std::int32_t process = 0;
            if (!TryTextToInt(name.substr(4, dash - 4), process)) continue;
            if (static_cast<std::uint32_t>(process) == kOwnProcess ||
                !runningProcesses.count(static_cast<std::uint32_t>(process)))
                leftovers.push_back(path);
        }
        return leftovers;
    }

    std::unique_ptr<IFileLock> TryLockExclusive(std::u16string_view path, bool& heldElsewhere,
                                                std::uint32_t& error) override {
        std::lock_guard lock(mutex_);
        std::u16string p(path);
        heldElsewhere = locks.count(p) > 0;
        if (heldElsewhere) {
            error = kSharingViolation;
            return nullptr;
        }
        if (readOnlyFolders.count(p.substr(0, p.find_last_of(u'\\')))) {
            error = kAccessDenied;
            return nullptr;
        }
        locks.insert(p);
        return std::make_unique<Lock>(*this, p);
    }

    std::u16string ExecutablePath() const override { return exePath; }

    std::u16string ErrorText(std::uint32_t code) const override {
        switch (code) {
            case kFileNotFound: return u"指定されたファイルが見つかりません。\r\n";
            case kAccessDenied: return u"アクセスが拒否されました。\r\n";
            case kSharingViolation:
                return u"プロセスはファイルにアクセスできません。別のプロセスが使用中です。\r\n";
            case kDiskFull: return u"ディスクに十分な空き領域がありません。\r\n";
            default: return u"エラーです。\r\n";
        }
    }

private:
    class Lock final : public IFileLock {
    public:
        Lock(FakeFileSystem& files, std::u16string path) : files_(files), path_(std::move(path)) {}
        ~Lock() override {
            std::lock_guard lock(files_.mutex_);
            files_.locks.erase(path_);
        }

    private:
        FakeFileSystem& files_;
        std::u16string path_;
    };

    mutable std::mutex mutex_;  // over the fields above, for the calls

    static bool Fail(std::uint32_t& error, std::uint32_t code) {
        error = code;
        return false;
    }
};
