/*
 * Passes history texts from the window's thread to one worker thread through a single slot, and
 * guards the file with a lock held for as long as the history is kept. A change sets a due time,
 * the window's timer polls it, and the text then handed over gets a serial number that the worker
 * reports back when its write ends, well or badly. The slot, serials and failure state are shared
 * under one mutex and one condition variable; the due time, the lock and the never-replace flag
 * belong to the window's thread alone.
 */
#include "history/HistoryKeeper.h"

#include <new>
#include <utility>

#include "platform/Exception.h"
#include "platform/Text.h"

namespace {

// Not a system error code: the text could not be encoded for want of memory.
constexpr std::uint32_t kOutOfMemoryKind = 0xFFFFFFFFu;

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

}  // namespace

HistoryKeeper::HistoryKeeper(IFileSystem& files)
    : files_(files),
      fileName_(ChangeFileExt(files.ExecutablePath(), kHistoryFileExt)),
      lockName_(ChangeFileExt(files.ExecutablePath(), kHistoryLockExt)) {}

HistoryKeeper::~HistoryKeeper() {
    if (!worker_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex so that the worker cannot miss it between testing its condition and
        // going to sleep.
        stop_ = true;
    }
    changed_.notify_all();
    worker_.join();
}

void HistoryKeeper::TakeLock() {
    if (lock_) return;
    bool heldElsewhere = false;
    std::uint32_t error = 0;
    std::unique_ptr<IFileLock> lock = files_.TryLockExclusive(lockName_, heldElsewhere, error);
    if (heldElsewhere) throw Exception(FormatText(kHistoryHeldElsewhereMessage, {fileName_}));
    if (!lock)
        throw Exception(FormatText(kIniCreateMessage, {lockName_, TrimErrorText(files_.ErrorText(error))}));
    lock_ = std::move(lock);
}

std::optional<std::u16string> HistoryKeeper::ReadKept(std::u16string& reason) const {
    // A missing file counts as an empty history, not as a failure, so a first run can start
    // keeping.
    if (!files_.FileExists(fileName_)) return std::u16string();
    std::string bytes;
    std::uint32_t error = 0;
    if (!files_.ReadWholeFile(fileName_, bytes, error)) {
        reason = TrimErrorText(files_.ErrorText(error));
        return std::nullopt;
    }
    // Tolerated for a file saved by an editor that marks UTF-8.
    std::string_view text(bytes);
    if (text.starts_with(kUtf8Mark)) text.remove_prefix(kUtf8Mark.size());
    if (IsValidUtf8(text)) return Utf8ToUtf16(text);
    reason = kHistoryNotUtf8;
    return std::nullopt;
}

void HistoryKeeper::RemoveLeftovers() {
    const size_t slash = fileName_.find_last_of(u"\\/");
    if (slash == std::u16string::npos) return;
    // One that cannot go now goes at a later start.
    std::uint32_t error = 0;
    for (const std::u16string& temp : files_.LeftoverTempFiles(std::u16string_view(fileName_).substr(0, slash)))
        files_.RemoveFile(temp, error);
}

std::u16string HistoryKeeper::Start() {
    // The lock comes first: without it, the leftovers removed next could belong to a write another
    // copy has under way.
    TakeLock();
    RemoveLeftovers();
    std::u16string reason;
    if (std::optional<std::u16string> kept = ReadKept(reason)) return std::move(*kept);
    // The lock stays held, so Keeping() is true while Writable() is false, and later changes,
    // hand-overs and flushes do nothing.
    neverReplace_ = true;
    throw Exception(FormatText(kIniOpenMessage, {fileName_, reason}));
}

void HistoryKeeper::SwitchOn(const Merge& merge) {
    if (Writable()) {
        Hand(merge(std::u16string()));
        return;
    }
    // Without the lock the file may have changed since any read of ours: it
    // is read under the lock, whatever this run did before.
    const bool wasKeeping = Keeping();
    TakeLock();
    std::u16string text;
    try {
        std::u16string reason;
        std::optional<std::u16string> kept = ReadKept(reason);
        if (!kept) throw Exception(FormatText(kHistoryNotLoadedMessage, {fileName_, reason}));
        text = merge(*kept);
    } catch (...) {
        // Lets go only of a lock this call took; a run that was already keeping must not lose its
        // own.
        if (!wasKeeping) lock_.reset();
        throw;
    }
    // Cleared only once the file is read and merged, and before Hand, which would otherwise ignore
    // the text.
    neverReplace_ = false;
    {
        std::lock_guard lock(mutex_);
        reportedCodes_.clear();  // a fresh start: its failures are news
    }
    Hand(std::move(text));
}

void HistoryKeeper::SwitchOff() {
    const bool wasKeeping = Keeping();
    TakeLock();
    {
        std::unique_lock lock(mutex_);
        // Emptied before the wait, or the worker would go on to write this text as well.
        pending_.reset();
        WaitIdle(lock);  // a write under way would bring the file back
    }
    std::uint32_t error = 0;
    if (!files_.RemoveFile(fileName_, error)) {
        // Keeping as before; a text dropped here is read again at the next tick.
        if (!wasKeeping)
            lock_.reset();
        else
            dueAt_ = 0;
        throw Exception(FormatText(kFileDeleteMessage, {fileName_, TrimErrorText(files_.ErrorText(error))}));
    }
    RemoveLeftovers();
    lock_.reset();
    neverReplace_ = false;
    dueAt_.reset();
    std::lock_guard lock(mutex_);
    lastFailed_ = false;
}

void HistoryKeeper::Changed(std::uint64_t nowMs) {
    // A due time already set is kept, so steady changes cannot postpone the write: changes at 5000
    // and 5900 are both due at 6000, or at 15000 after a failed write.
    if (!Writable() || dueAt_) return;
    std::lock_guard lock(mutex_);
    dueAt_ = nowMs + (lastFailed_ ? kRetryDelayMs : kWriteDelayMs);
}

bool HistoryKeeper::WriteDue(std::uint64_t nowMs) {
    if (!Writable()) return false;
    std::lock_guard lock(mutex_);
    if (writing_ || pending_) return false;
    // Hand cleared the due time, so the first tick that sees the failure sets the retry: seen at
    // 20000, it is due at 30000.
    if (lastFailed_ && !dueAt_) dueAt_ = nowMs + kRetryDelayMs;
    return dueAt_ && nowMs >= *dueAt_;
}

bool HistoryKeeper::Unwritten() const {
    if (!Writable()) return false;
    std::lock_guard lock(mutex_);
    return dueAt_ || lastFailed_;
}

void HistoryKeeper::Hand(std::u16string text) {
    if (!Writable()) return;
    dueAt_.reset();
    StartWorker();
    {
        std::lock_guard lock(mutex_);
        pending_ = std::move(text);
        // Counts texts even when one replaces another still waiting, which lets Flush tell when
        // its own has been dealt with.
        ++handed_;
        lastFailed_ = false;
    }
    changed_.notify_all();
}

void HistoryKeeper::TextUnreadable() {
    if (!Writable()) return;
    dueAt_.reset();
    std::lock_guard lock(mutex_);
    lastFailed_ = true;
    if (reportedCodes_.insert(kOutOfMemoryKind).second) reports_.push_back(kOutOfMemoryKind);
}

void HistoryKeeper::Flush(std::optional<std::u16string> text) {
    if (!Writable()) return;
    if (text) Hand(std::move(*text));
    std::unique_lock lock(mutex_);
    const std::uint64_t target = handed_;
    // At least, not equal: if text 4 replaces a waiting text 3, the finished serial goes from 2
    // straight to 4. Failed writes count too, so a full disk cannot block the exit.
    changed_.wait(lock, [&] { return finished_ >= target; });
}

std::vector<std::u16string> HistoryKeeper::TakeReports() {
    std::vector<std::uint32_t> codes;
    {
        std::lock_guard lock(mutex_);
        // Swapped out under the mutex and formatted after it is released, so the worker is not
        // held up.
        codes.swap(reports_);
    }
    std::vector<std::u16string> reports;
    for (std::uint32_t code : codes) {
        std::u16string reason =
            code == kOutOfMemoryKind ? EOutOfMemory().Message() : TrimErrorText(files_.ErrorText(code));
        reports.push_back(FormatText(kIniCreateMessage, {fileName_, reason}));
    }
    return reports;
}

void HistoryKeeper::StartWorker() {
    if (!worker_.joinable()) worker_ = std::thread([this] { Work(); });
}

void HistoryKeeper::WaitIdle(std::unique_lock<std::mutex>& lock) {
    changed_.wait(lock, [&] { return !writing_ && !pending_; });
}

void HistoryKeeper::Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return pending_ || stop_; });
        // Reached with a text still waiting, a stop does not end the loop: that text is written
        // first.
        if (!pending_) return;
        std::u16string text = std::move(*pending_);
        pending_.reset();
        // Taken now, because a newer text may raise the count while the mutex is released for the
        // write.
        const std::uint64_t serial = handed_;
        writing_ = true;
        lock.unlock();

        std::uint32_t error = 0;
        bool written = false;
        try {
            written = files_.WriteWholeFile(fileName_, Utf16ToUtf8(text), error);
        } catch (const std::bad_alloc&) {
            // An exception leaving the thread would end the process, so a failed conversion is
            // treated as a failed write.
            error = kOutOfMemoryKind;
        }

        lock.lock();
        writing_ = false;
        finished_ = serial;
        lastFailed_ = !written;
        // The same error three times in a row is reported once; after a success it is reported
        // again.
        if (written)
            reportedCodes_.clear();
        else if (reportedCodes_.insert(error).second)
            reports_.push_back(error);
        // Wakes the window's thread if it waits in Flush or WaitIdle, which share this condition
        // variable with the worker.
        changed_.notify_all();
    }
}
