#include "platform/win32/Win32SaveDialog.h"

#include <commdlg.h>

#include <algorithm>
#include <string>

#include "platform/Exception.h"
#include "platform/Text.h"
#include "platform/win32/Win32Util.h"

namespace {
// Pairs of shown name and pattern, each ended by NUL, the list by one more.
constexpr wchar_t kFilter[] = L"テキスト ファイル (*.txt)\0*.txt\0すべてのファイル (*.*)\0*.*\0";
// Room for the longest path the system takes.
constexpr size_t kPathRoom = 32768;
}  // namespace

std::optional<std::u16string> Win32SaveDialog::AskSavePath(std::u16string_view defaultName) {
    std::wstring path(kPathRoom, L'\0');
    std::copy_n(defaultName.begin(), std::min(defaultName.size(), kPathRoom - 1), path.begin());
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner_;
    ofn.lpstrFilter = kFilter;
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = path.data();
    ofn.nMaxFile = static_cast<DWORD>(path.size());
    ofn.lpstrDefExt = L"txt";
    ofn.Flags = OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    if (GetSaveFileNameW(&ofn)) return U(path.c_str());
    if (DWORD code = CommDlgExtendedError())
        throw Exception(u"保存ダイアログを開けません (" + IntToStr(code) + u")");
    return std::nullopt;
}
