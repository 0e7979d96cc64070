#include "platform/win32/Win32Clipboard.h"

#include <algorithm>
#include <cstring>

#include "platform/Exception.h"
#include "platform/Text.h"
#include "platform/win32/OwnedHandle.h"
#include "platform/win32/Win32Util.h"

namespace {
const char16_t kUnreadableData[] = u"クリップボードのデータを読み取れません";
constexpr std::u16string_view kBitmapTooLarge = u"ビットマップが大きすぎて読み取れません（%s × %s ピクセル）";

std::vector<std::uint8_t> MemoryBytes(HANDLE data) {
    GlobalLocked lock(static_cast<HGLOBAL>(data));
    if (!lock.Data()) throw Exception(kUnreadableData);
    const auto* bytes = static_cast<const std::uint8_t*>(lock.Data());
    return std::vector<std::uint8_t>(bytes, bytes + lock.Size());
}

// A bitmap handle as a packed DIB of 32 bits a pixel, bottom-up: every
// device-dependent bitmap converts to it without a colour table.
std::vector<std::uint8_t> BitmapBytes(HBITMAP bitmap) {
    BITMAP bm{};
    if (!GetObjectW(bitmap, sizeof bm, &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0)
        throw Exception(kUnreadableData);
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = bm.bmWidth;
    header.biHeight = bm.bmHeight;
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    std::vector<std::uint8_t> bytes;
    const std::optional<std::size_t> size = PackedDibSize(bm.bmWidth, bm.bmHeight, bytes.max_size());
    if (!size)
        throw Exception(FormatText(kBitmapTooLarge, {IntToStr(bm.bmWidth), IntToStr(bm.bmHeight)}));
    // Header and pixels share one buffer: a 3 by 2 bitmap needs 40 bytes of header and 3 * 2 * 4 =
    // 24 of pixels, 64 in all.
    const std::size_t pixels = *size - sizeof header;
    header.biSizeImage = static_cast<DWORD>(pixels);
    bytes.resize(*size);
    std::memcpy(bytes.data(), &header, sizeof header);
    WindowDC screen(nullptr);
    BITMAPINFO info{};
    // GetDIBits may write to the BITMAPINFO it is given, so it gets a copy and the header already
    // stored in bytes stays as it is. The positive height asks for bottom-up rows.
    info.bmiHeader = header;
    if (GetDIBits(screen.Get(), bitmap, 0, bm.bmHeight, bytes.data() + sizeof header, &info, DIB_RGB_COLORS) !=
        bm.bmHeight)
        throw Exception(kUnreadableData);
    return bytes;
}

std::vector<std::uint8_t> EnhMetafileBytes(HENHMETAFILE metafile) {
    const UINT size = GetEnhMetaFileBits(metafile, 0, nullptr);
    std::vector<std::uint8_t> bytes(size);
    if (!size || GetEnhMetaFileBits(metafile, size, bytes.data()) != size) throw Exception(kUnreadableData);
    return bytes;
}

// The records of the metafile the METAFILEPICT holds.
std::vector<std::uint8_t> MetafilePictureBytes(HANDLE data) {
    GlobalLocked lock(static_cast<HGLOBAL>(data));
    if (!lock.Data() || lock.Size() < sizeof(METAFILEPICT)) throw Exception(kUnreadableData);
    METAFILEPICT picture;
    std::memcpy(&picture, lock.Data(), sizeof picture);
    // Only the records are kept; the mapping mode and extents of the METAFILEPICT are not part of
    // the result.
    const UINT size = GetMetaFileBitsEx(picture.hMF, 0, nullptr);
    std::vector<std::uint8_t> bytes(size);
    if (!size || GetMetaFileBitsEx(picture.hMF, size, bytes.data()) != size) throw Exception(kUnreadableData);
    return bytes;
}

// The handle itself, little-endian, as wide as a handle is.
std::vector<std::uint8_t> HandleValueBytes(HANDLE data) {
    auto value = reinterpret_cast<std::uintptr_t>(data);
    std::vector<std::uint8_t> bytes;
    for (size_t i = 0; i < sizeof value; ++i, value >>= 8) bytes.push_back(static_cast<std::uint8_t>(value));
    return bytes;
}

// LOGPALETTE: version, count, then the entries.
std::vector<std::uint8_t> PaletteBytes(HPALETTE palette) {
    // With a null buffer GetPaletteEntries returns the number of entries. 16 entries make 4 + 16 *
    // 4 = 68 bytes; an empty palette is just the 4-byte head.
    const UINT count = GetPaletteEntries(palette, 0, 0, nullptr);
    std::vector<std::uint8_t> bytes(4 + count * sizeof(PALETTEENTRY));
    const WORD head[2] = {0x300, static_cast<WORD>(count)};
    std::memcpy(bytes.data(), head, sizeof head);
    if (count && GetPaletteEntries(palette, 0, count, reinterpret_cast<PALETTEENTRY*>(bytes.data() + 4)) != count)
        throw Exception(kUnreadableData);
    return bytes;
}

// The GDI-object range: the system deletes its handles as GDI objects, but a
// program may put a memory block there too. Each is read as what it is; a
// handle of neither kind is shown as a value.
FormatBlock GdiObjectBlock(HANDLE data) {
    switch (GetObjectType(data)) {
        case OBJ_BITMAP: return {FormatStorage::Bitmap, BitmapBytes(static_cast<HBITMAP>(data))};
        case OBJ_ENHMETAFILE: return {FormatStorage::EnhMetafile, EnhMetafileBytes(static_cast<HENHMETAFILE>(data))};
        case OBJ_PAL: return {FormatStorage::Palette, PaletteBytes(static_cast<HPALETTE>(data))};
        default: break;
    }
    // GetObjectType gives 0 for a handle that is not a GDI object, and GlobalSize gives 0 for one
    // that is not a memory block, so a handle failing both ends up as a value.
    if (GlobalSize(data) > 0) return {FormatStorage::Memory, MemoryBytes(data)};
    return {FormatStorage::Value, HandleValueBytes(data)};
}

// The handle the system takes for a block, or null when the bytes do not
// make one; the caller owns it until the system has taken it.
HANDLE MakeHandle(std::uint32_t format, const FormatBlock& block) {
    const std::vector<std::uint8_t>& bytes = block.bytes;
    switch (block.storage) {
        case FormatStorage::Memory: {
            // Zero bytes would make GlobalAlloc return a discarded block that cannot be locked,
            // hence at least 1. The clipboard requires movable memory.
            GlobalBlock memory(GlobalAlloc(GMEM_MOVEABLE, std::max<size_t>(bytes.size(), 1)));
            if (!memory) throw EOutOfMemory();
            {
                GlobalLocked lock(memory.Get());
                if (!lock.Data()) throw EOutOfMemory();
                if (!bytes.empty()) std::memcpy(lock.Data(), bytes.data(), bytes.size());
            }
            return memory.Detach();
        }
        case FormatStorage::EnhMetafile:
            return SetEnhMetaFileBits(static_cast<UINT>(bytes.size()), bytes.data());
        case FormatStorage::Bitmap: {
            BITMAPINFO info{};
            if (bytes.size() < sizeof info.bmiHeader) return nullptr;
            std::memcpy(&info.bmiHeader, bytes.data(), sizeof info.bmiHeader);
            // Negative sizes count as 0 and are refused, top-down bitmaps included. The product
            // needs 64 bits: 40000 by 40000 pixels take 6,400,000,000 bytes.
            const std::uint64_t pixels = std::uint64_t(std::max<LONG>(info.bmiHeader.biWidth, 0)) *
                                         std::uint64_t(std::max<LONG>(info.bmiHeader.biHeight, 0)) * 4;
            // The size check above keeps this subtraction from wrapping. A 64-byte block for 3 by
            // 2 pixels leaves 64 - 40 = 24 bytes, just the 24 needed.
            if (info.bmiHeader.biBitCount != 32 || pixels == 0 || bytes.size() - sizeof info.bmiHeader < pixels)
                return nullptr;
            WindowDC screen(nullptr);
            return CreateDIBitmap(screen.Get(), &info.bmiHeader, CBM_INIT, bytes.data() + sizeof info.bmiHeader,
                                  &info, DIB_RGB_COLORS);
        }
        case FormatStorage::Palette:
            if (bytes.size() < 4) return nullptr;
            // The count is read little-endian from bytes 2 and 3: 10 00 means 16 entries, so 64
            // bytes must follow the head or CreatePalette would read past the end.
            if (bytes.size() - 4 < std::size_t(bytes[2] | bytes[3] << 8) * sizeof(PALETTEENTRY)) return nullptr;
            return CreatePalette(reinterpret_cast<const LOGPALETTE*>(bytes.data()));
        default:
            (void)format;
            // Kinds such as MetafilePicture, Value and NotRendered cannot be put back, and
            // PutBlock reports false for them.
            return nullptr;
    }
}

// Releases a handle made by MakeHandle that the system did not take. Each kind has its own release
// call, so storage must be the one the handle was made from.
void FreeHandle(FormatStorage storage, HANDLE handle) {
    if (storage == FormatStorage::Memory) GlobalFree(handle);
    else if (storage == FormatStorage::EnhMetafile) DeleteEnhMetaFile(static_cast<HENHMETAFILE>(handle));
    else DeleteObject(handle);
}
}  // namespace

bool Win32Clipboard::Open(std::uint32_t& error) {
    // Other programs hold the clipboard for a moment all the time (right after
    // a change, to read it): a short wait spares the user a needless error.
    for (int attempt = 0;; ++attempt) {
        // With kOpenRetries at 5 this makes up to six attempts with five sleeps between them.
        // error is written only by a failed attempt.
        if (OpenClipboard(owner_)) return true;
        error = GetLastError();
        if (attempt == kOpenRetries) return false;
        Sleep(kOpenRetryMs);
    }
}

void Win32Clipboard::Close() { CloseClipboard(); }

// Emptying also makes the window that opened the clipboard its owner. Opened without a window, the
// clipboard is left with no owner and SetClipboardData then fails.
bool Win32Clipboard::Empty() { return EmptyClipboard() != FALSE; }

bool Win32Clipboard::IsFormatAvailable(std::uint32_t format) {
    return IsClipboardFormatAvailable(format) != FALSE;
}

std::vector<std::uint32_t> Win32Clipboard::Formats() {
    // One call, where the walk costs one per format (a round trip to the
    // server each under Wine: seconds for thousands of formats).
    std::vector<UINT> formats(static_cast<size_t>(std::max(CountClipboardFormats(), 0)) + 16);
    for (int attempt = 0; attempt < 4; ++attempt) {
        UINT count = 0;
        if (GetUpdatedClipboardFormats(formats.data(), static_cast<UINT>(formats.size()), &count)) {
            formats.resize(std::min<size_t>(count, formats.size()));
            return std::vector<std::uint32_t>(formats.begin(), formats.end());
        }
        // More formats arrived since the count: room for them and more.
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) break;
        // Doubling makes sure the buffer grows even if the reported count is no larger: from 19
        // entries and a count of 25 it goes to 38.
        formats.resize(std::max<size_t>(count, formats.size() * 2));
    }
    std::vector<std::uint32_t> walked;
    for (UINT format = EnumClipboardFormats(0); format != 0; format = EnumClipboardFormats(format))
        walked.push_back(format);
    return walked;
}

std::u16string Win32Clipboard::FormatName(std::uint32_t format) {
    wchar_t buffer[261] = {};
    GetClipboardFormatNameW(format, buffer, 260);
    return U(buffer, wcsnlen(buffer, 261));
}

std::uint32_t Win32Clipboard::RegisterFormat(std::u16string_view name) {
    std::u16string copy(name);
    return RegisterClipboardFormatW(W(copy));
}

std::uint32_t Win32Clipboard::SequenceNumber() { return GetClipboardSequenceNumber(); }

// Without the test of owner_, a clipboard nobody owns would match a null owner_.
bool Win32Clipboard::OwnsContent() { return owner_ && GetClipboardOwner() == owner_; }

std::optional<std::vector<std::uint8_t>> Win32Clipboard::CopyData(std::uint32_t format) {
    HANDLE data = GetClipboardData(format);
    if (!data) return std::nullopt;
    return MemoryBytes(data);
}

std::optional<FormatBlock> Win32Clipboard::CopyBlock(std::uint32_t format) {
    // An absent format gives no value; one that is listed but whose data cannot be had gives
    // NotRendered. GetClipboardData may make the owner render a delayed format.
    if (!IsClipboardFormatAvailable(format)) return std::nullopt;
    HANDLE data = GetClipboardData(format);
    if (!data) return FormatBlock{FormatStorage::NotRendered, {}};
    switch (format) {
        case CF_BITMAP:
            return FormatBlock{FormatStorage::Bitmap, BitmapBytes(static_cast<HBITMAP>(data))};
        case CF_ENHMETAFILE:
            return FormatBlock{FormatStorage::EnhMetafile, EnhMetafileBytes(static_cast<HENHMETAFILE>(data))};
        case CF_METAFILEPICT:
            return FormatBlock{FormatStorage::MetafilePicture, MetafilePictureBytes(data)};
        case CF_PALETTE:
            return FormatBlock{FormatStorage::Palette, PaletteBytes(static_cast<HPALETTE>(data))};
        // The display forms are held as their ordinary kinds are.
        case CF_DSPBITMAP:
            return FormatBlock{FormatStorage::Bitmap, BitmapBytes(static_cast<HBITMAP>(data))};
        case CF_DSPENHMETAFILE:
            return FormatBlock{FormatStorage::EnhMetafile, EnhMetafileBytes(static_cast<HENHMETAFILE>(data))};
        case CF_DSPMETAFILEPICT:
            return FormatBlock{FormatStorage::MetafilePicture, MetafilePictureBytes(data)};
        default: break;
    }
    // Only its owner knows what a private format's value means: reading
    // through it as memory would read whatever it happens to point at.
    if (format >= CF_PRIVATEFIRST && format <= CF_PRIVATELAST)
        return FormatBlock{FormatStorage::Value, HandleValueBytes(data)};
    if (format >= CF_GDIOBJFIRST && format <= CF_GDIOBJLAST) return GdiObjectBlock(data);
    return FormatBlock{FormatStorage::Memory, MemoryBytes(data)};
}

bool Win32Clipboard::PutBlock(std::uint32_t format, const FormatBlock& block, bool emptyFirst) {
    // The handle is made before the clipboard is emptied, so a block that makes none leaves the
    // old content in place.
    HANDLE handle = MakeHandle(format, block);
    if (!handle) return false;
    if (emptyFirst) Empty();
    if (SetClipboardData(format, handle)) return true;
    FreeHandle(block.storage, handle);  // still ours
    return false;
}

ClipOwner Win32Clipboard::Owner() {
    ClipOwner owner;
    HWND window = GetClipboardOwner();
    if (!window) return owner;
    owner.any = true;
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    owner.processId = processId;
    return owner;
}

std::u16string Win32Clipboard::ProcessFileName(std::uint32_t processId) {
    const ProcessImage image = ProcessImagePath(processId);
    const size_t name = image.path.find_last_of(u"\\/") + 1;
    return image.path.substr(name);
}

ProcessImage Win32Clipboard::ProcessImagePath(std::uint32_t processId) {
    ProcessImage image;
    FileHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
    if (!process) {
        // No process has the id any more, or one that we may not ask.
        const DWORD error = GetLastError();
        image.result = error == ERROR_INVALID_PARAMETER ? ProcessLookup::Ended
                       : error == ERROR_ACCESS_DENIED   ? ProcessLookup::Denied
                                                        : ProcessLookup::Failed;
        return image;
    }
    // A handle someone still holds keeps an ended process's id alive.
    DWORD exitCode = 0;
    if (GetExitCodeProcess(process.Get(), &exitCode) && exitCode != STILL_ACTIVE) {
        image.result = ProcessLookup::Ended;
        return image;
    }
    std::wstring path(32768, L'\0');
    DWORD size = static_cast<DWORD>(path.size());
    if (!QueryFullProcessImageNameW(process.Get(), 0, path.data(), &size)) {
        image.result = GetLastError() == ERROR_ACCESS_DENIED ? ProcessLookup::Denied : ProcessLookup::Failed;
        return image;
    }
    image.result = ProcessLookup::Found;
    image.path = U(path.c_str(), size);
    return image;
}

ClipOwner Win32Clipboard::OpenClipboardHolder() {
    ClipOwner holder;
    HWND window = GetOpenClipboardWindow();
    if (!window) return holder;
    DWORD processId = 0;
    if (!GetWindowThreadProcessId(window, &processId)) return holder;  // gone meanwhile
    holder.any = true;
    holder.processId = processId;
    return holder;
}

ClipText Win32Clipboard::ReadText(std::uint32_t format, size_t maxUnits) {
    HANDLE data = GetClipboardData(format);
    if (!data) return {};
    GlobalLocked lock(static_cast<HGLOBAL>(data));
    if (!lock.Data()) throw Exception(kUnreadableData);
    const auto* units = static_cast<const char16_t*>(lock.Data());
    // Unterminated text is taken up to the block's end. An odd last byte is dropped: 7 bytes hold
    // 3 units.
    const size_t capacity = lock.Size() / sizeof(char16_t);
    const char16_t* zero = std::char_traits<char16_t>::find(units, capacity, u'\0');
    const size_t length = zero ? static_cast<size_t>(zero - units) : capacity;
    // The second value is the full length, so the caller can see a cut: six units with maxUnits 4
    // give four units and 6.
    return {std::u16string(units, std::min(length, maxUnits)), length};
}

bool Win32Clipboard::PutText(std::uint32_t format, std::u16string_view text, bool emptyFirst) {
    // Keeps (size + 1) * 2 from overflowing; the extra unit is the terminator, so 3 units take 8
    // bytes.
    if (text.size() >= (SIZE_MAX / 2) - 1) throw EOutOfMemory();
    SIZE_T bytes = (text.size() + 1) * sizeof(char16_t);
    GlobalBlock block(GlobalAlloc(GMEM_MOVEABLE, bytes));
    if (!block) throw EOutOfMemory();
    {
        GlobalLocked lock(block.Get());
        if (!lock.Data()) throw EOutOfMemory();
        std::memcpy(lock.Data(), text.data(), text.size() * sizeof(char16_t));
        static_cast<char16_t*>(lock.Data())[text.size()] = u'\0';
    }
    // Only now that the block is filled is the old content dropped; running out of memory earlier
    // leaves it alone.
    if (emptyFirst) Empty();
    if (!SetClipboardData(format, block.Get())) return false;  // still ours: freed here
    block.Detach();  // the system's now
    return true;
}

std::u16string Win32Clipboard::ErrorText(std::uint32_t code) { return SystemErrorText(code); }

WindowHandle Win32ViewerChain::Join() {
    // Also a clipboard listener: its notices do not depend on the other
    // viewers passing them on.
    AddClipboardFormatListener(window_);
    return reinterpret_cast<WindowHandle>(SetClipboardViewer(window_));
}

void Win32ViewerChain::Leave(WindowHandle next) {
    RemoveClipboardFormatListener(window_);
    // next must be the viewer that currently follows this window, since the system relinks the
    // chain around us with it.
    ChangeClipboardChain(window_, reinterpret_cast<HWND>(next));
}

void Win32ViewerChain::Send(WindowHandle to, std::uint32_t message, std::uintptr_t wParam,
                            std::intptr_t lParam) {
    HWND target = reinterpret_cast<HWND>(to);
    // A window listed as its own next viewer would get its message back and forward it again
    // without end.
    if (target == window_) return;
    DWORD_PTR result = 0;
    // While waiting, this thread still handles messages sent to it. The outcome is ignored.
    SendMessageTimeoutW(target, message, wParam, lParam, SMTO_NORMAL | SMTO_ABORTIFHUNG,
                        kForwardTimeoutMs, &result);
}
