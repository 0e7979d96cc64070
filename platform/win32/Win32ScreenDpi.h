#pragma once
#include "platform/Font.h"

// The dots per inch the main window is drawn at, which relate the fonts'
// points and pixels: the screen's LOGPIXELSY until the window says otherwise
// (each monitor may have its own).
class Win32ScreenDpi final : public IScreenDpi {
public:
    int PixelsPerInch() const override;
    void SetPixelsPerInch(int dpi) { dpi_ = dpi; }

private:
    int dpi_ = 0;
};
