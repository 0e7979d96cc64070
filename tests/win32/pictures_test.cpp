// Enlarging the toolbar pictures for a monitor's scale, against the real GDI.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/win32/Win32Pictures.h"

namespace {

// A bottom-up 32-bit DIB section of width x height, as LoadImage makes one.
BitmapHandle MakeDib(int width, int height, const std::vector<std::uint32_t>& pixels) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    BitmapHandle dib(CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (dib) std::copy(pixels.begin(), pixels.end(), static_cast<std::uint32_t*>(bits));
    return dib;
}

// The pixels of a 32-bit DIB section in memory order, with its size.
struct Pixels {
    int width = 0, height = 0;
    std::vector<std::uint32_t> values;
};
Pixels Read(HBITMAP bitmap) {
    DIBSECTION d{};
    Pixels p;
    if (GetObjectW(bitmap, sizeof d, &d) != static_cast<int>(sizeof d)) return p;
    p.width = d.dsBm.bmWidth;
    p.height = d.dsBm.bmHeight;
    const auto* bits = static_cast<const std::uint32_t*>(d.dsBm.bmBits);
    p.values.assign(bits, bits + static_cast<size_t>(p.width) * p.height);
    return p;
}

TEST(Pictures, ScaleStripRepeatsEachPixelFactorTimesEachWay) {
    // Two rows of three; alpha kept, as the toolbar draws transparency from it.
    const std::vector<std::uint32_t> source = {0xFF0000FFu, 0x8000FF00u, 0x00FF0000u,
                                               0xFFFFFFFFu, 0x00000000u, 0x7F123456u};
    for (int factor : {2, 3, 1}) {
        SCOPED_TRACE(testing::Message() << "factor " << factor);
        BitmapHandle strip = MakeDib(3, 2, source);
        ASSERT_TRUE(strip);
        BitmapHandle scaled(ScaleStrip(strip.Get(), factor));
        ASSERT_TRUE(scaled);
        ASSERT_NE(scaled.Get(), strip.Get());
        const Pixels p = Read(scaled.Get());
        EXPECT_EQ(p.width, 3 * factor);
        EXPECT_EQ(p.height, 2 * factor);
        ASSERT_EQ(p.values.size(), source.size() * factor * factor);
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x)
                ASSERT_EQ(p.values[y * p.width + x], source[(y / factor) * 3 + x / factor])
                    << "at " << x << "," << y;
        // The strip is still the caller's, whole.
        EXPECT_EQ(Read(strip.Get()).values, source);
    }
}

TEST(Pictures, ScaleStripGivesNothingForAStripItCannotRead) {
    // A device bitmap has no pixels in memory; another depth is not ours.
    const std::uint32_t ddbBits[2] = {0x00FF00FFu, 0x0000FF00u};
    BitmapHandle ddb(CreateBitmap(2, 1, 1, 32, ddbBits));
    BitmapHandle dib24;
    {
        BITMAPINFO bi{};
        bi.bmiHeader = {sizeof bi.bmiHeader, 4, 4, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        dib24 = BitmapHandle(CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
    }
    BitmapHandle good = MakeDib(1, 1, {0xFF000000u});
    ASSERT_TRUE(ddb && dib24 && good);
    const struct {
        const char* name;
        HBITMAP strip;
        int factor;
    } cases[] = {{"device bitmap", ddb.Get(), 2},
                 {"24-bit", dib24.Get(), 2},
                 {"no bitmap", nullptr, 2},
                 {"factor 0", good.Get(), 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(ScaleStrip(c.strip, c.factor));
        // Left alone for the caller to free.
        if (c.strip) {
            BITMAP info{};
            EXPECT_EQ(GetObjectW(c.strip, sizeof info, &info), static_cast<int>(sizeof info));
        }
    }
}

}  // namespace
