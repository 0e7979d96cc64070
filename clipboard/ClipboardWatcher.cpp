#include "clipboard/ClipboardWatcher.h"

#include <algorithm>
#include <optional>

#include "clipboard/DropFiles.h"
#include "platform/Text.h"

// ---- Viewer chain ----------------------------------------------------------

void ClipboardWatcher::Join() { FNextViewer = chain_.Join(); }

void ClipboardWatcher::Leave() { chain_.Leave(FNextViewer); }

void ClipboardWatcher::Arm() {
    // An armed timer is left alone: enabling it again would restart its interval.
    if (!timer_.Enabled()) timer_.SetEnabled(true);
}

ChangeProgram LookUpProgram(IClipboardSystem& system, const ClipOwner& window) {
    ChangeProgram program;
    try {
        program.any = window.any;
        program.processId = window.processId;
        if (!window.any) return program;
        ProcessImage image = system.ProcessImagePath(window.processId);
        program.lookup = image.result;
        program.path = std::move(image.path);
    } catch (...) {
        program.lookup = ProcessLookup::Failed;
    }
    return program;
}

void ClipboardWatcher::NoteNotice() {
    const std::uint32_t sequence = clipboard_.SequenceNumber();
    // Both notices of one change, and a late one of content already read,
    // are no new change.
    if (sequence == lastNotice_) return;
    lastNotice_ = sequence;
    lastNoticeUnread_ = sequence != snapshotSequence_;
    if (lastNoticeUnread_) ++unreadChanges_;
    try {
        lastNoticeOwner_ = LookUpProgram(clipboard_.System(), clipboard_.System().Owner());
    } catch (...) {
        lastNoticeOwner_ = {};
    }
}

ChangeProgram ClipboardWatcher::OwnerOf(std::uint32_t sequence, const ClipOwner& read) {
    if (sequence != 0 && sequence == lastNotice_) return lastNoticeOwner_;
    return LookUpProgram(clipboard_.System(), read);
}

void ClipboardWatcher::ChangeNoticed() {
    NoteNotice();
    noticedSequence_ = clipboard_.SequenceNumber();
    Arm();
    Forward(kWmDrawClipboard, 0, 0);
}

void ClipboardWatcher::Forward(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    if (FNextViewer == 0) return;
    const ChainMessage arrived{message, wParam, lParam, noticedSequence_};
    // The send lets incoming messages run while it waits. Passing them on
    // from there would take a viewer that echoes every message round until
    // the stack runs out; dropping them would keep a real change or a chain
    // change from the viewers after us. They wait for the send to return,
    // once each: an echo of what is being passed on is no news.
    if (forwarding_) {
        auto same = [&](const ChainMessage& m) {
            return m.message == arrived.message && (message == kWmDrawClipboard
                                                        ? m.sequence == arrived.sequence
                                                        : m.wParam == wParam && m.lParam == lParam);
        };
        const bool drawWaits = message == kWmDrawClipboard &&
                               std::any_of(chainQueue_.begin(), chainQueue_.end(),
                                           [](const ChainMessage& m) { return m.message == kWmDrawClipboard; });
        if (!same(forwarded_) && !drawWaits && std::none_of(chainQueue_.begin(), chainQueue_.end(), same))
            chainQueue_.push_back(arrived);
        return;
    }
    forwarding_ = true;
    struct Done {
        ClipboardWatcher& watcher;
        ~Done() {
            watcher.forwarding_ = false;
            watcher.chainQueue_.clear();
        }
    } done{*this};
    chainQueue_.push_back(arrived);
    while (!chainQueue_.empty() && FNextViewer != 0) {
        forwarded_ = chainQueue_.front();
        chainQueue_.erase(chainQueue_.begin());
        // A change notice waiting here stands for the latest content.
        if (forwarded_.message == kWmDrawClipboard) forwarded_.sequence = noticedSequence_;
        chain_.Send(FNextViewer, forwarded_.message, forwarded_.wParam, forwarded_.lParam);
    }
}

void ClipboardWatcher::ListenerNoticed() {
    NoteNotice();
    std::uint32_t sequence = clipboard_.SequenceNumber();
    if (sequence == 0 || sequence == noticedSequence_ || sequence == snapshotSequence_ ||
        clipboard_.HoldsOwnWrite())
        return;
    noticedSequence_ = sequence;
    Arm();
}

std::intptr_t ClipboardWatcher::ChainChanged(WindowHandle removed, WindowHandle next) {
    if (removed == FNextViewer) FNextViewer = next;
    Forward(kWmChangeCbChain, removed, static_cast<std::intptr_t>(next));
    return 0;
}

// ---- Snapshot --------------------------------------------------------------

void ClipboardWatcher::TimerTicked() {
    if (!client_.SnapshotWelcome()) return;
    timer_.SetEnabled(false);
    // Also after the client's write back, whose own notice armed it again.
    struct Disarm {
        ITimer& timer;
        ~Disarm() {
            try {
                timer.SetEnabled(false);
            } catch (...) {
            }
        }
    } disarm{timer_};

    // The list, the content and its sequence number come from one access:
    // nobody can change the clipboard in between, so the list names what is
    // shown, and a change during the read is never mistaken for one already
    // handled. A refused open is reported once the client has cleared its view.
    std::optional<ClipboardAccessScope> access;
    try {
        access.emplace(clipboard_);
    } catch (...) {
        ClipSnapshot refused;
        refused.read = ClipSnapshot::ReadResult::Refused;
        // Asked first: the holder may close it any moment. The changes not
        // read yet stay for the next read to count.
        try {
            IClipboardSystem& system = clipboard_.System();
            const ClipOwner holder = system.OpenClipboardHolder();
            refused.sequence = system.SequenceNumber();
            refused.holder = LookUpProgram(system, holder);
            refused.owner = OwnerOf(refused.sequence, system.Owner());
        } catch (...) {
        }
        client_.SnapshotTaken(refused);
        throw;
    }
    ClipOwner readOwner;
    ClipSnapshot snapshot = Read(readOwner);
    access.reset();  // shown once the clipboard is free again
    snapshot.owner = OwnerOf(snapshot.sequence, readOwner);
    const std::uint32_t handledBefore = snapshotSequence_;
    if (snapshot.read == ClipSnapshot::ReadResult::Done) {
        // A second notice of content already handled is not news, nor is our
        // own write ('コピー', a write back) whose notice comes late: only
        // the sequence number tells, so another program's copy folded into
        // the same snapshot is news. The content counts as handled while the
        // client records it, even if its write back fails: the system may
        // announce the same content twice.
        const bool handled = snapshot.sequence != 0 && snapshot.sequence == snapshotSequence_;
        const bool ownWrite = clipboard_.IsOwnWrite(snapshot.sequence);
        snapshot.ownWrite = snapshot.ownWrite || ownWrite;
        snapshot.again = handled;
        snapshot.news = !handled && !ownWrite;
        // Every change noticed before the one read came and went unread.
        if (!handled)
            snapshot.skipped = unreadChanges_ - (lastNoticeUnread_ && lastNotice_ == snapshot.sequence ? 1 : 0);
        unreadChanges_ = 0;
        lastNoticeUnread_ = false;
        snapshotSequence_ = snapshot.sequence;
    }
    bool shown = false;
    try {
        shown = client_.SnapshotTaken(snapshot);
    } catch (...) {
        snapshotSequence_ = handledBefore;
        throw;
    }
    if (!shown) snapshotSequence_ = handledBefore;
}

ClipSnapshot ClipboardWatcher::Read(ClipOwner& owner) {
    ClipSnapshot snapshot;
    try {
        snapshot.formats = clipboard_.ClipboardFormats();
        // Private content is listed by name only. Writing it back would also
        // strip the marker and hand the secret to every other monitor.
        snapshot.privateContent = clipboard_.HoldsPrivateContent();
        if (!snapshot.privateContent) {
            if (clipboard_.ClipboardHasFormat(kCfText)) {
                snapshot.text = clipboard_.ReadClipboardText(kRecordLimit);
            } else if (clipboard_.ClipboardHasFormat(kCfHdrop)) {
                snapshot.text = ReadDropFiles();
                snapshot.fileDrop = true;
            }
        }
        snapshot.sequence = clipboard_.SequenceNumber();
        owner = clipboard_.System().Owner();
        // Our window owns what it emptied too ('クリア'), which is no write.
        snapshot.ownWrite = clipboard_.System().OwnsContent();
    } catch (...) {
        snapshot = {};
        snapshot.read = ClipSnapshot::ReadResult::Unreadable;
        try {
            snapshot.sequence = clipboard_.SequenceNumber();  // for the log's row only
        } catch (...) {
        }
    }
    return snapshot;
}

ClipText ClipboardWatcher::ReadDropFiles() {
    ClipText list;
    const std::optional<std::vector<std::uint8_t>> copy = clipboard_.CopyClipboardData(kCfHdrop);
    DropHeader header;
    if (!copy || !ReadDropHeader(*copy, header)) return list;
    // Each name and its line break while the list is within the record
    // limit, and counted either way.
    const FileNameSink add = [&list](std::u16string_view name) {
        list.length += name.size() + kCrLf.size();
        if (list.length > kRecordLimit) return;
        list.text += name;
        list.text += kCrLf;
    };
    if (header.fWide)
        ForEachWideFileName(*copy, header.pFiles, add);
    else
        ForEachAnsiFileName(*copy, header.pFiles, text_, add);
    return list;
}
