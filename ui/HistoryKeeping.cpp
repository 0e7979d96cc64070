#include "ui/HistoryKeeping.h"

#include <new>
#include <optional>
#include <utility>

#include "history/LineText.h"
#include "platform/Text.h"

void HistoryKeeping::Start(bool wanted) {
    wanted_ = wanted;
    if (!wanted_) return;
    try {
        try {
            const std::u16string text = keeper_.Start();
            ShowKeptHistory(text, u"");
            startsAfterKept_ = !text.empty();
        } catch (...) {
            // What could not be shown must not be replaced by an empty history.
            keeper_.LeaveFileAlone();
            throw;
        }
    } catch (const Exception& e) {
        app_.ShowException(e);
    } catch (const std::bad_alloc&) {
        app_.ShowException(EOutOfMemory());
    }
}

bool HistoryKeeping::Switch() {
    if (!keeper_.Keeping()) {
        keeper_.SwitchOn([this](const std::u16string& kept) { return PutKeptBefore(kept); });
        wanted_ = true;
        return true;
    }
    if (!app_.AskYesNo(kDeleteKeptHistoryQuestion)) return false;
    keeper_.SwitchOff();
    wanted_ = false;
    return true;
}

void HistoryKeeping::ShowKeptHistory(const std::u16string& text, const std::u16string& before) {
    // A new text, not a replace: the control's undo must not take the kept
    // part away, to be written over at the next change.
    memRireki_.SetText(text);
    // The control ends a text at a NUL: what it shows would be written back.
    if (memRireki_.GetTextLength() != text.size()) {
        memRireki_.SetText(before);
        throw Exception(FormatText(kIniOpenMessage, {keeper_.FileName(), kHistoryNotShownReason}));
    }
    memRireki_.SetSel(text.size(), text.size());
    memRireki_.ScrollCaret();
}

std::u16string HistoryKeeping::PutKeptBefore(const std::u16string& kept) {
    std::u16string history = memRireki_.GetText();
    if (kept.empty()) return history;
    std::u16string whole = kept;
    if (!history.empty() && !EndsWithCrLf(kept)) whole += kCrLf;
    whole += history;
    ShowKeptHistory(whole, history);
    return whole;
}

bool HistoryKeeping::HistoryEndsWithRecord(std::u16string_view text) const {
    // Only the tail is read: as MemoLines::Append puts a text, either the
    // text and a break, or a break and the text, each after a break.
    const size_t length = memRireki_.GetTextLength(), most = text.size() + 2 * kCrLf.size();
    const size_t from = length > most ? length - most : 0;
    const std::u16string tail = memRireki_.GetTextRange(from, length);
    auto lineEndsAt = [&](size_t end) {
        if (end < text.size()) return false;
        const size_t start = end - text.size();
        if (std::u16string_view(tail).substr(start, text.size()) != text) return false;
        return (start == 0 && from == 0) || EndsWithCrLf(std::u16string_view(tail).substr(0, start));
    };
    return (EndsWithCrLf(tail) && lineEndsAt(tail.size() - kCrLf.size())) || lineEndsAt(tail.size());
}

void HistoryKeeping::TimerTicked(bool busy) {
    if (!busy && keeper_.WriteDue(clock_.NowMs())) {
        std::optional<std::u16string> text;
        try {
            text = memRireki_.GetText();
        } catch (const std::bad_alloc&) {
            // Left to the keeper: thrown from here it would be reported at every tick.
            keeper_.TextUnreadable();
        }
        if (text) keeper_.Hand(std::move(*text));
    }
    ReportFailures();
}

void HistoryKeeping::Flush() {
    keeper_.Flush(keeper_.Unwritten() ? std::optional(memRireki_.GetText()) : std::nullopt);
}

void HistoryKeeping::ReportFailures() {
    // The box's message loop runs the keep timer: a report taken there would
    // open a box over this one. It waits for the next tick after this box.
    if (reporting_) return;
    reporting_ = true;
    struct Done {
        bool& reporting;
        ~Done() { reporting = false; }
    } done{reporting_};
    for (const std::u16string& report : keeper_.TakeReports()) app_.ShowException(Exception(report));
}
