#pragma once
// The change log: one row per clipboard change the main window saw, oldest
// first, kept in memory only. It holds the last kMaxRows rows within about
// kMaxBytes, dropping the oldest first, and gives each cell as one line of
// text for a list and the rows as tab-separated text for a file.
#include <cstddef>
#include <cstdint>
#include <array>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ClipboardSystem.h"
#include "platform/Clock.h"

// A program a row names: the clipboard's owner, or the one that held it open.
struct ChangeProgram {
    bool any = false;  // false: no window (なし), or nobody could tell
    std::uint32_t processId = 0;
    ProcessLookup lookup = ProcessLookup::Failed;
    std::u16string path;  // the full path, when lookup found it
    bool operator==(const ChangeProgram&) const = default;
};

struct ChangeRow {
    enum class Kind {
        Content,     // the clipboard was read
        Refused,     // the open was refused: holder names who held it
        Unreadable,  // it opened, but its content could not be read
    };
    Kind kind = Kind::Content;
    LocalTime time;
    std::uint32_t sequence = 0;
    ChangeProgram owner;
    ChangeProgram holder;  // Refused only
    std::uint32_t formatCount = 0;
    std::vector<std::u16string> formatNames;  // the first few, in the system's order
    // The first characters of the text, or the first path of a file drop;
    // empty for private content.
    std::u16string content;
    bool fileDrop = false;
    bool privateContent = false;
    bool ownWrite = false;  // this program's own write
    // Changes noticed since the row before that were gone before they could
    // be read.
    std::uint32_t skipped = 0;

    // No formats after a read: somebody emptied the clipboard.
    bool Emptied() const { return kind == Kind::Content && formatCount == 0; }
};

enum class ChangeColumn { Time, Sequence, Owner, Formats, Content, Remarks };
inline constexpr ChangeColumn kChangeColumns[] = {ChangeColumn::Time,    ChangeColumn::Sequence,
                                                  ChangeColumn::Owner,   ChangeColumn::Formats,
                                                  ChangeColumn::Content, ChangeColumn::Remarks};
std::u16string_view ChangeColumnCaption(ChangeColumn column);

class ChangeLog {
public:
    static constexpr std::size_t kMaxRows = 10000;
    static constexpr std::size_t kMaxBytes = 5 * 1024 * 1024;
    // What a row keeps of its texts (longer ones end in "…").
    static constexpr std::size_t kContentChars = 100;  // code points
    static constexpr std::size_t kFormatNames = 5;
    static constexpr std::size_t kFormatNameUnits = 128;
    static constexpr std::size_t kPathUnits = 1024;

    ChangeLog() = default;
    ChangeLog(const ChangeLog&) = delete;
    ChangeLog& operator=(const ChangeLog&) = delete;

    // Adds the row, its texts cut to the limits above, and drops the oldest
    // rows beyond the limits. Throws only std::bad_alloc, leaving the log as
    // it was.
    void Add(ChangeRow row);
    // Empties the log; AddedCount stays.
    void Clear();

    std::size_t Count() const { return rows_.size(); }
    // index 0 is the oldest row kept; its texts as the log cut them. Made
    // afresh from the compact form the log keeps; throws std::out_of_range
    // for an index past the end.
    ChangeRow Row(std::size_t index) const;
    // Rows ever added (Clear and the limits do not lower it): row i is the
    // (AddedCount() - Count() + i)-th row ever added, counted from 0.
    std::uint64_t AddedCount() const { return added_; }
    std::uint64_t FirstRowNumber() const { return added_ - rows_.size(); }
    // The memory the rows take, as the limit counts it.
    std::size_t Bytes() const { return bytes_ + *sharedBytes_; }

    // One line: control characters as their pictures (U+2400...), a lone
    // surrogate as U+FFFD; the owner by file name.
    std::u16string CellText(std::size_t index, ChangeColumn column) const;

    // UTF-8 text, a header line of the captions, then one line per row (CRLF
    // after each), cells separated by tabs, the owners by full path. Inside a
    // cell \ is written \\, tab \t, CR \r, LF \n, any other control character
    // (C0, DEL, U+0085, U+2028, U+2029) \uXXXX and a lone surrogate \uXXXX
    // with its own value: one row is always one line, and undoing the
    // escapes gives the row's texts back exactly. Throws std::out_of_range
    // for an index past the end.
    std::string ExportText(std::span<const std::size_t> indexes) const;
    std::string ExportAll() const;

private:
    // A program path, shared by the rows that name the same program; its
    // bytes count while it lives (the ledger outlives the log's members).
    using SharedText = std::shared_ptr<const std::u16string>;
    struct StoredProgram {
        SharedText path;
        std::uint32_t processId = 0;
        ProcessLookup lookup = ProcessLookup::Failed;
        bool any = false;
    };
    // A row in about a hundred bytes and one block of text: the format
    // names (their lengths here), then the content.
    struct StoredRow {
        std::uint64_t time = 0;  // LocalTime's fields packed
        std::uint32_t sequence = 0, formatCount = 0, skipped = 0;
        ChangeRow::Kind kind = ChangeRow::Kind::Content;
        bool fileDrop = false, privateContent = false, ownWrite = false;
        StoredProgram owner, holder;
        std::array<std::uint8_t, kFormatNames> nameLengths{};
        std::uint8_t nameCount = 0;
        std::u16string texts;
    };
    static std::size_t StoredBytes(const StoredRow& row);
    StoredProgram Store(ChangeProgram&& program);
    SharedText Share(std::u16string&& path);

    std::deque<StoredRow> rows_;
    std::size_t bytes_ = 0;  // of the rows themselves
    std::shared_ptr<std::size_t> sharedBytes_ = std::make_shared<std::size_t>(0);
    // The paths shared last, tried before a new one is made.
    std::array<SharedText, 8> recentPaths_;
    std::size_t nextRecent_ = 0;
    std::uint64_t added_ = 0;
};

// The first count code points of the text (a pair counts once).
std::u16string_view LeadingCodePoints(std::u16string_view text, std::size_t count);

// The cells' words.
inline constexpr std::u16string_view kChangeNoOwner = u"なし";
inline constexpr std::u16string_view kChangeProgram = u"%s（プロセス ID %s）";
inline constexpr std::u16string_view kChangeProgramEnded = u"終了したプロセス（プロセス ID %s）";
inline constexpr std::u16string_view kChangeProgramDenied = u"開けないプロセス（プロセス ID %s）";
inline constexpr std::u16string_view kChangeProgramUnknown = u"不明なプロセス（プロセス ID %s）";
inline constexpr std::u16string_view kChangeFormatCount = u"%s 個";
inline constexpr std::u16string_view kChangeEmptied = u"空にされました";
inline constexpr std::u16string_view kChangeEmptiedBy = u"%s が空にしました";
inline constexpr std::u16string_view kChangePrivate = u"非公開の内容（表示しません）";
inline constexpr std::u16string_view kChangeOwnWrite = u"Morunami 自身の変更";
inline constexpr std::u16string_view kChangeSkipped = u"+%s 件";
inline constexpr std::u16string_view kChangeRefusedBy = u"開けませんでした（%s が開いていました）";
inline constexpr std::u16string_view kChangeRefusedByUnknown = u"開けませんでした（開いていたプログラムは不明）";
inline constexpr std::u16string_view kChangeUnreadable = u"内容を読み取れませんでした";

// The cell's text before it is made one line (the export escapes it).
std::u16string ChangeCellRaw(const ChangeRow& row, ChangeColumn column, bool fullPaths);
// The text made one line for a list (see CellText).
std::u16string OneLineText(std::u16string_view text);
// The cell text escaped for the export (see ExportText).
std::u16string EscapeForExport(std::u16string_view text);
