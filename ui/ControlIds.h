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
