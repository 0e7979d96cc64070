#pragma once
// Window class and child window ids of the font settings dialog, shared with
// the end-to-end driver. All children are direct children of the dialog.
inline constexpr int kIdGrpMain = 2001;
inline constexpr int kIdLblClip = 2002;
inline constexpr int kIdLblText = 2003;
inline constexpr int kIdEdtClip = 2004;
inline constexpr int kIdEdtText = 2005;
// Neither button uses IDOK or IDCANCEL, so that the dialog keys of the system
// press neither by themselves: Escape must press no button.
inline constexpr int kIdBtnOk = 2006;
inline constexpr int kIdBtnCancel = 2007;

inline constexpr wchar_t kSettingDialogClass[] = L"TfrmSetting";
