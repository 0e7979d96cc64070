/*
 * Turns the bytes of a clipboard picture into something GDI can draw, and into lines that describe
 * it. DecodePicture picks a decoder by kind; each decoder adds its lines as it learns things, and
 * sets a size above zero only once the picture can be drawn. That size is what Ok() tests and what
 * Draw relies on before it touches the data. A DIB is drawn from the shared bytes, a PNG is first
 * rebuilt as a 32-bit DIB, and both then take the same StretchDIBits path; a metafile is replayed
 * instead.
 */
#include "app/win32/DecodedPicture.h"

#include <wincodec.h>

#include <algorithm>
#include <new>

#include "formatview/Dib.h"
#include "platform/Text.h"
#include "platform/win32/Win32Util.h"

namespace {
// A decoded PNG takes 4 bytes a pixel, and GDI expands RLE pixels to the
// whole bitmap at every paint, however few bytes the copy holds: past this
// either would take more memory than the block itself is worth showing.
constexpr std::uint64_t kMostDecodedPixels = 32u * 1024 * 1024;
// A metafile's frame can claim any size; the view stays within this.
constexpr int kMostMetafileSide = 20000;

// FormatText fills each %s from the list its caller passes, so a changed line must keep the number
// and order of its placeholders in step with that call.
constexpr std::u16string_view kPngLine = u"PNG（Windows Imaging Component で読み込み）";
constexpr std::u16string_view kPngSizeLine = u"幅 × 高さ: %s × %s";
constexpr std::u16string_view kPngBitsLine = u"ビット数: %s";
constexpr std::u16string_view kPngCompressionLine = u"圧縮: PNG（deflate）";
constexpr std::u16string_view kPngRefused = u"Windows Imaging Component がこの PNG を読めません: %s";
constexpr std::u16string_view kTooLarge = u"%s × %s ピクセルは大きすぎて表示できません";
constexpr std::u16string_view kNoMemory = u"表示するためのメモリが足りません";
constexpr std::u16string_view kDibNotDrawn = u"圧縮 %s の画素はこの表示では描けません";
constexpr std::u16string_view kEmfLine = u"拡張メタファイル（%s レコード、%s バイト）";
constexpr std::u16string_view kEmfSizeLine = u"幅 × 高さ: %s × %s ピクセル（%s × %s mm）";
constexpr std::u16string_view kEmfRefused = u"拡張メタファイルとして読めません: %s";
constexpr std::u16string_view kEmfNoSize = u"フレームにも境界にも大きさがありません";

// Owns one COM interface pointer.
template <class T>
class ComPtr {
public:
    ComPtr() = default;
    // A decoder may return at any step: whatever interfaces it holds by then are released here,
    // the last declared first.
    ~ComPtr() {
        if (p_) p_->Release();
    }
    // A copy would release the same reference twice.
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    T* operator->() const { return p_; }
    T* Get() const { return p_; }
    // For calls that hand back an interface through a pointer. It does not release what p_ holds,
    // so it must be used on an empty pointer, as every use here does.
    T** Out() { return &p_; }

private:
    T* p_ = nullptr;
};

std::u16string HResultText(HRESULT hr) { return SystemErrorText(static_cast<DWORD>(hr)); }

// Premultiplied BGRA rows laid over the window's colour: what is see-through
// shows the background, as other viewers show it.
void OverBackground(std::uint8_t* pixels, std::size_t count) {
    const COLORREF back = GetSysColor(COLOR_WINDOW);
    // In the byte order of the pixels, blue first, so that one index serves both.
    const unsigned bg[3] = {GetBValue(back), GetGValue(back), GetRValue(back)};
    for (std::size_t i = 0; i < count; ++i, pixels += 4) {
        const unsigned clear = 255u - pixels[3];
        // The colour is already multiplied by its alpha, so only the background needs weighting;
        // 127 rounds to the nearest. Half-clear red over white: alpha 128 leaves clear 127, the
        // background adds (255 * 127 + 127) / 255 = 127, and red 128 becomes 255.
        for (int c = 0; c < 3; ++c) pixels[c] = static_cast<std::uint8_t>(pixels[c] + (bg[c] * clear + 127) / 255);
        pixels[3] = 0;
    }
}

// Hundredths of a millimetre with two decimals: 1205 gives whole 12 and part 5, and the added zero
// makes it 12.05 rather than 12.5.
std::u16string Millimetres(LONG hundredths) {
    const LONG whole = hundredths / 100, part = std::abs(hundredths % 100);
    return IntToStr(whole) + u"." + (part < 10 ? u"0" : u"") + IntToStr(part);
}
}  // namespace

void DecodedPicture::Draw(HDC dc, const RECT& to) const {
    // A refused picture has no size, and may have no DIB to dereference below.
    if (!Ok()) return;
    if (metafile_) {
        PlayEnhMetaFile(dc, metafile_.Get(), &to);
        return;
    }
    const auto* info = reinterpret_cast<const BITMAPINFO*>(dib_->data());
    const int w = to.right - to.left, h = to.bottom - to.top;
    // Shrinking on either side averages pixels, so thin lines do not drop out; at full size or
    // larger the pixels are repeated as they are.
    SetStretchBltMode(dc, w < width_ || h < height_ ? HALFTONE : COLORONCOLOR);
    // GDI asks for the brush origin to be set again after HALFTONE is chosen.
    SetBrushOrgEx(dc, 0, 0, nullptr);
    // height_ is a plain count of rows; whether they run from the top or the bottom is read from
    // the sign in the DIB's own header.
    StretchDIBits(dc, to.left, to.top, w, h, 0, 0, width_, height_, dib_->data() + bitsOffset_, info,
                  DIB_RGB_COLORS, SRCCOPY);
}

namespace {
// Writes the size and offset at the very end, so each early return leaves them at zero and the
// picture counts as not drawable.
void DecodeDib(DecodedPicture& picture, SharedBytes bytes, int& width, int& height, std::uint64_t& bitsOffset) {
    const DibInfo info = ReadDib(*bytes);
    picture.lines = DibLines(info);
    if (!info.drawable) return;
    if (info.compression == kBiJpeg || info.compression == kBiPng) {
        picture.lines.push_back(FormatText(kDibNotDrawn, {CompressionName(info.compression)}));
        return;
    }
    // A negative height marks rows stored from the top down; the count of rows is its absolute
    // value.
    const std::int64_t rows = info.height < 0 ? -info.height : info.height;
    if (info.width > INT_MAX || rows > INT_MAX) return;
    // Other compressions are not held to this limit. 8192 × 4096 is exactly the limit and passes;
    // one more row is refused.
    if ((info.compression == kBiRle8 || info.compression == kBiRle4) &&
        static_cast<std::uint64_t>(info.width) * static_cast<std::uint64_t>(rows) > kMostDecodedPixels) {
        picture.lines.push_back(FormatText(kTooLarge, {Decimal(info.width), Decimal(rows)}));
        return;
    }
    width = static_cast<int>(info.width);
    height = static_cast<int>(rows);
    bitsOffset = info.bitsOffset;
}

// The PNG as a top-down 32-bit packed DIB; the lines say what it is or why not.
SharedBytes DecodePng(std::vector<std::u16string>& lines, const std::vector<std::uint8_t>& png) {
    lines.push_back(std::u16string(kPngLine));
    // Adds the reason to the lines gathered so far and returns null, which DecodePicture takes as
    // nothing to draw.
    auto refused = [&](HRESULT hr) {
        lines.push_back(FormatText(kPngRefused, {HResultText(hr)}));
        return SharedBytes();
    };
    // The stream below takes its length as a DWORD.
    if (png.empty() || png.size() > UINT32_MAX) return refused(WINCODEC_ERR_BADIMAGE);
    ComPtr<IWICImagingFactory> factory;
    HRESULT hr = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                  reinterpret_cast<void**>(factory.Out()));
    if (FAILED(hr)) return refused(hr);
    ComPtr<IWICStream> stream;
    if (FAILED(hr = factory->CreateStream(stream.Out()))) return refused(hr);
    // The stream reads from png in place, without a copy, so the bytes must stay alive until the
    // pixels have been copied out.
    if (FAILED(hr = stream->InitializeFromMemory(const_cast<BYTE*>(png.data()), static_cast<DWORD>(png.size()))))
        return refused(hr);
    ComPtr<IWICBitmapDecoder> decoder;
    if (FAILED(hr = factory->CreateDecoderFromStream(stream.Get(), nullptr, WICDecodeMetadataCacheOnDemand,
                                                     decoder.Out())))
        return refused(hr);
    ComPtr<IWICBitmapFrameDecode> frame;
    if (FAILED(hr = decoder->GetFrame(0, frame.Out()))) return refused(hr);
    UINT width = 0, height = 0;
    if (FAILED(hr = frame->GetSize(&width, &height))) return refused(hr);
    lines.push_back(FormatText(kPngSizeLine, {Decimal(width), Decimal(height)}));
    // The bit depth is only information: when a step of this chain fails, the line is left out and
    // decoding goes on.
    WICPixelFormatGUID format{};
    ComPtr<IWICComponentInfo> component;
    ComPtr<IWICPixelFormatInfo> formatInfo;
    UINT bits = 0;
    if (SUCCEEDED(frame->GetPixelFormat(&format)) && SUCCEEDED(factory->CreateComponentInfo(format, component.Out())) &&
        SUCCEEDED(component->QueryInterface(IID_IWICPixelFormatInfo, reinterpret_cast<void**>(formatInfo.Out()))) &&
        SUCCEEDED(formatInfo->GetBitsPerPixel(&bits)))
        lines.push_back(FormatText(kPngBitsLine, {Decimal(bits)}));
    lines.push_back(std::u16string(kPngCompressionLine));
    // Multiplied in 64 bits, as 65536 × 65536 would wrap to 0 in a UINT. Passing this test also
    // keeps the byte counts below within a UINT: at most 128 MB.
    if (width == 0 || height == 0 || static_cast<std::uint64_t>(width) * height > kMostDecodedPixels) {
        lines.push_back(FormatText(kTooLarge, {Decimal(width), Decimal(height)}));
        return {};
    }
    ComPtr<IWICFormatConverter> converter;
    if (FAILED(hr = factory->CreateFormatConverter(converter.Out()))) return refused(hr);
    // Whatever the PNG's own format, the pixels come out as premultiplied BGRA, which
    // OverBackground expects.
    if (FAILED(hr = converter->Initialize(frame.Get(), GUID_WICPixelFormat32bppPBGRA, WICBitmapDitherTypeNone,
                                          nullptr, 0.0, WICBitmapPaletteTypeCustom)))
        return refused(hr);
    // Four bytes a pixel need no row padding: 100 × 50 gives a stride of 400 and 20000 bytes of
    // pixels, after a header of 40.
    const std::size_t stride = static_cast<std::size_t>(width) * 4, pixels = stride * height;
    auto dib = std::make_shared<std::vector<std::uint8_t>>();
    try {
        dib->resize(sizeof(BITMAPINFOHEADER) + pixels);
    } catch (const std::bad_alloc&) {
        lines.push_back(std::u16string(kNoMemory));
        return {};
    }
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = static_cast<LONG>(width);
    // Negative, because WIC writes the top row first.
    header.biHeight = -static_cast<LONG>(height);
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    std::copy_n(reinterpret_cast<const std::uint8_t*>(&header), sizeof header, dib->data());
    // There is no colour table at this depth, so the pixels follow the header directly;
    // DecodePicture sets bitsOffset_ on that ground.
    std::uint8_t* bitsAt = dib->data() + sizeof header;
    if (FAILED(hr = converter->CopyPixels(nullptr, static_cast<UINT>(stride), static_cast<UINT>(pixels), bitsAt)))
        return refused(hr);
    // Blended now, since StretchDIBits takes no notice of alpha.
    OverBackground(bitsAt, static_cast<std::size_t>(width) * height);
    return dib;
}

EnhMetafileHandle DecodeEmf(std::vector<std::u16string>& lines, const std::vector<std::uint8_t>& bytes, int& width,
                            int& height) {
    // GDI builds its own metafile from the bytes, so the copy need not outlive this call. A size
    // beyond a UINT gives a null handle and is refused below.
    EnhMetafileHandle metafile(
        bytes.size() <= UINT32_MAX ? SetEnhMetaFileBits(static_cast<UINT>(bytes.size()), bytes.data()) : nullptr);
    ENHMETAHEADER header{};
    if (!metafile || GetEnhMetaFileHeader(metafile.Get(), sizeof header, &header) < sizeof header) {
        lines.push_back(FormatText(kEmfRefused, {SystemErrorText(GetLastError())}));
        return {};
    }
    lines.push_back(FormatText(kEmfLine, {Decimal(header.nRecords), Decimal(header.nBytes)}));
    // The frame (in 0.01 mm) on the reference device, else the bounds in its pixels.
    const RECTL& frame = header.rclFrame;
    // In 64 bits, since the difference of two LONGs may not fit in one.
    const long long frameW = static_cast<long long>(frame.right) - frame.left;
    const long long frameH = static_cast<long long>(frame.bottom) - frame.top;
    long long w = 0, h = 0;
    if (header.szlMillimeters.cx > 0 && header.szlMillimeters.cy > 0) {
        // A frame of 12000 (120 mm) on a device 1920 pixels and 480 mm wide gives 12000 * 1920 /
        // 48000 = 480 pixels.
        w = frameW * header.szlDevice.cx / (header.szlMillimeters.cx * 100LL);
        h = frameH * header.szlDevice.cy / (header.szlMillimeters.cy * 100LL);
    }
    if (w <= 0 || h <= 0) {
        // The bounds include their last pixel: 0 to 99 is 100 wide, and 0 to -1 is empty.
        w = static_cast<long long>(header.rclBounds.right) - header.rclBounds.left + 1;
        h = static_cast<long long>(header.rclBounds.bottom) - header.rclBounds.top + 1;
    }
    if (w <= 0 || h <= 0) {
        lines.push_back(std::u16string(kEmfNoSize));
        return {};
    }
    width = static_cast<int>(std::min<long long>(w, kMostMetafileSide));
    height = static_cast<int>(std::min<long long>(h, kMostMetafileSide));
    // The millimetres come from the frame even when the pixels came from the bounds; the clamp
    // keeps them within a LONG.
    lines.push_back(FormatText(kEmfSizeLine, {IntToStr(width), IntToStr(height),
                                              Millimetres(static_cast<LONG>(std::clamp<long long>(frameW, -1e9, 1e9))),
                                              Millimetres(static_cast<LONG>(std::clamp<long long>(frameH, -1e9, 1e9)))}));
    return metafile;
}
}  // namespace

DecodedPicture DecodePicture(PictureKind kind, SharedBytes bytes) {
    DecodedPicture picture;
    // No bytes: no lines and nothing to draw.
    if (!bytes) return picture;
    switch (kind) {
        case PictureKind::Dib:
            DecodeDib(picture, bytes, picture.width_, picture.height_, picture.bitsOffset_);
            // Keeps the copy alive for as long as the picture, and only if there is something to
            // draw.
            if (picture.Ok()) picture.dib_ = std::move(bytes);
            break;
        case PictureKind::Png:
            picture.dib_ = DecodePng(picture.lines, *bytes);
            if (picture.dib_) {
                // The header DecodePng has just written, so its height is negative and is turned
                // back.
                const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(picture.dib_->data());
                picture.width_ = header->biWidth;
                picture.height_ = -header->biHeight;
                picture.bitsOffset_ = sizeof(BITMAPINFOHEADER);
            }
            break;
        case PictureKind::EnhMetafile:
            picture.metafile_ = DecodeEmf(picture.lines, *bytes, picture.width_, picture.height_);
            break;
    }
    return picture;
}
