#pragma once
// TIniFrmMain: the main window's settings store. Besides the window's state
// and placement it keeps the window's font, the history's font, the height of
// the top pane and the width of the format list.
#include "platform/Font.h"
#include "platform/FormWindow.h"
#include "settings/UFormIni.h"

// The designed values before any setting: the history's font (the window's
// is kDesignedWindowFont) and the pane sizes at 96 dots per inch.
inline const FontInPoints kDesignedMemRirekiFont{{u"ＭＳ ゴシック", 0, kShiftJisCharset, clWindowText}, 9};
inline constexpr int kDesignedPnlTopHeight = 159;
inline constexpr int kDesignedLstClipModeWidth = 124;

// The window's own part of its settings: it shows them, and gives them as
// it has them now.
struct FrameSettings {
    FormPlacement Form;
    // The window's own font, which the clipboard view, the format list and the
    // panels take from it.
    FontInPoints Font;
    // The font of the text history MemRireki.
    FontInPoints MemRirekiFont;
    // Pixels at the scale of the monitor the window is placed on, applied as
    // given: the window brings them within its own limits.
    int PnlTopHeight = 0;
    int LstClipModeWidth = 0;
    // The format viewer's normal rectangle; a zero size: none kept yet.
    FormPlacement FormatWindow{};
    // The change log's, the same way.
    FormPlacement ChangeLogWindow{};

    bool operator==(const FrameSettings&) const = default;
};

// The system menu's two switches, which the form keeps.
struct SwitchSettings {
    bool StayOnTop = false;
    bool KeepHistory = false;

    bool operator==(const SwitchSettings&) const = default;
};

// Every setting of the main window in one value, read from the file in one
// go and written in one go. A new setting is a field of its part and its
// line in ReadMainWindowSettings and WriteMainWindowSettings, with its key
// after the existing ones.
struct MainWindowSettings {
    FrameSettings Frame;
    SwitchSettings Switches;

    bool operator==(const MainWindowSettings&) const = default;
};

// The main window as its settings and the setting dialog see it.
class IMainWindowSettings {
public:
    virtual ~IMainWindowSettings() = default;
    // The window's part of the settings as the window has them now: at
    // first its designed ones.
    virtual FrameSettings Current() const = 0;
    // All of its part at once: one move, one font build, one layout. A
    // maximized state takes effect when the window is shown and leaves the
    // placement as it is.
    virtual void Apply(const FrameSettings& settings) = 0;
    // The two fonts in pixels of the monitor the window is on now, as the
    // setting dialog shows and chooses them.
    virtual FontDesc GetFont() const = 0;
    virtual FontDesc GetMemRirekiFont() const = 0;
    virtual void SetFonts(const FontDesc& font, const FontDesc& memRirekiFont) = 0;
    // Above every window that is not on top itself, its own dialogs with it.
    virtual void SetStayOnTop(bool on) = 0;

    IMainWindowSettings() = default;
    IMainWindowSettings(const IMainWindowSettings&) = delete;
    IMainWindowSettings& operator=(const IMainWindowSettings&) = delete;
};

enum class MainWindowSwitch { StayOnTop, KeepHistory };

class TIniFrmMain : public TFormPropertyToIniData {
public:
    using TFormPropertyToIniData::TFormPropertyToIniData;

    // The file's settings over the given ones (what the file lacks reads as 0,
    // an empty face name keeps the face). False, and settings untouched, when
    // there is no file; throws the open error, settings untouched, when it
    // cannot be read.
    bool ReadMainWindowSettings(MainWindowSettings& settings);
    // Writes the settings and saves the file (throws the create error), unless
    // the file could never be read: then it is left as it is. A switch the
    // read could not take over is written back as the file has it: the
    // window's default is no choice of the user's.
    void WriteMainWindowSettings(const MainWindowSettings& settings);
    // The user set the switch in this run: it is written as the window has it.
    void SwitchChosen(MainWindowSwitch which);

private:
    bool stayOnTopUnread_ = false, keepHistoryUnread_ = false;
};
