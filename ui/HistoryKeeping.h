#pragma once
// Keeping the history across runs, for the main window: the kept file shown
// in the history box at start, the switch, the writes the keeper asks for
// and its reports.
#include <string>
#include <string_view>
#include <utility>

#include "history/HistoryKeeper.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/Controls.h"
#include "platform/FileSystem.h"

// Why a kept file is not shown (after kIniOpenMessage's path).
inline constexpr std::u16string_view kHistoryNotShownReason = u"NUL 文字を含むため、履歴欄に表示できません";
inline constexpr std::u16string_view kDeleteKeptHistoryQuestion = u"保存した履歴ファイルを削除しますか?";

class HistoryKeeping {
public:
    HistoryKeeping(IFileSystem& files, IApplication& app, const IClock& clock, IMemo& memRireki)
        : keeper_(files), app_(app), clock_(clock), memRireki_(memRireki) {}
    HistoryKeeping(const HistoryKeeping&) = delete;
    HistoryKeeping& operator=(const HistoryKeeping&) = delete;

    // The file is this run's: the history is kept now.
    bool Keeping() const { return keeper_.Keeping(); }
    // As the settings file says: on also in a run that cannot keep (another
    // copy keeps the file), so that this run does not switch it off.
    bool Wanted() const { return wanted_; }

    // At start, with the setting: a kept history into the history box, before
    // any copy is recorded. A failure is reported; the run goes on without
    // keeping.
    void Start(bool wanted);
    // Switching on: the kept text, then this run's history. Switching off
    // asks whether to delete the file; false when No left everything as it
    // was. The keep timer is the caller's: it ticks while Keeping().
    bool Switch();
    // Once, for the first snapshot: whether a kept history was shown at start.
    bool FirstSnapshotAfterKept() { return std::exchange(startsAfterKept_, false); }
    // The history's last record is this text, as a copy of it was recorded.
    bool HistoryEndsWithRecord(std::u16string_view text) const;

    // Any change of the history's text: written within two seconds.
    void Changed() { keeper_.Changed(clock_.NowMs()); }
    // The keep timer's tick; a history command running (busy) has the
    // history in hand, and the next tick reads it.
    void TimerTicked(bool busy);
    // The last change written before this returns.
    void Flush();
    void ReportFailures();

private:
    // The kept history into the box, the caret at its end. Throws, the box
    // holding before again, when the box cannot hold it whole.
    void ShowKeptHistory(const std::u16string& text, const std::u16string& before);
    // Switching on: the kept text, then this run's history; the whole to write.
    std::u16string PutKeptBefore(const std::u16string& kept);

    HistoryKeeper keeper_;
    IApplication& app_;
    const IClock& clock_;
    IMemo& memRireki_;
    bool wanted_ = false;
    // A report of the keeper's is on screen.
    bool reporting_ = false;
    // A kept history was shown at start and the first snapshot is still to come.
    bool startsAfterKept_ = false;
};
