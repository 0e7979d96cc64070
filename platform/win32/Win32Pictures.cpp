/*
 * Loads the picture strip from the program's resources, enlarges it by a whole factor and cuts it
 * into an image list. CreatePictureList asks PictureScale for the factor, and ScaleStrip builds
 * the larger copy when it is above 1. Both hand back owning handles, and an empty one means
 * failure.
 */
#include "platform/win32/Win32Pictures.h"

#include <cstdint>
#include <cstring>

#include "platform/Dpi.h"
#include "platform/Pictures.h"

BitmapHandle ScaleStrip(HBITMAP strip, int factor) {
    DIBSECTION source{};
    // Only a DIB section fills the whole DIBSECTION; a plain bitmap yields a smaller size and is
    // turned away here.
    if (factor < 1 || GetObjectW(strip, sizeof source, &source) != static_cast<int>(sizeof source)) return {};
    const BITMAP& info = source.dsBm;
    if (!info.bmBits || info.bmBitsPixel != 32 || info.bmWidth <= 0 || info.bmHeight <= 0) return {};
    const int w = info.bmWidth * factor, h = info.bmHeight * factor;
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    // Bottom-up, as LoadImage gives the strip: row y comes from row y / factor.
    bi.bmiHeader.biHeight = h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    BitmapHandle scaled(CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!scaled || !bits) return {};
    GdiFlush();  // the source's pixels may still be drawn to
    const auto* src = static_cast<const unsigned char*>(info.bmBits);
    auto* dst = static_cast<std::uint32_t*>(bits);
    for (int y = 0; y < h; ++y) {
        const unsigned char* row = src + static_cast<size_t>(y / factor) * info.bmWidthBytes;
        // Every source pixel becomes a factor by factor block: at factor 2, x = 6 and 7 both read
        // source pixel 3.
        for (int x = 0; x < w; ++x) std::memcpy(&dst[static_cast<size_t>(y) * w + x], row + (x / factor) * 4, 4);
    }
    return scaled;
}

ImageListHandle CreatePictureList(int dpi) {
    BitmapHandle strip(static_cast<HBITMAP>(
        LoadImageW(GetModuleHandleW(nullptr), L"IMGMAIN", IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
    if (!strip) return {};
    int factor = PictureScale(dpi);
    if (factor > 1) {
        // Without a larger strip the pictures keep their own size.
        if (BitmapHandle scaled = ScaleStrip(strip.Get(), factor))
            strip = std::move(scaled);
        else
            factor = 1;
    }
    // Worked out after the fallback above, so that the cell size matches the strip really used.
    const int size = kPictureSize * factor;
    ImageListHandle images(ImageList_Create(size, size, ILC_COLOR32, kPictureCount, 0));
    if (images) ImageList_Add(images.Get(), strip.Get(), nullptr);
    return images;
}
