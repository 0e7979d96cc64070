#pragma once
// HistoryKeeper: keeps the history in a file beside the executable across
// restarts, when the user asks for it. The window's thread calls every member;
// a worker thread of the keeper's own does the writing, so the window never
// waits for the disk except when it asks to (Flush, SwitchOff).
//
// The file is the history's text as UTF-8 without a byte-order mark, the same
// bytes as the save command gives. Private content never reaches the history,
// so it is never written here either.
//
// While keeping, the keeper holds a lock beside the file: a second copy
// started from the same folder does not keep (the file is the first one's).
//
// A write killed part-way leaves its temporary file, a copy of the whole
// history; holding the lock, the start and switching off remove those.
//
// A run never replaces a file it has not loaded: the history it holds may be
// the only copy. A file that could not be read at start stays as it is; the
// user's way out is switching keeping off (which deletes that file when the
// user agrees) and on again. Switching on loads the file first.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/FileSystem.h"

inline constexpr std::u16string_view kHistoryFileExt = u".history.txt";
inline constexpr std::u16string_view kHistoryLockExt = u".history.lock";
inline constexpr std::u16string_view kHistoryNotUtf8 = u"UTF-8 のテキストではありません";
inline constexpr std::u16string_view kHistoryHeldElsewhereMessage =
    u"同じフォルダーの別の Morunami が履歴ファイル %s を使っています。この Morunami は履歴を引き継ぎません。";
// Switching on refused: the file's path, then why it cannot be read.
inline constexpr std::u16string_view kHistoryNotLoadedMessage =
    u"ファイル %s は開けません。 %s 読み込めるまで、この Morunami は履歴を引き継ぎません。";

class HistoryKeeper {
public:
    // A change is written this long after it, so that a burst of changes
    // costs one read of the text; the write itself must fit in the rest of
    // the two seconds a crash may lose.
    static constexpr std::uint64_t kWriteDelayMs = 1000;
    // After a failed write (a full disk), the next try waits longer: each try
    // reads the whole text.
    static constexpr std::uint64_t kRetryDelayMs = 10000;

    // Fixes the file's path from the executable's; touches no file.
    explicit HistoryKeeper(IFileSystem& files);
    // Finishes the write in hand, if any, then stops the worker.
    ~HistoryKeeper();
    HistoryKeeper(const HistoryKeeper&) = delete;
    HistoryKeeper& operator=(const HistoryKeeper&) = delete;

    const std::u16string& FileName() const { return fileName_; }
    const std::u16string& LockName() const { return lockName_; }
    // True while this run keeps the history: switched on and holding the lock.
    bool Keeping() const { return lock_ != nullptr; }

    // At start, when the settings say keeping is on, before any copy is
    // recorded: the kept history (empty when there is no file). Throws the
    // message to report when another copy keeps the history or the lock
    // cannot be taken (this run does not keep), or when the file cannot be
    // read or is not UTF-8 (this run keeps but never replaces that file).
    std::u16string Start();
    // The text Start gave could not be shown: this run never replaces the
    // file, as if it could not be read.
    void LeaveFileAlone() { neverReplace_ = true; }

    // The user switched keeping on. Unless this run keeps the file already,
    // the file is read first: merge gets the kept text (empty when there is
    // no file) and gives the whole history, which is written at once. Throws,
    // and keeps as before, when the lock cannot be taken, the file cannot be
    // read or is not UTF-8 (kHistoryNotLoadedMessage), or merge throws.
    using Merge = std::function<std::u16string(const std::u16string& kept)>;
    void SwitchOn(const Merge& merge);
    // The user switched keeping off and agreed to delete the file: waits for
    // the write in hand, drops any newer one, deletes the file and lets go of
    // the lock. Throws, and keeps on as before, when the file cannot be
    // deleted or (not keeping yet) another copy holds the lock.
    void SwitchOff();

    // The history changed at nowMs (any steady millisecond clock).
    void Changed(std::uint64_t nowMs);
    // Asked from the window's timer: true when the window should read the
    // text now and Hand it over. Not while a write is under way: the text
    // read once that write ends is the newer one.
    bool WriteDue(std::uint64_t nowMs);
    // True while a change has not been handed over (or its write failed): at
    // exit the window then reads the text for Flush.
    bool Unwritten() const;
    // The whole text, read on the window's thread, for the worker to write.
    // A newer text replaces one still waiting: the latest wins.
    void Hand(std::u16string text);
    // The window could not read the text for want of memory: a failed write,
    // tried again later and reported as one.
    void TextUnreadable();
    // At exit, WM_ENDSESSION or suspend: hands the text when given, then
    // waits until the worker has written it (or a newer one) or failed.
    void Flush(std::optional<std::u16string> text);

    // The reports of failed writes, oldest first, taken by the window's
    // thread to show: one per kind of failure until a write succeeds.
    std::vector<std::u16string> TakeReports();

private:
    void TakeLock();
    // The temporary files of writes whose writer is gone: no write of ours is
    // under way when this is called.
    void RemoveLeftovers();
    // The kept text, or nullopt with the reason it cannot be had.
    std::optional<std::u16string> ReadKept(std::u16string& reason) const;
    void StartWorker();
    void Work();
    void WaitIdle(std::unique_lock<std::mutex>& lock);
    bool Writable() const { return Keeping() && !neverReplace_; }

    IFileSystem& files_;
    const std::u16string fileName_, lockName_;
    std::unique_ptr<IFileLock> lock_;
    bool neverReplace_ = false;           // the file at start could not be read
    std::optional<std::uint64_t> dueAt_;  // when the oldest unhanded change is due

    // Shared with the worker, under mutex_.
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<std::u16string> pending_;
    std::uint64_t handed_ = 0, finished_ = 0;  // serials of texts handed and done with
    bool writing_ = false, stop_ = false;
    bool lastFailed_ = false;
    std::set<std::uint32_t> reportedCodes_;  // failure kinds reported since the last success
    std::vector<std::uint32_t> reports_;  // error codes, formatted when taken

    std::thread worker_;
};
