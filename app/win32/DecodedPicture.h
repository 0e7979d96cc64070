#pragma once
// A picture format made drawable: a DIB drawn from the copy itself once its
// header is checked, a PNG decoded by the system's imaging component (WIC),
// an enhanced metafile played by GDI. What the picture is and what is wrong
// with it come as lines for the view to show.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "clipboard/FormatCopy.h"
#include "formatview/FormatCatalogue.h"
#include "platform/win32/OwnedHandle.h"

// COM for the thread, from construction to the end of the scope; WIC needs
// it. Failing to start it leaves the PNG decoder to say so.
class ComApartment {
public:
    ComApartment() : started_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
    ~ComApartment() {
        if (started_) CoUninitialize();
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

private:
    bool started_;
};

class DecodedPicture {
public:
    DecodedPicture() = default;
    DecodedPicture(DecodedPicture&&) noexcept = default;
    DecodedPicture& operator=(DecodedPicture&&) noexcept = default;
    DecodedPicture(const DecodedPicture&) = delete;
    DecodedPicture& operator=(const DecodedPicture&) = delete;

    // Something to draw, of Width() x Height() pixels at 100 %.
    bool Ok() const { return width_ > 0 && height_ > 0; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    // What the picture is, then what is wrong with it.
    std::vector<std::u16string> lines;
    // The whole picture stretched onto `to`.
    void Draw(HDC dc, const RECT& to) const;

private:
    friend DecodedPicture DecodePicture(PictureKind kind, SharedBytes bytes);
    int width_ = 0, height_ = 0;
    SharedBytes dib_;            // a packed DIB: the copy itself, or the decoded PNG
    std::uint64_t bitsOffset_ = 0;
    EnhMetafileHandle metafile_;
};

// Never throws for bad data: a picture that cannot be drawn has lines that
// say why, and nothing to draw.
DecodedPicture DecodePicture(PictureKind kind, SharedBytes bytes);
