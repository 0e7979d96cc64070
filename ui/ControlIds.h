#pragma once
// Child window ids of the main window, shared with the end-to-end driver.
inline constexpr int kIdAtbTop = 1001;
inline constexpr int kIdPnlTop = 1002;
inline constexpr int kIdMemClipText = 1003;
inline constexpr int kIdSplSide = 1004;
inline constexpr int kIdLstClipMode = 1005;
inline constexpr int kIdSplMain = 1006;
inline constexpr int kIdAtbRireki = 1007;
inline constexpr int kIdPnlRireki = 1008;
inline constexpr int kIdMemRireki = 1009;

inline constexpr wchar_t kMainWindowClass[] = L"TFrmMain";

// An action's item in the window's system menu: the system keeps the low four
// bits of WM_SYSCOMMAND's word for itself.
constexpr unsigned SystemMenuId(int command) { return static_cast<unsigned>(command) << 4; }

// The format viewer, a window owned by the main window, and its controls.
inline constexpr wchar_t kFormatWindowClass[] = L"FormatForm";
inline constexpr int kIdFormatHeader = 1101;
inline constexpr int kIdFormatTabs = 1102;
inline constexpr int kIdFormatHex = 1103;
inline constexpr int kIdFormatReading = 1104;
inline constexpr int kIdFormatText = 1105;
inline constexpr int kIdFormatPictureInfo = 1106;
inline constexpr int kIdFormatFit = 1107;
inline constexpr int kIdFormatPicture = 1108;
inline constexpr int kIdFormatStatus = 1109;
inline constexpr int kIdFormatSave = 1110;
inline constexpr int kIdFormatCopy = 1111;
// 「閉じる」 is IDCANCEL (2): Escape presses it.

// The change log, a window owned by the main window, and its controls.
inline constexpr wchar_t kChangeLogWindowClass[] = L"ChangeLogForm";
inline constexpr int kIdChangeLogList = 1201;
inline constexpr int kIdChangeLogSave = 1202;
inline constexpr int kIdChangeLogClear = 1203;
// 「閉じる」 is IDCANCEL (2) here too. The rows' menu:
inline constexpr int kIdChangeLogCopy = 1211;
inline constexpr int kIdChangeLogSelectAll = 1212;
