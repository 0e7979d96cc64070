#pragma once
#include <windows.h>

#include "platform/Application.h"
#include "platform/win32/Win32Window.h"

// A panel: a raised one-pixel bevel around controls whose notices and colour
// questions go on to the panel's parent, as if the controls were its own.
class Panel final : public Win32Window<Panel> {
public:
    static constexpr const wchar_t* kClassName = L"TPanel";

    // A visible child of parent, of size 0: the owner places it.
    void Create(IApplication& app, HWND parent, int id);

private:
    friend class Win32Window<Panel>;
    static void DescribeClass(WNDCLASSEXW& wc);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
};
