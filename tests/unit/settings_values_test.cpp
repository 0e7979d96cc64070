#include <gtest/gtest.h>

#include <climits>

#include "platform/Font.h"
#include "platform/Text.h"
#include "settings/IniValues.h"
#include "settings/UFormIni.h"
#include "settings/UIniFrmMain.h"

namespace {

TEST(SettingsValues, IntegerForms) {
    const struct {
        std::u16string text;
        bool valid;
        std::int32_t value;
    } cases[] = {
        {u"100", true, 100},
        {u" 100", true, 100},
        {u"   -5", true, -5},
        {u"+7", true, 7},
        {u"007", true, 7},
        {u"0", true, 0},
        {u"$64", true, 100},
        {u"x64", true, 100},
        {u"X64", true, 100},
        {u"0x64", true, 100},
        {u"0X64", true, 100},
        {u"$fF", true, 255},
        {u"-$64", true, -100},
        {u"2147483647", true, INT_MAX},
        {u"-2147483648", true, INT_MIN},
        {u"$7FFFFFFF", true, INT_MAX},
        {u"$FFFFFFFF", true, -1},
        {u"$0000000010", true, 16},
        {u"2147483648", false, 0},
        {u"-2147483649", false, 0},
        {u"12345678901", false, 0},
        {u"$100000000", false, 0},
        {u"100 ", false, 0},
        {u"1 2", false, 0},
        {u"1a", false, 0},
        {u"- 5", false, 0},
        {u"+-5", false, 0},
        {u"$", false, 0},
        {u"0x", false, 0},
        {u"$-1", false, 0},
        {u"00x10", false, 0},
        {u"1.0", false, 0},
        {u"", false, 0},
        {u" ", false, 0},
        {u"abc", false, 0},
        {std::u16string(u"1\0", 2), false, 0},
    };
    for (const auto& c : cases) {
        std::int32_t value = 12345;
        EXPECT_EQ(TryTextToInt(c.text, value), c.valid) << Utf16ToUtf8(c.text);
        if (c.valid) {
            EXPECT_EQ(value, c.value) << Utf16ToUtf8(c.text);
        }
    }
}

TEST(SettingsValues, BooleanForms) {
    const struct {
        std::u16string text;
        char16_t separator;
        bool valid, value;
    } cases[] = {
        {u"-1", u'.', true, true},
        {u"1", u'.', true, true},
        {u"2", u'.', true, true},
        {u"True", u'.', true, true},
        {u"TRUE", u'.', true, true},
        {u"tRuE", u'.', true, true},
        {u"0", u'.', true, false},
        {u"-0", u'.', true, false},
        {u"False", u'.', true, false},
        {u"false", u'.', true, false},
        {u" 1 ", u'.', true, true},
        {u"+0.0", u'.', true, false},
        {u"0.5", u'.', true, true},
        {u"1e3", u'.', true, true},
        {u"0E+5", u'.', true, false},
        {u"2.5E-2", u'.', true, true},
        {u"0,5", u',', true, true},
        {u"0,0", u',', true, false},
        // Only the user's separator is one.
        {u"0,5", u'.', false, false},
        {u"0.5", u',', false, false},
        {u"no", u'.', false, false},
        {u"yes", u'.', false, false},
        {u" True", u'.', false, false},
        {u"$1", u'.', false, false},
        {u"1e", u'.', false, false},
        {u"e5", u'.', false, false},
        {u"1e99999", u'.', false, false},
        {u"", u'.', false, false},
    };
    for (const auto& c : cases) {
        bool value = !c.value;
        EXPECT_EQ(TryTextToBool(c.text, c.separator, value), c.valid) << Utf16ToUtf8(c.text);
        if (c.valid) {
            EXPECT_EQ(value, c.value) << Utf16ToUtf8(c.text);
        }
    }
}

TEST(SettingsValues, ExtensionIsReplacedAfterTheLastFolderOrDrive) {
    const struct {
        std::u16string exe, ini;
    } cases[] = {
        {u"C:\\Tools\\Morunami.exe", u"C:\\Tools\\Morunami.ini"},
        {u"C:\\Tools\\Morunami.old.exe", u"C:\\Tools\\Morunami.old.ini"},
        {u"C:\\Tools.d\\Morunami", u"C:\\Tools.d\\Morunami.ini"},
        {u"C:\\Tools\\Morunami.", u"C:\\Tools\\Morunami.ini"},
        {u"C:\\Tools\\.exe", u"C:\\Tools\\.ini"},
        {u"a.b:c", u"a.b:c.ini"},
        {u"C:x.exe", u"C:x.ini"},
        {u"\\\\server\\share.x\\app", u"\\\\server\\share.x\\app.ini"},
        {u"", u".ini"},
    };
    for (const auto& c : cases) EXPECT_EQ(ChangeFileExt(c.exe, u".ini"), c.ini) << Utf16ToUtf8(c.exe);
}

TEST(SettingsValues, FontPointsRoundAndConvertBack) {
    const struct {
        int height, dpi, points, heightBack;
    } cases[] = {
        {-11, 96, 8, -11},   // Tahoma as designed
        {-12, 96, 9, -12},   // ＭＳ ゴシック as designed
        {-14, 96, 11, -15},  // 10.5 points rounds up
        {14, 96, -11, 15},   // a cell height keeps its sign
        {-13, 96, 10, -13},  // 9.75
        {-16, 120, 10, -17},  // 9.6 points at 120 dpi
        {0, 96, 0, 0},
        {-1, 96, 1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        EXPECT_EQ(FontPointsFromHeight(c.height, c.dpi), c.points);
        EXPECT_EQ(FontHeightFromPoints(c.points, c.dpi), c.heightBack);
    }
    // Stored sizes are any 32-bit number: out of range clamps, never wraps.
    EXPECT_EQ(FontHeightFromPoints(INT_MAX, 96), -INT_MAX);
    EXPECT_EQ(FontHeightFromPoints(INT_MIN, 96), INT_MAX);
    EXPECT_EQ(FontPointsFromHeight(INT_MIN, 1), INT_MAX);
}

// The window's values before any setting have one owner; they are what a
// first run has always shown and written, at every scale.
TEST(SettingsValues, DesignedValuesAreTheOnesAFirstRunHasAlwaysHad) {
    constexpr std::int32_t kWindowText = -16777208;  // system colour 8
    const struct {
        int dpi;
        FontDesc window, history;
    } cases[] = {
        {96, {u"Tahoma", -11, 1, kWindowText}, {u"ＭＳ ゴシック", -12, 128, kWindowText}},
        {144, {u"Tahoma", -16, 1, kWindowText}, {u"ＭＳ ゴシック", -18, 128, kWindowText}},
        {192, {u"Tahoma", -21, 1, kWindowText}, {u"ＭＳ ゴシック", -24, 128, kWindowText}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dpi);
        EXPECT_EQ(kDesignedWindowFont.At(c.dpi), c.window);
        EXPECT_EQ(kDesignedMemRirekiFont.At(c.dpi), c.history);
        // Stored as the file keeps them: whole points, no pixel height.
        EXPECT_EQ(FontInPoints::Of(c.window, c.dpi), kDesignedWindowFont);
        EXPECT_EQ(FontInPoints::Of(c.history, c.dpi), kDesignedMemRirekiFont);
    }
    EXPECT_EQ(kDesignedPnlTopHeight, 159);
    EXPECT_EQ(kDesignedLstClipModeWidth, 124);
}

// What the font dialog gives at the system's scale, as a height at the
// window's own: on a monitor of another scale a chosen size keeps its points.
TEST(FontSizes, AChosenSizeKeepsItsPointsAtTheWindowsScale) {
    const struct {
        int tenths, systemHeight, systemDpi, windowDpi, height;
    } cases[] = {
        // 10 pt as the dialog returns it at a system scale of 96 and of 144.
        {100, -13, 96, 96, -13},
        {100, -13, 96, 144, -20},
        {100, -13, 96, 192, -27},
        {100, -20, 144, 96, -13},
        {100, -20, 144, 144, -20},
        {100, -20, 144, 192, -27},
        // 10.5 pt: the tenths count, not the rounded height.
        {105, -14, 96, 144, -21},
        {105, -21, 144, 192, -28},
        {105, -21, 144, 96, -14},
        // 72 pt at 192 is exactly 192 px.
        {720, -96, 96, 192, -192},
        {720, -144, 144, 192, -192},
        // Where the scales agree, the dialog's own height stands.
        {95, -13, 96, 96, -13},
        {95, -19, 144, 144, -19},
        // No points: the height rescaled.
        {0, -20, 144, 96, -13},
        {0, -13, 96, 192, -26},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.tenths) + " tenths at " + std::to_string(c.systemDpi) + " to " +
                     std::to_string(c.windowDpi));
        EXPECT_EQ(ChosenFontHeight(c.tenths, c.systemHeight, c.systemDpi, c.windowDpi), c.height);
    }
}

}  // namespace
