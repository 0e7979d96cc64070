#pragma once
// Narrow interfaces for the controls the main window's logic works through.
// The Win32 layer implements them over real windows; tests use in-memory fakes.
#include <cstddef>
#include <string>
#include <string_view>

// A selection from start to end, start <= end.
struct MemoSelection {
    size_t start = 0, end = 0;
};

// A multi-line edit control. Positions count UTF-16 code units.
class IMemo {
public:
    virtual ~IMemo() = default;
    virtual std::u16string GetText() const = 0;
    virtual size_t GetTextLength() const = 0;
    // Lines as the control counts them: the CR LF pairs plus one (an empty
    // text has one line, a final CR LF starts another). Cheap.
    virtual size_t GetLineCount() const = 0;
    // Text in [start, end), clipped to the text; cheap for short ranges.
    virtual std::u16string GetTextRange(size_t start, size_t end) const = 0;
    // Replaces the whole text as it stands (no line-break conversion).
    // Throws Exception("文字列の大きさがメモの制限を越えました") and keeps the
    // old text when the control cannot take it. A whole string, so that its
    // terminating zero goes to the control as it is: a long history is never
    // copied just to add one.
    virtual void SetText(const std::u16string& text) = 0;
    virtual MemoSelection GetSel() const = 0;
    virtual void SetSel(size_t start, size_t end) = 0;
    // Replaces the selection; same failure as SetText. It cannot be undone,
    // and the control forgets what it could undo before.
    virtual void ReplaceSel(const std::u16string& text) = 0;
    // Replaces the whole text (no line-break conversion) in one step that the
    // control's own one-level undo takes back, and a second undo does again.
    // Same failure as SetText.
    virtual void ReplaceAll(const std::u16string& text) = 0;
    virtual void ScrollCaret() = 0;
    // Disabling the control takes the keyboard focus away from it, as the
    // system does; nothing gives it back by itself.
    virtual void SetEnabled(bool enabled) = 0;
    virtual void SetRedraw(bool redraw) = 0;
    virtual bool Focused() const = 0;
    virtual void SetFocus() = 0;
    // The control's own edit commands, as its keys run them. Undo is its one
    // level (a second undo redoes), false when there is nothing to undo; paste
    // replaces the selection with the clipboard's text. Copying is the
    // program's own write, not the control's (see the Win32 memo's OnCopy).
    virtual bool CanUndo() const = 0;
    virtual bool Undo() = 0;
    virtual void Paste() = 0;
    virtual void DeleteSelection() = 0;

    IMemo() = default;
    IMemo(const IMemo&) = delete;
    IMemo& operator=(const IMemo&) = delete;
};

class IListBox {
public:
    virtual ~IListBox() = default;
    virtual void Clear() = 0;
    // Throws Exception("行を挿入できません") when the list refuses the line.
    virtual void Add(std::u16string_view line) = 0;
    // The selected line, -1 when none is.
    virtual int ItemIndex() const = 0;
    // Between these the list is not redrawn: thousands of lines are drawn
    // once, not once each. Nested pairs count.
    virtual void BeginUpdate() = 0;
    virtual void EndUpdate() = 0;

    IListBox() = default;
    IListBox(const IListBox&) = delete;
    IListBox& operator=(const IListBox&) = delete;
};

// One BeginUpdate/EndUpdate pair of a list for the scope's lifetime.
class ListBoxUpdate {
public:
    explicit ListBoxUpdate(IListBox& list) : list_(list) { list_.BeginUpdate(); }
    ~ListBoxUpdate() { list_.EndUpdate(); }
    ListBoxUpdate(const ListBoxUpdate&) = delete;
    ListBoxUpdate& operator=(const ListBoxUpdate&) = delete;

private:
    IListBox& list_;
};

class ITimer {
public:
    virtual ~ITimer() = default;
    virtual bool Enabled() const = 0;
    // Enabling starts a fresh interval. Throws Exception("タイマーが足りません")
    // when the system has no timer left.
    virtual void SetEnabled(bool enabled) = 0;

    ITimer() = default;
    ITimer(const ITimer&) = delete;
    ITimer& operator=(const ITimer&) = delete;
};

inline constexpr std::u16string_view kMemoLimitMessage = u"文字列の大きさがメモの制限を越えました";
inline constexpr std::u16string_view kListInsertMessage = u"行を挿入できません";
inline constexpr std::u16string_view kNoTimerMessage = u"タイマーが足りません";
