#pragma once
// The main window's logic wired to the fakes, with the message loop played by
// the test: clipboard changes become change notices, delivered at once (inside
// the close that caused them) or left waiting until the test delivers them.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "fakes/DropBlock.h"
#include "fakes/FakeFileSystem.h"
#include "fakes/FakeSettings.h"
#include "fakes/Fakes.h"
#include "platform/Guard.h"
#include "platform/SystemText.h"
#include "ui/UFrmMain.h"

// Counts the enable calls themselves: enabling an armed timer would restart
// its interval, which the fake timer's state cannot show.
class TimerProbe final : public ITimer {
public:
    explicit TimerProbe(FakeTimer& timer) : timer_(timer) {}
    int enableCalls = 0;
    bool Enabled() const override { return timer_.Enabled(); }
    void SetEnabled(bool enabled) override {
        if (enabled) ++enableCalls;
        timer_.SetEnabled(enabled);
    }

private:
    FakeTimer& timer_;
};

// Writes the history memo's state changes into the application's log, with
// the busy flag as it stood, so that bracket steps, cursor and pump read in
// one order. Writes of text go to a list of their own, marked the same way.
class MemoProbe final : public IMemo {
public:
    MemoProbe(FakeMemo& memo, std::vector<std::string>& log) : memo_(memo), log_(log) {}
    std::function<bool()> busy;
    std::vector<std::string> writes;

    std::u16string GetText() const override { return memo_.GetText(); }
    size_t GetTextLength() const override { return memo_.GetTextLength(); }
    size_t GetLineCount() const override { return memo_.GetLineCount(); }
    std::u16string GetTextRange(size_t start, size_t end) const override {
        return memo_.GetTextRange(start, end);
    }
    void SetText(const std::u16string& text) override {
        Note(writes, "set text");
        memo_.SetText(text);
    }
    MemoSelection GetSel() const override { return memo_.GetSel(); }
    void SetSel(size_t start, size_t end) override {
        Log("sel " + std::to_string(start) + " " + std::to_string(end));
        memo_.SetSel(start, end);
    }
    void ReplaceSel(const std::u16string& text) override {
        Note(writes, "replace selection");
        memo_.ReplaceSel(text);
    }
    void ReplaceAll(const std::u16string& text) override {
        Note(writes, "replace all");
        memo_.ReplaceAll(text);
    }
    void ScrollCaret() override {
        Log("scroll");
        memo_.ScrollCaret();
    }
    void SetEnabled(bool enabled) override {
        Log(enabled ? "enabled 1" : "enabled 0");
        memo_.SetEnabled(enabled);
    }
    void SetRedraw(bool redraw) override {
        Log(redraw ? "redraw 1" : "redraw 0");
        memo_.SetRedraw(redraw);
    }
    bool Focused() const override { return memo_.Focused(); }
    void SetFocus() override { memo_.SetFocus(); }
    bool CanUndo() const override { return memo_.CanUndo(); }
    bool Undo() override {
        Note(writes, "undo");
        return memo_.Undo();
    }
    void Paste() override {
        Note(writes, "paste");
        memo_.Paste();
    }
    void DeleteSelection() override {
        Note(writes, "delete");
        memo_.DeleteSelection();
    }

private:
    void Note(std::vector<std::string>& list, const std::string& what) const {
        list.push_back((busy && busy() ? "busy: " : "idle: ") + what);
    }
    void Log(const std::string& what) { Note(log_, what); }
    FakeMemo& memo_;
    std::vector<std::string>& log_;
};

// Lets a test act while the joining call runs, as the system does when it
// sends the first change notice to a new viewer.
class ChainProbe final : public IViewerChain {
public:
    explicit ChainProbe(FakeChain& chain) : chain_(chain) {}
    std::function<void()> onJoin;
    WindowHandle Join() override {
        if (onJoin) onJoin();
        return chain_.Join();
    }
    void Leave(WindowHandle next) override { chain_.Leave(next); }
    void Send(WindowHandle to, std::uint32_t message, std::uintptr_t wParam,
              std::intptr_t lParam) override {
        chain_.Send(to, message, wParam, lParam);
    }

private:
    FakeChain& chain_;
};

// The format viewer as the main window sees it: what it was asked to show.
class FakeFormatViewer final : public IFormatViewer {
public:
    struct Shown {
        std::uint32_t format;
        std::u16string name;
        bool operator==(const Shown&) const = default;
    };
    std::vector<Shown> shown;
    int changes = 0;
    void ShowFormat(std::uint32_t format, std::u16string_view name) override {
        shown.push_back({format, std::u16string(name)});
    }
    std::function<void()> onChange;  // e.g. the copy its thread starts
    void ClipboardChanged() override {
        ++changes;
        if (onChange) onChange();
    }
};

// The change log's window as the main window sees it: what it was told.
class FakeChangeLogViewer final : public IChangeLogViewer {
public:
    ChangeLog* shownLog = nullptr;
    int shows = 0, rowsAdded = 0, gone = 0;
    void ShowLog(ChangeLog& log) override {
        ++shows;
        shownLog = &log;
    }
    void RowsAdded() override { ++rowsAdded; }
    void LogGone() override {
        ++gone;
        shownLog = nullptr;
    }
};

inline constexpr char16_t kHtmlFormatName[] = u"HTML Format";
inline constexpr std::uint32_t kHtmlFormat = 0xC0AB;

struct FormHarness {
    FakeApplication app;
    FakeClipboard clipboard;
    ClipboardAccess access{clipboard};
    FakeChain chain;
    ChainProbe chainProbe{chain};
    FakeMemo clipText, rireki;
    MemoProbe rirekiProbe{rireki, app.log};
    FakeListBox formats;
    FakeTimer timer;
    TimerProbe timerProbe{timer};
    FakeFileSystem files;
    FakeScreenDpi screen;
    FakeSettingDialogFactory dialogs{screen};
    FakeSaveDialog saveDialog;
    FakeMainWindow window;
    FakeFindDialog findDialog;
    FakeClock clock;
    FakeTimer keepTimer;
    FakeFormatViewer viewer;
    FakeChangeLogViewer logViewer;
    TFrmMain form{{app, access, chainProbe, SystemText(), files, screen, dialogs, saveDialog, clock},
                  {window, clipText, formats, rirekiProbe, timerProbe, findDialog, keepTimer, viewer, logViewer}};

    bool lateNotices = false;  // notices wait until DeliverNotices
    int waitingNotices = 0;
    int snapshots = 0;  // ticks that got past the busy test

    FormHarness() {
        // A history command runs while the window turns snapshots away.
        rirekiProbe.busy = [this] { return !form.SnapshotWelcome(); };
        clipboard.registeredNames[kHtmlFormat] = kHtmlFormatName;
        noticed_ = clipboard.sequence;
        // The system sends the change notice when the writer closes the clipboard.
        clipboard.onClose = [this] {
            if (clipboard.sequence != noticed_) Changed();
        };
    }

    void Changed() {
        noticed_ = clipboard.sequence;
        if (lateNotices)
            ++waitingNotices;
        else
            Notice();
    }
    void Notice() { RunGuarded(app, [this] { form.WMDrawClipboard(); }); }
    // In the chain with next after us, as when the system made it so.
    void JoinChain(WindowHandle next) {
        chain.firstViewer = next;
        form.Watcher().Join();
    }
    // The window the watcher names as next when it leaves the chain.
    WindowHandle NextViewerAtLeave() {
        form.Watcher().Leave();
        return chain.leaves.back();
    }
    // What another program left on the clipboard before the window existed.
    void ContentBeforeStart(std::vector<FakeClipboard::Entry> content) {
        clipboard.PutByOther(std::move(content));
        noticed_ = clipboard.sequence;
    }
    void OtherCopies(std::vector<FakeClipboard::Entry> content) {
        clipboard.PutByOther(std::move(content));
        Changed();
    }
    void OtherCopiesText(std::u16string_view text) {
        clipboard.PutTextByOther(text);
        Changed();
    }
    // One timer message, if the timer is armed.
    void Tick() {
        if (!timer.enabled) return;
        if (form.SnapshotWelcome()) ++snapshots;
        RunGuarded(app, [this] { form.timEventTimer(); });
    }
    // The message loop until it runs dry: waiting notices first, then ticks.
    void Settle() {
        for (int round = 0; round < 20; ++round) {
            if (waitingNotices > 0) {
                --waitingNotices;
                Notice();
            } else if (timer.enabled) {
                Tick();
            } else {
                return;
            }
        }
        ADD_FAILURE() << "the clipboard never settles";
    }

private:
    std::uint32_t noticed_ = 0;
};

// The edit bracket has ended however the command ended: the history is the
// user's again, shown and with the normal cursor.
inline void ExpectEditBracketClosed(const FormHarness& w) {
    EXPECT_TRUE(w.form.SnapshotWelcome());
    EXPECT_TRUE(w.rireki.enabled);
    EXPECT_TRUE(w.rireki.redraw);
    EXPECT_FALSE(w.app.busyCursor);
}

// Clipboard content as a program that copies text offers it.
inline std::vector<FakeClipboard::Entry> TextContent(std::u16string_view text) {
    return {{13, FakeClipboard::TextBytes(text)}, {16, {0x11, 0x04, 0, 0}}, {1, {}}, {7, {}}};
}

inline std::vector<std::uint32_t> FormatsOf(const std::vector<FakeClipboard::Entry>& entries) {
    std::vector<std::uint32_t> formats;
    for (const auto& e : entries) formats.push_back(e.format);
    return formats;
}

inline std::string U8(std::u16string_view text) { return Utf16ToUtf8(text); }

inline const std::u16string kAccessDeniedReport =
    u"クリップボード アクセスが拒否されました。 を開けません.";
