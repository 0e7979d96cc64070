#pragma once
// Shows one decoded picture: at 100 % with scroll bars where it is larger
// than the view, or fitted into the view with its proportions kept. Arrows
// and Page Up/Down scroll it.
#include <windows.h>

#include <cstddef>

#include "app/win32/DecodedPicture.h"
#include "platform/Application.h"
#include "platform/win32/Win32Window.h"

class PictureViewWindow final : public Win32Window<PictureViewWindow> {
public:
    static constexpr const wchar_t* kClassName = L"TPictureView";

    // A hidden child of parent with a sunken edge. Throws when it cannot be created.
    void Create(IApplication& app, HWND parent, int id, DWORD style);
    void SetPicture(DecodedPicture picture);
    void SetFit(bool fit);
    // Where the picture is drawn, in client coordinates.
    RECT PictureRect() const;
    // How often the picture itself has been drawn: at 100 % at each paint,
    // fitted once for each size it takes (a paint copies that).
    std::size_t PictureDraws() const { return pictureDraws_; }

private:
    friend class Win32Window<PictureViewWindow>;
    static void DescribeClass(WNDCLASSEXW& wc);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void OnNcDestroy() { picture_ = {}; }
    void UpdateScrollBars();
    void ScrollTo(int x, int y);
    void OnScroll(int bar, int request);
    void Paint();
    void DrawFitted(HDC dc, const RECT& to);

    DecodedPicture picture_;
    bool fit_ = false;
    int scrollX_ = 0, scrollY_ = 0;
    // The fitted picture as last drawn: stretching a large DIB with HALFTONE
    // or playing a long metafile at every paint made scrolling the window
    // over it, or anything passing over it, slow.
    BitmapHandle fitted_;
    SIZE fittedSize_{};
    COLORREF fittedBack_ = 0;
    std::size_t pictureDraws_ = 0;
};
