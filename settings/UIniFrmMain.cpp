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
constexpr std::u16string_view kChangeLogLeftKey = u"ChangeLogLeft";
constexpr std::u16string_view kChangeLogTopKey = u"ChangeLogTop";
constexpr std::u16string_view kChangeLogWidthKey = u"ChangeLogWidth";
constexpr std::u16string_view kChangeLogHeightKey = u"ChangeLogHeight";

}  // namespace

bool TIniFrmMain::ReadMainWindowSettings(MainWindowSettings& settings) {
    try {
        if (!LoadFormFile()) return false;
    } catch (...) {
        stayOnTopUnread_ = keepHistoryUnread_ = true;
        throw;
    }
    FrameSettings& frame = settings.Frame;
    ReadFormProperty(frame.Form);
    ReadFont(frame.Font, u"FrmMain");
    ReadFont(frame.MemRirekiFont, u"MemRireki");
    frame.PnlTopHeight = ReadLength(kPnlTopHeightKey);
    frame.LstClipModeWidth = ReadLength(kLstClipModeWidthKey);
    settings.Switches.StayOnTop = ReadBool(kStayOnTopKey);
    settings.Switches.KeepHistory = ReadBool(kKeepHistoryKey);
    frame.FormatWindow.Left = ReadCoordinate(kFormatLeftKey);
    frame.FormatWindow.Top = ReadCoordinate(kFormatTopKey);
    frame.FormatWindow.Width = ReadLength(kFormatWidthKey);
    frame.FormatWindow.Height = ReadLength(kFormatHeightKey);
    frame.ChangeLogWindow.Left = ReadCoordinate(kChangeLogLeftKey);
    frame.ChangeLogWindow.Top = ReadCoordinate(kChangeLogTopKey);
    frame.ChangeLogWindow.Width = ReadLength(kChangeLogWidthKey);
    frame.ChangeLogWindow.Height = ReadLength(kChangeLogHeightKey);
    return true;
}

void TIniFrmMain::WriteMainWindowSettings(const MainWindowSettings& settings) {
    if (!ReadyToWrite()) return;
    const FrameSettings& frame = settings.Frame;
    WriteFormProperty(frame.Form);
    WriteFont(frame.Font, u"FrmMain");
    WriteFont(frame.MemRirekiFont, u"MemRireki");
    WriteInteger(kPnlTopHeightKey, frame.PnlTopHeight);
    WriteInteger(kLstClipModeWidthKey, frame.LstClipModeWidth);
    if (!stayOnTopUnread_) WriteBool(kStayOnTopKey, settings.Switches.StayOnTop);
    if (!keepHistoryUnread_) WriteBool(kKeepHistoryKey, settings.Switches.KeepHistory);
    // Only once the viewer has been placed: a file of a user who never
    // opened it stays as earlier versions wrote it.
    const FormPlacement& viewer = frame.FormatWindow;
    if (viewer.Width > 0 && viewer.Height > 0) {
        WriteInteger(kFormatLeftKey, viewer.Left);
        WriteInteger(kFormatTopKey, viewer.Top);
        WriteInteger(kFormatWidthKey, viewer.Width);
        WriteInteger(kFormatHeightKey, viewer.Height);
    }
    const FormPlacement& log = frame.ChangeLogWindow;
    if (log.Width > 0 && log.Height > 0) {
        WriteInteger(kChangeLogLeftKey, log.Left);
        WriteInteger(kChangeLogTopKey, log.Top);
        WriteInteger(kChangeLogWidthKey, log.Width);
        WriteInteger(kChangeLogHeightKey, log.Height);
    }
    SaveToIni();
}

// Whatever is not StayOnTop clears the KeepHistory mark, so a third switch needs a branch of its
// own here.
void TIniFrmMain::SwitchChosen(MainWindowSwitch which) {
    (which == MainWindowSwitch::StayOnTop ? stayOnTopUnread_ : keepHistoryUnread_) = false;
}
