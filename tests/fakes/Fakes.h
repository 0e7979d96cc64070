#pragma once
// In-memory fakes of the platform interfaces, recording what the logic does.
#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Application.h"
#include "platform/ClipboardSystem.h"
#include "platform/Clock.h"
#include "platform/Controls.h"
#include "platform/SaveDialog.h"
#include "platform/FindDialog.h"
#include "platform/Text.h"

class FakeMemo final : public IMemo {
public:
    std::u16string text;
    size_t selStart = 0, selEnd = 0;
    bool enabled = true, redraw = true;
    bool focused = false;  // lost when disabled, as the system does
    size_t limit = SIZE_MAX;  // the control refuses texts longer than this
    // What the control's one-level undo brings back, while it can.
    std::optional<std::u16string> undoText;
    // setTextCalls: writes of the whole text, by SetText or ReplaceAll.
    int getTextCalls = 0, setTextCalls = 0, scrollCalls = 0;
    bool outOfMemory = false;  // a copy of the whole text cannot be had

    std::u16string GetText() const override {
        ++const_cast<FakeMemo*>(this)->getTextCalls;
        if (outOfMemory) throw std::bad_alloc();
        return text;
    }
    size_t GetTextLength() const override { return text.size(); }
    size_t GetLineCount() const override {
        size_t pairs = 0;
        for (size_t i = 0; i + 1 < text.size(); ++i)
            if (text[i] == u'\r' && text[i + 1] == u'\n') ++pairs;
        return pairs + 1;
    }
    std::u16string GetTextRange(size_t start, size_t end) const override {
        end = std::min(end, text.size());
        return start >= end ? std::u16string() : text.substr(start, end - start);
    }
    void SetText(const std::u16string& t) override {
        ++setTextCalls;
        if (t.size() > limit) throw Exception(std::u16string(kMemoLimitMessage));
        // The control takes the text as a C string: it ends at the first NUL.
        text.assign(t.c_str());
        selStart = selEnd = 0;
        undoText.reset();
    }
    MemoSelection GetSel() const override {
        return {std::min(selStart, selEnd), std::max(selStart, selEnd)};
    }
    void SetSel(size_t start, size_t end) override {
        selStart = std::min(start, text.size());
        selEnd = std::min(end, text.size());
    }
    void ReplaceSel(const std::u16string& t) override {
        size_t a = std::min(selStart, selEnd), b = std::max(selStart, selEnd);
        if (text.size() - (b - a) + t.size() > limit)
            throw Exception(std::u16string(kMemoLimitMessage));
        text.replace(a, b - a, t);
        selStart = selEnd = a + t.size();
        undoText.reset();
    }
    void ReplaceAll(const std::u16string& t) override {
        ++setTextCalls;
        if (t.size() > limit) throw Exception(std::u16string(kMemoLimitMessage));
        undoText = std::exchange(text, t);
        selStart = selEnd = text.size();
    }
    // The control's undo (Ctrl+Z): false when there is nothing to undo.
    bool CanUndo() const override { return undoText.has_value(); }
    bool Undo() override {
        if (!undoText) return false;
        std::swap(text, *undoText);
        return true;
    }
    // The clipboard's text as the control's own paste sees it.
    std::u16string clipboard;
    void Paste() override { EditSelection(clipboard); }
    void DeleteSelection() override { EditSelection(u""); }
    void ScrollCaret() override { ++scrollCalls; }
    void SetEnabled(bool e) override {
        enabled = e;
        if (!e) focused = false;
    }
    void SetRedraw(bool r) override { redraw = r; }
    bool Focused() const override { return focused; }
    void SetFocus() override {
        if (enabled) focused = true;
    }

private:
    // An edit the control's undo takes back.
    void EditSelection(const std::u16string& with) {
        const MemoSelection sel = GetSel();
        if (sel.end == sel.start && with.empty()) return;
        std::u16string before = text;
        text.replace(sel.start, sel.end - sel.start, with);
        undoText = std::move(before);
        selStart = selEnd = sel.start + with.size();
    }
};

// The Find dialog: records what it was shown with and the messages it showed.
class FakeFindDialog final : public IFindDialog {
public:
    std::vector<FindQuery> shown;
    std::vector<std::u16string> messages;
    void Execute(const FindQuery& query) override { shown.push_back(query); }
    void ShowMessage(std::u16string_view text) override { messages.emplace_back(text); }
};

class FakeListBox final : public IListBox {
public:
    std::vector<std::u16string> items;
    size_t capacity = SIZE_MAX;
    int updates = 0;  // open BeginUpdate calls
    std::function<void()> onAdd;
    void Clear() override { items.clear(); }
    void Add(std::u16string_view line) override {
        if (onAdd) onAdd();
        if (items.size() >= capacity) throw Exception(std::u16string(kListInsertMessage));
        items.emplace_back(line);
    }
    void BeginUpdate() override { ++updates; }
    void EndUpdate() override { --updates; }
    int selected = -1;
    int ItemIndex() const override { return selected; }
};

class FakeTimer final : public ITimer {
public:
    bool enabled = false;
    bool exhausted = false;  // the system has no timer left
    int enableCount = 0;
    bool Enabled() const override { return enabled; }
    void SetEnabled(bool e) override {
        if (e && !enabled) {
            if (exhausted) throw Exception(std::u16string(kNoTimerMessage));
            ++enableCount;
        }
        enabled = e;
    }
};

class FakeClock final : public IClock {
public:
    std::uint64_t now = 1000;
    LocalTime local{2027, 1, 4, 12, 34, 56, 789};
    std::uint64_t NowMs() const override { return now; }
    LocalTime LocalNow() const override { return local; }
};

class FakeApplication final : public IApplication {
public:
    std::vector<std::u16string> reports;  // messages of the default error report
    std::vector<std::string> log;
    std::function<void()> onProcessMessages;
    bool busyCursor = false;
    void ProcessMessages() override {
        log.push_back("pump");
        if (onProcessMessages) onProcessMessages();
    }
    void SetBusyCursor(bool busy) override {
        busyCursor = busy;
        log.push_back(busy ? "hourglass" : "default cursor");
    }
    // Runs while the report's box is up: its message loop runs the program's timers.
    std::function<void()> whileReportShown;
    void ShowException(const Exception& e) override {
        reports.push_back(ErrorReportText(e.Message()));
        if (whileReportShown) whileReportShown();
    }
    std::vector<std::u16string> questions;
    bool answer = false;
    bool AskYesNo(std::u16string_view question) override {
        questions.emplace_back(question);
        return answer;
    }
};

// A clipboard shared with "other programs": tests put data on it directly, or
// hold it open as another program would.
class FakeClipboard final : public IClipboardSystem {
public:
    struct Entry {
        std::uint32_t format;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Entry> entries;  // in enumeration order
    std::map<std::uint32_t, std::u16string> registeredNames;
    bool heldByOther = false;
    std::optional<int> failOpenNumber;  // the n-th Open (from 1) fails
    bool failAlloc = false, failSetData = false;
    bool failRead = false;  // copying a data block runs out of memory
    int opens = 0, closes = 0, failedOpens = 0, empties = 0;
    bool isOpen = false;
    std::uint32_t sequence = 1;
    std::function<void()> onClose;  // e.g. the notice a change sends

    bool ownedByUs = false;     // the program's own window emptied it last
    bool closeCounts = false;   // the close of a change counts as one more (as under Wine)
    bool changedWhileOpen = false;
    // Another program replaces the clipboard content.
    void PutByOther(std::vector<Entry> content) {
        entries = std::move(content);
        storage.clear();
        ownedByUs = false;
        ++sequence;
    }
    void PutTextByOther(std::u16string_view text) {
        PutByOther({{13, TextBytes(text)}, {16, {0x11, 0x04, 0, 0}}, {1, {}}, {7, {}}});
    }
    static std::vector<std::uint8_t> TextBytes(std::u16string_view text) {
        std::vector<std::uint8_t> bytes;
        bytes.reserve((text.size() + 1) * 2);
        for (char16_t c : text) {
            bytes.push_back(static_cast<std::uint8_t>(c & 0xFF));
            bytes.push_back(static_cast<std::uint8_t>(c >> 8));
        }
        bytes.insert(bytes.end(), 2, 0);
        return bytes;
    }
    const Entry* Find(std::uint32_t format) const {
        for (const auto& e : entries)
            if (e.format == format) return &e;
        return nullptr;
    }
    std::optional<std::u16string> Text() const {
        const Entry* e = Find(13);
        if (!e) return std::nullopt;
        std::u16string s(e->bytes.size() / 2, u'\0');
        if (!s.empty()) std::memcpy(s.data(), e->bytes.data(), s.size() * 2);
        return s.substr(0, s.find(u'\0'));
    }

    bool Open(std::uint32_t& error) override {
        int number = opens + failedOpens + 1;
        if (heldByOther || isOpen || (failOpenNumber && *failOpenNumber == number)) {
            ++failedOpens;
            error = 5;
            return false;
        }
        ++opens;
        isOpen = true;
        return true;
    }
    void Close() override {
        ++closes;
        isOpen = false;
        if (closeCounts && changedWhileOpen) ++sequence;
        changedWhileOpen = false;
        if (onClose) onClose();
    }
    bool Empty() override {
        ++empties;
        entries.clear();
        ownedByUs = true;
        changedWhileOpen = true;
        ++sequence;
        return true;
    }
    bool IsFormatAvailable(std::uint32_t f) override {
        if (Find(f)) return true;
        // The system offers the text formats 1, 7 and 13 whenever one is there.
        if (f == 1 || f == 7 || f == 13) return Find(1) || Find(7) || Find(13);
        return false;
    }
    std::vector<std::uint32_t> Formats() override {
        std::vector<std::uint32_t> formats;
        if (isOpen)
            for (const auto& e : entries) formats.push_back(e.format);
        return formats;
    }
    int namesAskedWhileOpen = 0;
    std::u16string FormatName(std::uint32_t f) override {
        if (isOpen) ++namesAskedWhileOpen;
        auto it = registeredNames.find(f);
        return it == registeredNames.end() ? std::u16string() : it->second;
    }
    std::uint32_t RegisterFormat(std::u16string_view name) override {
        for (const auto& [number, registered] : registeredNames)
            if (registered == name) return number;
        std::uint32_t number = 0xC000 + static_cast<std::uint32_t>(registeredNames.size()) + 0x100;
        registeredNames[number] = std::u16string(name);
        return number;
    }
    std::uint32_t SequenceNumber() override { return sequence; }
    bool OwnsContent() override { return ownedByUs; }
    // As the system does, data is only handed out while the clipboard is open.
    int dataReads = 0;  // data blocks handed out
    std::optional<std::vector<std::uint8_t>> CopyData(std::uint32_t f) override {
        const Entry* e = isOpen ? Find(f) : nullptr;
        if (!e) return std::nullopt;
        if (failRead) throw EOutOfMemory();
        ++dataReads;
        return e->bytes;
    }
    // Formats held other than in memory, and listed ones whose owner renders nothing.
    std::map<std::uint32_t, FormatStorage> storage;
    ClipOwner owner;
    std::function<void()> onCopyBlock;  // e.g. what a garbage size makes of the read
    std::optional<FormatBlock> CopyBlock(std::uint32_t f) override {
        if (!isOpen || !Find(f)) return std::nullopt;
        if (onCopyBlock) onCopyBlock();
        auto held = storage.find(f);
        const FormatStorage kind = held == storage.end() ? FormatStorage::Memory : held->second;
        if (kind == FormatStorage::NotRendered) return FormatBlock{kind, {}};
        return FormatBlock{kind, *CopyData(f)};
    }
    bool PutBlock(std::uint32_t f, const FormatBlock& block, bool emptyFirst) override {
        if (failAlloc) throw EOutOfMemory();
        if (emptyFirst) Empty();
        if (failSetData || !isOpen) return false;
        entries.push_back({f, block.bytes});
        if (block.storage != FormatStorage::Memory) storage[f] = block.storage;
        ++sequence;
        return true;
    }
    // The owner's file name only through ProcessFileName, as the system
    // gives it; whether the clipboard was open at each lookup.
    ClipOwner Owner() override { return {owner.any, owner.processId, {}}; }
    std::vector<bool> fileNameLookups;
    std::u16string ProcessFileName(std::uint32_t processId) override {
        fileNameLookups.push_back(isOpen);
        return owner.any && processId == owner.processId ? owner.fileName : std::u16string();
    }
    // The programs running, by process id: one not listed has ended.
    std::map<std::uint32_t, ProcessImage> processes;
    std::vector<bool> imageLookups;  // whether the clipboard was open at each
    ProcessImage ProcessImagePath(std::uint32_t processId) override {
        imageLookups.push_back(isOpen);
        auto found = processes.find(processId);
        return found == processes.end() ? ProcessImage{ProcessLookup::Ended, {}} : found->second;
    }
    // The window another program opened the clipboard with (heldByOther).
    ClipOwner openHolder;
    ClipOwner OpenClipboardHolder() override { return heldByOther ? openHolder : ClipOwner{}; }
    ClipText ReadText(std::uint32_t f, size_t maxUnits) override {
        std::optional<std::vector<std::uint8_t>> b = CopyData(f);
        if (!b) return {};
        std::u16string s(b->size() / 2, u'\0');
        if (!s.empty()) std::memcpy(s.data(), b->data(), s.size() * 2);  // an empty block has no data
        const size_t length = std::min(s.find(u'\0'), s.size());
        return {s.substr(0, std::min(length, maxUnits)), length};
    }
    bool PutText(std::uint32_t f, std::u16string_view text, bool emptyFirst) override {
        if (failAlloc) throw EOutOfMemory();
        if (emptyFirst) Empty();
        if (failSetData || !isOpen) return false;
        entries.push_back({f, TextBytes(text)});
        ++sequence;
        return true;
    }
    std::u16string ErrorText(std::uint32_t code) override {
        return code == 5 ? u"アクセスが拒否されました。\r\n" : u"エラー";
    }
};

class FakeChain final : public IViewerChain {
public:
    struct Sent {
        WindowHandle to;
        std::uint32_t message;
        std::uintptr_t wParam;
        std::intptr_t lParam;
        bool operator==(const Sent&) const = default;
    };
    WindowHandle firstViewer = 0;  // what joining returns
    std::vector<Sent> sent;
    std::vector<WindowHandle> leaves;
    int joins = 0;
    std::function<void(const Sent&)> onSend;  // the next viewer's answer, while the send waits
    WindowHandle Join() override {
        ++joins;
        return firstViewer;
    }
    void Leave(WindowHandle next) override { leaves.push_back(next); }
    void Send(WindowHandle to, std::uint32_t m, std::uintptr_t w, std::intptr_t l) override {
        const Sent message{to, m, w, l};
        sent.push_back(message);
        if (onSend) onSend(message);
    }
};

// The Save As dialog: answers with a path, or cancels while it has none.
class FakeSaveDialog final : public ISaveDialog {
public:
    std::optional<std::u16string> answer;
    std::vector<std::u16string> offeredNames;  // one per time it was shown
    std::optional<std::u16string> AskSavePath(std::u16string_view defaultName) override {
        offeredNames.emplace_back(defaultName);
        return answer;
    }
};
