#pragma once
#include "platform/Font.h"

// The system's font dialog: screen fonts, effects, no Apply button. On OK it
// changes the font and returns true; on Cancel leaves it and returns false.
class IFontDialog {
public:
    virtual ~IFontDialog() = default;
    virtual bool Execute(FontDesc& font) = 0;
};
