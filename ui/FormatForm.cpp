#include "ui/FormatForm.h"

#include "clipboard/DropFiles.h"
#include "formatview/Bytes.h"
#include "formatview/Dib.h"
#include "formatview/FormatReadings.h"
#include "platform/Exception.h"
#include "platform/Text.h"

namespace {
std::u16string_view StorageName(FormatStorage storage) {
    switch (storage) {
        case FormatStorage::Memory: return kStorageMemory;
        case FormatStorage::Bitmap: return kStorageBitmap;
        case FormatStorage::EnhMetafile: return kStorageEnhMetafile;
        case FormatStorage::MetafilePicture: return kStorageMetafilePicture;
        case FormatStorage::Palette: return kStoragePalette;
        case FormatStorage::NotRendered: return kStorageNotRendered;
        case FormatStorage::Value: return kStorageValue;
    }
    return kStorageMemory;
}

std::u16string OwnerLine(const ClipOwner& owner) {
    if (!owner.any) return std::u16string(kNoOwnerLine);
    if (owner.fileName.empty()) return FormatText(kOwnerUnknownLine, {Decimal(owner.processId)});
    return FormatText(kOwnerLine, {owner.fileName, Decimal(owner.processId)});
}

// A signed 32-bit field of the drop header.
std::u16string SignedAt(Bytes data, std::size_t at) {
    const auto value = static_cast<std::int32_t>(*ReadLe32(data, at));
    return value < 0 ? u"-" + Decimal(std::uint64_t(-std::int64_t(value))) : Decimal(std::uint64_t(value));
}

// CF_HDROP: the names one a line, as the main window lists them, with the
// drop point. Names in a code page are read in the page of the clipboard's
// CF_LOCALE, as CF_TEXT is; in the system's where the system cannot convert
// from that one.
TextView ReadDrop(const std::vector<std::uint8_t>& block, const ISystemText& system,
                  std::optional<std::uint32_t> locale) {
    TextCodePage page = CodePageForText(locale, false, system);
    if (!system.CodePageToUnicode(page.codePage, "A")) page = CodePageForText(std::nullopt, false, system);
    TextView view;
    DropHeader header;
    if (!ReadDropHeader(block, header)) {
        view.reading = kDropReadingWide;
        view.notes.push_back(FormatText(kDropShort, {Decimal(block.size())}));
        return view;
    }
    const Bytes data(block);
    view.reading = header.fWide ? std::u16string(kDropReadingWide)
                                : FormatText(kDropReadingAnsi, {Decimal(page.codePage)});
    view.notes.push_back(FormatText(kDropPointLine, {SignedAt(data, 4), SignedAt(data, 8),
                                                      *ReadLe32(data, 12) ? kDropNonClient : u""}));
    auto add = [&](std::u16string_view name) {
        view.text.append(name);
        view.text.append(u"\r\n");
    };
    if (header.fWide)
        ForEachWideFileName(block, header.pFiles, add);
    else
        ForEachAnsiFileName(
            block, header.pFiles,
            [&](std::string_view bytes) {
                std::optional<std::u16string> name = system.CodePageToUnicode(page.codePage, bytes);
                return name ? std::move(*name) : system.AnsiToUnicode(bytes);
            },
            add);
    CutToLimit(view);
    return view;
}
}  // namespace

std::u16string FormatFileName(std::u16string_view name, std::u16string_view extension) {
    std::u16string file;
    for (char16_t c : name) file.push_back(c < u' ' || std::u16string_view(u"\\/:*?\"<>|").find(c) != std::u16string_view::npos ? u'_' : c);
    if (file.empty()) file = u"clipboard";
    return file + std::u16string(extension);
}

void FormatForm::Open(std::uint32_t format, std::u16string_view name) {
    open_ = true;
    format_ = format;
    name_ = name;
    shown_ = FormatCopy{};
    ShowStatus(NameLine(), kFormatReading);
    Request();
}

void FormatForm::Close() {
    open_ = false;
    again_ = false;
    page_ = FormatPage{};
    shown_ = FormatCopy{};  // the data's memory goes with the window
    if (!busy_) timer_.SetEnabled(false);
}

void FormatForm::ClipboardChanged() {
    // Still the text the user copied from the page: nothing new to follow.
    if (copiedText_ != 0 && services_.Clipboard.SequenceNumber() == copiedText_) return;
    if (open_) Request();
}

void FormatForm::Request() {
    if (busy_) {
        // One copy at a time: a hung owner must not pile up threads.
        again_ = true;
        return;
    }
    try {
        services_.Copier.Start(FormatRequest{format_, name_, shown_});
    } catch (...) {
        // Nothing is out: the page says so, and the next change tries again.
        shown_ = FormatCopy{};
        ShowStatus(NameLine(), kFormatCannotStart);
        return;
    }
    busy_ = true;
    again_ = false;
    copying_ = format_;
    startedMs_ = services_.Clock.NowMs();
    saidNoAnswer_ = false;
    timer_.SetEnabled(true);
}

void FormatForm::timWaitTimer() {
    if (!busy_) {
        timer_.SetEnabled(false);
        return;
    }
    if (!open_ || saidNoAnswer_ || services_.Clock.NowMs() - startedMs_ < kOwnerAnswerMs) return;
    saidNoAnswer_ = true;
    shown_ = FormatCopy{};
    IClipboardSystem& system = services_.Clipboard.System();
    ClipOwner owner = system.Owner();
    if (owner.any) owner.fileName = system.ProcessFileName(owner.processId);
    ShowStatus(NameLine() + u"　" + OwnerLine(owner), FormatText(kOwnerNotAnswering, {Decimal(kOwnerAnswerMs / 1000)}));
}

void FormatForm::CopyDone(FormatRead read) {
    busy_ = false;
    timer_.SetEnabled(false);
    if (!open_) return;
    // A copy of a format no longer asked for is dropped; the one asked for
    // follows.
    if (copying_ == format_) Show(std::move(read));
    if (again_ || copying_ != format_) Request();
}

std::u16string FormatForm::NameLine() const {
    return FormatText(u"%s（%s）　%s", {Decimal(format_), HexNumber(format_, 4), name_});
}

void FormatForm::ShowStatus(std::u16string header, std::u16string_view status) {
    page_ = FormatPage{};
    page_.title = FormatText(kFormatTitle, {name_});
    page_.header = std::move(header);
    page_.status = status;
    window_.ShowPage(page_);
}

namespace {
std::optional<TextView> ReadText(FormatReading reading, const FormatCopy& copy, const ISystemText& text) {
    if (reading == FormatReading::FileDrop) return ReadDrop(*copy.bytes, text, copy.locale);
    return ReadFormatText(reading, Bytes(*copy.bytes), TextContext{text, copy.locale});
}

// Both copies hold the same data from the same owner, read the same way.
bool SameContent(const FormatCopy& a, const FormatCopy& b) {
    using R = FormatCopy::Result;
    return a.result == R::Copied && b.result == R::Copied && a.storage == b.storage && a.locale == b.locale &&
           a.owner == b.owner && a.bytes && b.bytes && *a.bytes == *b.bytes;
}

// Data the page shows in views: not a value, and made by its owner.
bool HasViews(const FormatCopy& copy) {
    return copy.result == FormatCopy::Result::Copied && copy.storage != FormatStorage::NotRendered &&
           copy.storage != FormatStorage::Value;
}
}  // namespace

FormatRead ReadFormat(ClipboardAccess& access, const FormatRequest& request, const ISystemText& text) {
    FormatRead read;
    read.copy = CopyFormat(access, request.format);
    try {
        if (SameContent(request.shown, read.copy)) {
            read.sameAs = request.shown.bytes;
            read.copy.bytes = request.shown.bytes;
            return read;
        }
        if (!HasViews(read.copy)) return read;
        const FormatFacts facts = FactsOf(request.format, request.name, read.copy.storage);
        if (facts.picture)
            read.picture = facts.picture;
        else
            read.text = ReadText(facts.reading, read.copy, text);
    } catch (...) {
        // The text view of a block too large for the memory left.
        read = FormatRead{};
        read.copy.error = EOutOfMemory().Message();
    }
    return read;
}

void FormatForm::Show(FormatRead read) {
    using R = FormatCopy::Result;
    const FormatCopy& copy = read.copy;
    // The same content announced again (the system may announce one change
    // twice): the page stays, and with it the user's place and selection.
    // Compared with a page since replaced, it comes again to be read whole.
    if (read.sameAs) {
        if (read.sameAs == shown_.bytes)
            shown_ = copy;
        else
            again_ = true;
        return;
    }
    const std::u16string owner = OwnerLine(copy.owner);
    switch (copy.result) {
        case R::Private:
            shown_ = FormatCopy{};
            ShowStatus(NameLine() + u"　" + owner, kFormatPrivate);
            return;
        case R::Gone:
            shown_ = FormatCopy{};
            ShowStatus(NameLine() + u"　" + owner, kFormatGone);
            return;
        case R::Failed:
            shown_ = FormatCopy{};
            ShowStatus(NameLine() + u"　" + owner, copy.error);
            return;
        case R::Copied: break;
    }
    shown_ = copy;
    page_ = FormatPage{};
    page_.title = FormatText(kFormatTitle, {name_});
    if (copy.storage == FormatStorage::Value) {
        // A number, not data: no views, nothing to save or put back.
        std::uint64_t value = 0;
        for (size_t i = copy.bytes->size(); i-- > 0;) value = value << 8 | (*copy.bytes)[i];
        page_.header = FormatText(kFormatHeaderNoData, {Decimal(format_), HexNumber(format_, 4), name_,
                                                        std::u16string(kStorageValue) + u"　" + owner});
        page_.status = FormatText(kFormatValue, {HexNumber(value, int(copy.bytes->size()) * 2), Decimal(value)});
        window_.ShowPage(page_);
        return;
    }
    page_.header = FormatText(kFormatHeader, {Decimal(format_), HexNumber(format_, 4), name_,
                                              StorageName(copy.storage), Decimal(copy.bytes->size()), owner});
    if (copy.storage == FormatStorage::NotRendered) {
        page_.status = kFormatNoData;
        window_.ShowPage(page_);
        return;
    }
    page_.bytes = copy.bytes;
    if (read.picture) page_.picture = PictureSource{*read.picture, copy.bytes};
    page_.text = std::move(read.text);
    page_.canSave = true;
    page_.canCopy = copy.storage != FormatStorage::MetafilePicture;
    window_.ShowPage(page_);
}

void FormatForm::SaveExecute() {
    if (!page_.canSave || !shown_.bytes) return;
    // Kept while the dialog is up: a change meanwhile must not swap the bytes.
    const FormatCopy copy = shown_;
    const std::vector<std::uint8_t>& bytes = *copy.bytes;
    const FormatFacts facts = FactsOf(format_, name_, copy.storage);
    const bool dib = facts.picture == PictureKind::Dib;
    std::optional<std::array<std::uint8_t, kBmpFileHeaderSize>> fileHeader;
    if (dib) fileHeader = BmpFileHeader(ReadDib(Bytes(bytes)), bytes.size());
    // A DIB whose pixels cannot be found is saved as it is, not as a broken .bmp.
    const std::u16string_view extension = dib && !fileHeader ? u".bin" : facts.extension;
    std::optional<std::u16string> path = services_.SaveDialog.AskSavePath(FormatFileName(name_, extension));
    if (!path) return;
    std::string file;
    std::string_view content(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (fileHeader) {
        file.reserve(fileHeader->size() + bytes.size());
        file.append(reinterpret_cast<const char*>(fileHeader->data()), fileHeader->size());
        file.append(content);
        content = file;
    }
    SaveWholeFile(services_.Files, *path, content);
}

void FormatForm::CopyExecute() {
    if (!page_.canCopy || !shown_.bytes) return;
    services_.Clipboard.WriteClipboardBlock(format_, FormatBlock{shown_.storage, *shown_.bytes});
}

void FormatForm::CopyText(std::u16string_view text) {
    services_.Clipboard.WriteClipboardText(text);
    copiedText_ = services_.Clipboard.OwnWriteSequence();
}
