#pragma once
// TIniFrmMain: the main window's settings store. Besides the window's state
// and placement it keeps the window's font, the history's font, the height of
// the top pane and the width of the format list.
#include "platform/Font.h"
#include "platform/FormWindow.h"
#include "settings/UFormIni.h"

// Every setting of the main window in one value, read from the file in one
// go and given to the window in one go. A new setting is a field here and
// its line in ReadMainWindowSettings and WriteMainWindowSettings, with its
// key after the existing ones.
struct TMainWindowSettings {
    TFormPlacement Form;
    // The window's own font, which the clipboard view, the format list and the
    // panels take from it.
    TFontInPoints Font;
    // The font of the text history MemRireki.
    TFontInPoints MemRirekiFont;
    // Pixels at the scale of the monitor the window is placed on, applied as
    // given: the window brings them within its own limits.
    int PnlTopHeight = 0;
    int LstClipModeWidth = 0;
    // The system menu's two switches, which the form keeps.
    bool StayOnTop = false;
    bool KeepHistory = false;
    // The format viewer's normal rectangle; a zero size: none kept yet.
    TFormPlacement FormatWindow{};

    bool operator==(const TMainWindowSettings&) const = default;
};

// The main window as its settings and the setting dialog see it.
class IMainWindowSettings {
public:
    virtual ~IMainWindowSettings() = default;
    // The settings as the window has them now.
    virtual TMainWindowSettings Current() const = 0;
    // All the settings at once: one move, one font build, one layout. A
    // maximized state takes effect when the window is shown and leaves the
    // placement as it is.
    virtual void Apply(const TMainWindowSettings& settings) = 0;
    // The two fonts in pixels of the monitor the window is on now, as the
    // setting dialog shows and chooses them.
    virtual TFontDesc GetFont() const = 0;
    virtual TFontDesc GetMemRirekiFont() const = 0;
    virtual void SetFonts(const TFontDesc& font, const TFontDesc& memRirekiFont) = 0;
    // Above every window that is not on top itself, its own dialogs with it.
    virtual void SetStayOnTop(bool on) = 0;

    IMainWindowSettings() = default;
    IMainWindowSettings(const IMainWindowSettings&) = delete;
    IMainWindowSettings& operator=(const IMainWindowSettings&) = delete;
};

enum class TMainWindowSwitch { StayOnTop, KeepHistory };

class TIniFrmMain : public TFormPropertyToIniData {
public:
    using TFormPropertyToIniData::TFormPropertyToIniData;

    // The file's settings over the given ones (what the file lacks reads as 0,
    // an empty face name keeps the face). False, and settings untouched, when
    // there is no file; throws the open error, settings untouched, when it
    // cannot be read.
    bool ReadMainWindowSettings(TMainWindowSettings& settings);
    // Writes the settings and saves the file (throws the create error), unless
    // the file could never be read: then it is left as it is. A switch the
    // read could not take over is written back as the file has it: the
    // window's default is no choice of the user's.
    void WriteMainWindowSettings(const TMainWindowSettings& settings);
    // The user set the switch in this run: it is written as the window has it.
    void SwitchChosen(TMainWindowSwitch which);

private:
    bool stayOnTopUnread_ = false, keepHistoryUnread_ = false;
};
