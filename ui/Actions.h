#pragma once
// An action: caption, hint, picture and on/off state shared by every toolbar
// button bound to it, and the handler its buttons run.
#include <cstdint>
#include <functional>
#include <string>

class TAction {
    std::u16string caption_;
    int imageIndex_;
    bool checked_ = false;

public:
    TAction(std::u16string caption, std::u16string hint, int imageIndex, int commandId)
        : caption_(std::move(caption)), imageIndex_(imageIndex), Hint(std::move(hint)), CommandId(commandId) {}
    TAction(const TAction&) = delete;
    TAction& operator=(const TAction&) = delete;

    const std::u16string& Caption() const { return caption_; }
    const std::u16string Hint;
    int ImageIndex() const { return imageIndex_; }
    bool Checked() const { return checked_; }
    // The window command that runs the action (toolbar buttons send it).
    const int CommandId;

    void SetCaption(std::u16string caption) {
        caption_ = std::move(caption);
        Changed();
    }
    void SetImageIndex(int index) {
        imageIndex_ = index;
        Changed();
    }
    void SetChecked(bool checked) {
        checked_ = checked;
        Changed();
    }

    std::function<void()> OnExecute;
    // Called after a caption, picture or state change, for the toolbars.
    std::function<void(TAction&)> OnChange;

    void Execute() {
        if (OnExecute) OnExecute();
    }

private:
    void Changed() {
        if (OnChange) OnChange(*this);
    }
};

// Where an action's button stands, if anywhere.
enum class ToolbarId { None, Top, Rireki };

// A window-wide shortcut: a virtual key with its modifiers; key 0 is none.
struct ShortcutKey {
    std::uint16_t key = 0;
    bool ctrl = false, shift = false;
};
