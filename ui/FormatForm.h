#pragma once
// The format viewer's logic: which format it shows, the copy of its data,
// the header line and the views that fit it. It follows the clipboard, never
// holds it but to copy (on another thread, through IFormatCopier) and never
// reads content marked private. The window around it lives in app/win32.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "clipboard/ClipboardAccess.h"
#include "clipboard/FormatCopy.h"
#include "formatview/FormatCatalogue.h"
#include "formatview/TextReadings.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/Controls.h"
#include "platform/FileSystem.h"
#include "platform/SaveDialog.h"
#include "platform/SystemText.h"

struct PictureSource {
    PictureKind kind = PictureKind::Dib;
    SharedBytes bytes;
};

// What the window shows of the format.
struct FormatPage {
    std::u16string title;
    std::u16string header;
    // In place of the views while there is nothing to show: why.
    std::u16string status;
    SharedBytes bytes;              // the hex view; none without data
    std::optional<TextView> text;   // the text view, when a reading fits
    std::optional<PictureSource> picture;
    bool canSave = false, canCopy = false;
};

class IFormatWindow {
public:
    virtual ~IFormatWindow() = default;
    virtual void ShowPage(const FormatPage& page) = 0;

    IFormatWindow() = default;
    IFormatWindow(const IFormatWindow&) = delete;
    IFormatWindow& operator=(const IFormatWindow&) = delete;
};

// What the viewer asks a copy for: the format, its name as the list has it,
// and the copy on show, so that the same content again is told apart on the
// copy's thread.
struct FormatRequest {
    std::uint32_t format = 0;
    std::u16string name;
    FormatCopy shown;
};

// A copy with the parts of its page that take time in proportion to its
// data, made on the copy's thread: the window's thread only puts them in
// place.
struct FormatRead {
    FormatCopy copy;
    // Set when the copy holds what the request's shown copy held: these are
    // its bytes (copy.bytes too, so that one block stays in memory), and
    // nothing else was made.
    SharedBytes sameAs;
    std::optional<TextView> text;
    std::optional<PictureKind> picture;
};

// The copy (CopyFormat) and its page parts; never throws.
FormatRead ReadFormat(ClipboardAccess& access, const FormatRequest& request, const ISystemText& text);

// Reads a format away from the window's thread (ReadFormat); the result
// comes back through FormatForm::CopyDone on the window's thread.
class IFormatCopier {
public:
    virtual ~IFormatCopier() = default;
    virtual void Start(const FormatRequest& request) = 0;

    IFormatCopier() = default;
    IFormatCopier(const IFormatCopier&) = delete;
    IFormatCopier& operator=(const IFormatCopier&) = delete;
};

struct FormatFormServices {
    IApplication& Application;
    ClipboardAccess& Clipboard;  // the main window's, for its own writes
    IFormatCopier& Copier;
    const ISystemText& Text;
    IFileSystem& Files;
    ISaveDialog& SaveDialog;
    const IClock& Clock;
};

// The owner of a delay-rendered format has this long to answer before the
// view says it does not.
inline constexpr std::uint64_t kOwnerAnswerMs = 3000;

inline constexpr std::u16string_view kFormatTitle = u"%s 形式の内容";
inline constexpr std::u16string_view kFormatHeader = u"%s（%s）　%s　%s　%s バイト　%s";
inline constexpr std::u16string_view kFormatHeaderNoData = u"%s（%s）　%s　%s";
inline constexpr std::u16string_view kOwnerLine = u"所有者: %s（プロセス ID %s）";
inline constexpr std::u16string_view kOwnerUnknownLine = u"所有者: プロセス ID %s";
inline constexpr std::u16string_view kNoOwnerLine = u"所有者: なし";
inline constexpr std::u16string_view kStorageMemory = u"グローバル メモリ";
inline constexpr std::u16string_view kStorageBitmap = u"ビットマップ ハンドル（32 ビットの DIB にして表示）";
inline constexpr std::u16string_view kStorageEnhMetafile = u"拡張メタファイル";
inline constexpr std::u16string_view kStorageMetafilePicture = u"メタファイル ピクチャ";
inline constexpr std::u16string_view kStoragePalette = u"パレット";
inline constexpr std::u16string_view kStorageNotRendered = u"所有者がデータを作成しませんでした";
inline constexpr std::u16string_view kStorageValue = u"所有者だけが解釈する値";
inline constexpr std::u16string_view kFormatReading = u"読み込み中...";
inline constexpr std::u16string_view kFormatPrivate =
    u"この内容は表示しないよう指定されています（データは読み取っていません）";
inline constexpr std::u16string_view kFormatGone = u"この形式はもうクリップボードにありません";
inline constexpr std::u16string_view kFormatNoData = u"所有者がこの形式のデータを作成しませんでした";
inline constexpr std::u16string_view kFormatCannotStart =
    u"データを読み込むスレッドを開始できません（次にクリップボードが変わったときにもう一度試します）";
inline constexpr std::u16string_view kFormatValue =
    u"値 %s（%s）: 所有者だけが解釈する値のため、その先は読み取っていません";
// The system's wait for the owner's data cannot be cut short, and keeps the
// clipboard open meanwhile: the user learns what waits, and on whom.
inline constexpr std::u16string_view kOwnerNotAnswering =
    u"クリップボードの所有者が応答しません（%s 秒以上待っています）。所有者が応答するか終了するまで読み込みは"
    u"止められず、その間はどのプログラムもクリップボードを開けません";
inline constexpr std::u16string_view kDropReadingWide = u"ファイル ドロップ（UTF-16LE の名前）";
inline constexpr std::u16string_view kDropReadingAnsi = u"ファイル ドロップ（コードページ %s の名前）";
inline constexpr std::u16string_view kDropPointLine = u"ドロップ位置: (%s, %s)%s";
inline constexpr std::u16string_view kDropNonClient = u"、非クライアント領域";
inline constexpr std::u16string_view kDropShort = u"DROPFILES（20 バイト）がデータ（%s バイト）に収まりません";

class FormatForm {
public:
    FormatForm(const FormatFormServices& services, IFormatWindow& window, ITimer& timer)
        : services_(services), window_(window), timer_(timer) {}
    FormatForm(const FormatForm&) = delete;
    FormatForm& operator=(const FormatForm&) = delete;

    // Shows the format (its name as the list has it) from the clipboard now.
    void Open(std::uint32_t format, std::u16string_view name);
    // The window was closed: no more copies until the next Open.
    void Close();
    bool IsOpen() const { return open_; }
    // The clipboard changed: the same format of the new content.
    void ClipboardChanged();
    // A copy Start asked for is done.
    void CopyDone(FormatRead read);
    // The timer runs while a copy is out, to say when the owner keeps it.
    void timWaitTimer();

    // 「ファイルに保存...」: the bytes as the clipboard holds them (a DIB as
    // a .bmp file, its file header put before it).
    void SaveExecute();
    // 「この形式だけをコピー」: this format alone, as the program's own write.
    void CopyExecute();
    // The views' コピー (Ctrl+C, their menu): the selection as text, as the
    // program's own write. The viewer does not follow it: the page, the view
    // and the selection the user copied from stay.
    void CopyText(std::u16string_view text);

    const FormatPage& Page() const { return page_; }

private:
    void Request();
    void Show(FormatRead read);
    // A page with the title and a header of what is known, and a status.
    void ShowStatus(std::u16string header, std::u16string_view status);
    std::u16string NameLine() const;

    FormatFormServices services_;
    IFormatWindow& window_;
    ITimer& timer_;
    bool open_ = false;
    std::uint32_t format_ = 0;
    std::u16string name_;
    // A copy is out (for copying_), and when it started; another change
    // came meanwhile.
    bool busy_ = false;
    std::uint32_t copying_ = 0;
    std::uint64_t startedMs_ = 0;
    bool saidNoAnswer_ = false;
    bool again_ = false;
    // The clipboard's sequence number after the views' last copy.
    std::uint32_t copiedText_ = 0;
    FormatCopy shown_;
    FormatPage page_;
};

// "name.ext" for a format's bytes: characters a file name cannot hold become
// "_".
std::u16string FormatFileName(std::u16string_view name, std::u16string_view extension);
