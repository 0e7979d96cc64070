#pragma once
// TIniFrmMain: the main window's settings store. Besides the window's state
// and placement it keeps the window's font, the history's font, the height of
// the top pane and the width of the format list.
#include "platform/Font.h"
#include "platform/FormWindow.h"
#include "settings/UFormIni.h"

// What the store needs of the main window beyond state and placement.
class IMainWindowSettings : public IFormWindow {
public:
    // The window's own font, which the clipboard view, the format list and the
    // panels take from it.
    virtual TFontDesc GetFont() const = 0;
    virtual void SetFont(const TFontDesc& font) = 0;
    // The font of the text history MemRireki.
    virtual TFontDesc GetMemRirekiFont() const = 0;
    virtual void SetMemRirekiFont(const TFontDesc& font) = 0;
    // Pixels, applied as given: nothing checks them against the window.
    virtual int GetPnlTopHeight() const = 0;
    virtual void SetPnlTopHeight(int height) = 0;
    virtual int GetLstClipModeWidth() const = 0;
    virtual void SetLstClipModeWidth(int width) = 0;
    // Above every window that is not on top itself, its own dialogs with it.
    virtual void SetStayOnTop(bool on) = 0;
};

class TIniFrmMain : public TFormPropertyToIniData {
public:
    using TFormPropertyToIniData::TFormPropertyToIniData;

    // The window passed must be an IMainWindowSettings (std::bad_cast if not).
    void WriteOtherProperty(const IFormWindow& form) override;
    void ReadOtherProperty(IFormWindow& form) override;
};
