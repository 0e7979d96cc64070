#pragma once
// Watches the clipboard for the main window: a member of the viewer chain and
// a clipboard listener, it waits out a burst of change notices on the timer
// and then takes one snapshot of the content, which it hands to its client to
// show and record.
#include <cstdint>
#include <vector>

#include "clipboard/ChangeLog.h"
#include "clipboard/ClipboardAccess.h"
#include "platform/ClipboardSystem.h"
#include "platform/Controls.h"
#include "platform/SystemText.h"

// A text or file list longer than kRecordLimit units (4 MB, as much as the
// system's own clipboard history takes) is read in part and neither recorded
// nor written back: the edit controls lay out every unit they hold.
inline constexpr size_t kRecordLimit = 2 * 1024 * 1024;

// What the clipboard held, read in one access.
struct ClipSnapshot {
    enum class ReadResult {
        Done,
        Refused,     // the clipboard could not be opened; the watcher reports that
        Unreadable,  // it was open, but its content could not be read
    };
    ReadResult read = ReadResult::Done;
    // The formats listed, in the system's order.
    std::vector<std::uint32_t> formats;
    // The text, or the dropped names one per line: at most kRecordLimit
    // units. Empty for private content.
    ClipText text;
    // The sequence number of the content read.
    std::uint32_t sequence = 0;
    // Neither this program's own write nor content a snapshot handled before.
    bool news = false;

    // What the change log says of it, gathered without another open and
    // without asking an owner to render anything.
    bool privateContent = false;  // marked not for monitors: text stays empty
    bool fileDrop = false;        // text holds the dropped names
    bool ownWrite = false;        // this program's own write, or emptied by it
    bool again = false;           // content a snapshot handled before
    // The owner as looked up at the change's notice (before the delay, so
    // that a writer that ends at once is still named), else at the read.
    ChangeProgram owner;
    // Refused: who held the clipboard open right at the refusal.
    ChangeProgram holder;
    // Changes noticed since the last read that were gone before this one.
    std::uint32_t skipped = 0;

    bool Recordable() const { return news && !text.text.empty() && text.length <= kRecordLimit; }
};

class IClipboardWatcherClient {
public:
    virtual ~IClipboardWatcherClient() = default;
    // False while a snapshot would come in the way (a history command runs):
    // the timer stays armed and a later tick tries again.
    virtual bool SnapshotWelcome() const = 0;
    // Shows (and records) a snapshot. True once it is shown: its content then
    // counts as handled, and a second notice of it is no news.
    virtual bool SnapshotTaken(const ClipSnapshot& snapshot) = 0;

    IClipboardWatcherClient() = default;
    IClipboardWatcherClient(const IClipboardWatcherClient&) = delete;
    IClipboardWatcherClient& operator=(const IClipboardWatcherClient&) = delete;
};

class ClipboardWatcher {
public:
    ClipboardWatcher(ClipboardAccess& clipboard, IViewerChain& chain, ITimer& timer, const ISystemText& text,
                     IClipboardWatcherClient& client)
        : clipboard_(clipboard), chain_(chain), timer_(timer), text_(text), client_(client) {}
    ClipboardWatcher(const ClipboardWatcher&) = delete;
    ClipboardWatcher& operator=(const ClipboardWatcher&) = delete;

    // Joins the viewer chain (and the listeners); the system sends the first
    // change notice while it joins.
    void Join();
    // Leaves it, linking the viewer before us to the one after us.
    void Leave();

    // The chain's notice of a change.
    void ChangeNoticed();
    // The listener's notice of a change. It brings a snapshot only for a
    // change the chain did not tell us about: a viewer ahead of us that died
    // without leaving the chain cuts the chain off behind it.
    void ListenerNoticed();
    // A viewer left the chain; the result is the chain message's answer.
    std::intptr_t ChainChanged(WindowHandle removed, WindowHandle next);
    // The timer's tick: the snapshot, once the notices have settled.
    void TimerTicked();

private:
    // Passes a chain message on to the next viewer, unless one is being
    // passed on already.
    void Forward(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);
    void Arm();
    // At every notice: the owner of new content, looked up at once, and the
    // count of changes not read yet.
    void NoteNotice();
    // The owner of the content of sequence: as noticed when the notice was
    // of it, else the one given (read under the snapshot's open).
    ChangeProgram OwnerOf(std::uint32_t sequence, const ClipOwner& read);
    // The content and its owner's window, inside the snapshot's access;
    // Unreadable when it fails.
    ClipSnapshot Read(ClipOwner& owner);
    // The dropped names one per line, as the view shows them, built in one
    // piece: at most kRecordLimit units, and the whole list's length.
    ClipText ReadDropFiles();

    ClipboardAccess& clipboard_;
    IViewerChain& chain_;
    ITimer& timer_;
    const ISystemText& text_;
    IClipboardWatcherClient& client_;

    WindowHandle FNextViewer = 0;
    // Clipboard sequence numbers: of the last change notice, and of the
    // content the last complete snapshot handled (it is never recorded twice).
    std::uint32_t noticedSequence_ = 0;
    std::uint32_t snapshotSequence_ = 0;
    // A chain message being passed on, and those that arrived meanwhile.
    struct ChainMessage {
        std::uint32_t message = 0;
        std::uintptr_t wParam = 0;
        std::intptr_t lParam = 0;
        std::uint32_t sequence = 0;  // of the content a change notice announced
    };
    bool forwarding_ = false;
    ChainMessage forwarded_;
    std::vector<ChainMessage> chainQueue_;
    // The last notice's sequence number and its owner; the changes noticed
    // since the last complete snapshot.
    std::uint32_t lastNotice_ = 0;
    ChangeProgram lastNoticeOwner_;
    std::uint32_t unreadChanges_ = 0;
    bool lastNoticeUnread_ = false;
};

// The program of a window, as the system tells it now; never throws.
ChangeProgram LookUpProgram(IClipboardSystem& system, const ClipOwner& window);
