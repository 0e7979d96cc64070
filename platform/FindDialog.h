#pragma once
// The system's modeless Find dialog, as the main window's logic sees it. The
// dialog reports its "find next" presses to the logic through the window
// (TFrmMain::dlgFindFind).
#include <string>
#include <string_view>

// The longest search text the dialog holds.
inline constexpr size_t kFindTextMax = 1024;

struct FindQuery {
    std::u16string text;
    bool matchCase = false;
    bool down = true;
};

class IFindDialog {
public:
    virtual ~IFindDialog() = default;
    // Shows the dialog with this search, or brings the open one to the front
    // with the text put in. Throws Exception when the system cannot show it.
    virtual void Execute(const FindQuery& query) = 0;
    // An information box captioned "Morunami" over the dialog while it is
    // open, else over the main window; returns when the user closed it.
    virtual void ShowMessage(std::u16string_view text) = 0;

    IFindDialog() = default;
    IFindDialog(const IFindDialog&) = delete;
    IFindDialog& operator=(const IFindDialog&) = delete;
};
