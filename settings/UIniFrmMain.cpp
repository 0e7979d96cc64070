#include "settings/UIniFrmMain.h"

namespace {

// Misspelt, but every settings file written so far holds the pane sizes
// under these keys: correcting them would lose the user's sizes.
constexpr std::u16string_view kPnlTopHeightKey = u"SplittetTop";
constexpr std::u16string_view kLstClipModeWidthKey = u"SplittetLeft";
constexpr std::u16string_view kStayOnTopKey = u"StayOnTop";
constexpr std::u16string_view kKeepHistoryKey = u"KeepHistory";
constexpr std::u16string_view kFormatLeftKey = u"FormatViewLeft";
constexpr std::u16string_view kFormatTopKey = u"FormatViewTop";
constexpr std::u16string_view kFormatWidthKey = u"FormatViewWidth";
constexpr std::u16string_view kFormatHeightKey = u"FormatViewHeight";

}  // namespace

bool TIniFrmMain::ReadMainWindowSettings(TMainWindowSettings& settings) {
    try {
        if (!LoadFormFile()) return false;
    } catch (...) {
        stayOnTopUnread_ = keepHistoryUnread_ = true;
        throw;
    }
    ReadFormProperty(settings.Form);
    ReadFont(settings.Font, u"FrmMain");
    ReadFont(settings.MemRirekiFont, u"MemRireki");
    settings.PnlTopHeight = ReadLength(kPnlTopHeightKey);
    settings.LstClipModeWidth = ReadLength(kLstClipModeWidthKey);
    settings.StayOnTop = ReadBool(kStayOnTopKey);
    settings.KeepHistory = ReadBool(kKeepHistoryKey);
    settings.FormatWindow.Left = ReadCoordinate(kFormatLeftKey);
    settings.FormatWindow.Top = ReadCoordinate(kFormatTopKey);
    settings.FormatWindow.Width = ReadLength(kFormatWidthKey);
    settings.FormatWindow.Height = ReadLength(kFormatHeightKey);
    return true;
}

void TIniFrmMain::WriteMainWindowSettings(const TMainWindowSettings& settings) {
    if (!ReadyToWrite()) return;
    WriteFormProperty(settings.Form);
    WriteFont(settings.Font, u"FrmMain");
    WriteFont(settings.MemRirekiFont, u"MemRireki");
    WriteInteger(kPnlTopHeightKey, settings.PnlTopHeight);
    WriteInteger(kLstClipModeWidthKey, settings.LstClipModeWidth);
    if (!stayOnTopUnread_) WriteBool(kStayOnTopKey, settings.StayOnTop);
    if (!keepHistoryUnread_) WriteBool(kKeepHistoryKey, settings.KeepHistory);
    // Only once the viewer has been placed: a file of a user who never
    // opened it stays as earlier versions wrote it.
    const TFormPlacement& viewer = settings.FormatWindow;
    if (viewer.Width > 0 && viewer.Height > 0) {
        WriteInteger(kFormatLeftKey, viewer.Left);
        WriteInteger(kFormatTopKey, viewer.Top);
        WriteInteger(kFormatWidthKey, viewer.Width);
        WriteInteger(kFormatHeightKey, viewer.Height);
    }
    SaveToIni();
}

void TIniFrmMain::SwitchChosen(TMainWindowSwitch which) {
    (which == TMainWindowSwitch::StayOnTop ? stayOnTopUnread_ : keepHistoryUnread_) = false;
}
