#include <gtest/gtest.h>

#include <functional>

#include "unit/FormHarness.h"

inline void PrintTo(const FakeChain::Sent& s, std::ostream* os) {
    *os << "{to " << s.to << ", message " << s.message << ", " << s.wParam << ", " << s.lParam << "}";
}

namespace {

using Sent = FakeChain::Sent;
constexpr WindowHandle kNext = 0x2002, kThird = 0x3003, kFurther = 0x4004, kOther = 0x5005;

// The one message expected to go to the next window, or none when there is none.
std::vector<Sent> SentTo(WindowHandle to, std::uint32_t message, std::uintptr_t wParam,
                         std::intptr_t lParam) {
    if (to == 0) return {};
    return {{to, message, wParam, lParam}};
}

TEST(ViewerChain, ChangeNoticeArmsOnlyADisarmedTimerAndPassesOn) {
    const struct {
        bool armed;
        WindowHandle next;
    } cases[] = {{false, 0}, {false, kNext}, {true, 0}, {true, kNext}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.armed) + " " + std::to_string(c.next));
        FormHarness w;
        w.timer.enabled = c.armed;
        w.JoinChain(c.next);
        w.form.WMDrawClipboard();
        EXPECT_TRUE(w.timer.enabled);
        // An armed timer is left alone: its running interval is not restarted.
        EXPECT_EQ(w.timerProbe.enableCalls, c.armed ? 0 : 1);
        // The received parameters are not passed on; the next window does not change.
        EXPECT_EQ(w.chain.sent, SentTo(c.next, kWmDrawClipboard, 0, 0));
        EXPECT_EQ(w.NextViewerAtLeave(), c.next);
        EXPECT_EQ(w.clipboard.opens, 0);  // the snapshot waits for the timer
    }
}

TEST(ViewerChain, NoTimerLeftSkipsPassingOnAndIsReported) {
    FormHarness w;
    w.JoinChain(kNext);
    w.timer.exhausted = true;
    w.OtherCopiesText(u"abc");
    EXPECT_EQ(w.app.reports, std::vector<std::u16string>{u"タイマーが足りません."});
    EXPECT_TRUE(w.chain.sent.empty());
    EXPECT_FALSE(w.timer.enabled);
    w.Settle();
    EXPECT_EQ(w.snapshots, 0);
}

TEST(ViewerChain, ChainChangeRelinksAndAlwaysPassesOnTheReceivedParameters) {
    const struct {
        const char* name;
        WindowHandle next;           // before
        WindowHandle leaving, follower;  // wParam, lParam
        WindowHandle nextAfter;
    } cases[] = {
        {"the only viewer", 0, kOther, kThird, 0},
        {"the next window leaves, a third followed it", kNext, kNext, kThird, kThird},
        {"the next window leaves as the last of the chain", kNext, kNext, 0, 0},
        {"a window further down leaves", kNext, kFurther, kThird, kNext},
        {"a window further down leaves as the last", kNext, kFurther, 0, kNext},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FormHarness w;
        w.JoinChain(c.next);
        EXPECT_EQ(w.form.WMChangeCBChain(c.leaving, c.follower), 0);
        EXPECT_EQ(w.NextViewerAtLeave(), c.nextAfter);
        EXPECT_EQ(w.chain.sent, SentTo(c.nextAfter, kWmChangeCbChain, c.leaving,
                                       static_cast<std::intptr_t>(c.follower)));
    }
}

// Joining comes after the busy flag is cleared; the first notice arrives while
// the joining call runs, before the next window is known, and brings the
// first snapshot of what the clipboard held at start.
TEST(ViewerChain, CreateJoinsAndTheFirstNoticeShowsTheClipboardAtStart) {
    for (WindowHandle first : {WindowHandle{0}, kNext}) {
        SCOPED_TRACE(first);
        FormHarness w;
        w.ContentBeforeStart(TextContent(u"at start"));
        w.chain.firstViewer = first;
        w.form.BeginHistoryEdit();  // sets the busy flag that creation clears
        bool busyAtJoin = true;
        w.chainProbe.onJoin = [&] {
            busyAtJoin = !w.form.SnapshotWelcome();
            w.Notice();
        };
        w.form.FormCreate();
        EXPECT_FALSE(busyAtJoin);
        EXPECT_TRUE(w.form.SnapshotWelcome());
        EXPECT_EQ(w.chain.joins, 1);
        EXPECT_EQ(w.NextViewerAtLeave(), first);
        EXPECT_TRUE(w.chain.sent.empty());
        EXPECT_TRUE(w.clipText.text.empty());  // no snapshot of its own
        w.Settle();
        EXPECT_EQ(w.snapshots, 1);
        EXPECT_EQ(w.clipText.text, u"at start");
        EXPECT_EQ(w.rireki.text, u"at start\r\n");

        w.OtherCopiesText(u"later");
        EXPECT_EQ(w.chain.sent, SentTo(first, kWmDrawClipboard, 0, 0));
    }
}

// A misbehaving viewer sends every message it gets straight back to us while
// our send waits. (It gives up after 50 rounds, so that a fault shows as a
// failure rather than a stack overflow.)
TEST(ViewerChain, AMessageSentBackWhileItIsPassedOnIsNotPassedOnAgain) {
    const struct {
        const char* name;
        std::function<void(TFrmMain&)> receive;
        bool armsTimer;
    } cases[] = {
        {"change notice", [](TFrmMain& form) { form.WMDrawClipboard(); }, true},
        {"chain change", [](TFrmMain& form) { form.WMChangeCBChain(kThird, kFurther); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FormHarness w;
        w.JoinChain(kNext);
        int depth = 0;
        w.chain.onSend = [&](const Sent& s) {
            if (++depth > 50) return;
            if (s.message == kWmDrawClipboard)
                w.form.WMDrawClipboard();
            else
                w.form.WMChangeCBChain(static_cast<WindowHandle>(s.wParam),
                                                 static_cast<WindowHandle>(s.lParam));
        };
        c.receive(w.form);
        EXPECT_EQ(w.chain.sent.size(), 1u);
        EXPECT_EQ(w.NextViewerAtLeave(), kNext);
        EXPECT_EQ(w.timer.enabled, c.armsTimer);

        // Once the send has returned, the next message is passed on as usual.
        w.chain.onSend = nullptr;
        c.receive(w.form);
        EXPECT_EQ(w.chain.sent.size(), 2u);
    }
}

// The viewer after us leaves the chain while our notice to it waits: the link
// is mended at once, and the chain change goes on to the new next viewer once
// the send has returned, never from inside it.
TEST(ViewerChain, TheNextViewerLeavingWhileANoticeIsPassedOnIsRelinked) {
    FormHarness w;
    w.JoinChain(kNext);
    int depth = 0;
    w.chain.onSend = [&](const Sent& s) {
        EXPECT_EQ(++depth, 1);
        if (s.message == kWmDrawClipboard) w.form.WMChangeCBChain(kNext, kThird);
        --depth;
    };
    w.form.WMDrawClipboard();
    EXPECT_EQ(w.NextViewerAtLeave(), kThird);
    EXPECT_EQ(w.chain.sent, (std::vector<Sent>{{kNext, kWmDrawClipboard, 0, 0},
                                               {kThird, kWmChangeCbChain, kNext, static_cast<std::intptr_t>(kThird)}}));
}

// Real news that arrives while a notice is passed on (another program copies
// while the next viewer is slow to answer) is passed on once the send returns:
// never from inside it, never dropped, and several changes as one notice.
TEST(ViewerChain, ChangesWhileANoticeIsPassedOnFollowItOnce) {
    for (int changes : {1, 3}) {
        SCOPED_TRACE(changes);
        FormHarness w;
        w.JoinChain(kNext);
        int depth = 0, round = 0;
        w.chain.onSend = [&](const Sent&) {
            EXPECT_EQ(++depth, 1);
            if (++round == 1)
                for (int i = 0; i < changes; ++i) {
                    w.OtherCopiesText(u"copy " + std::u16string(1, static_cast<char16_t>(u'0' + i)));
                    w.form.WMDrawClipboard();  // an echo of it from a viewer further on
                }
            --depth;
        };
        w.OtherCopiesText(u"first");
        EXPECT_EQ(w.chain.sent, (std::vector<Sent>{{kNext, kWmDrawClipboard, 0, 0}, {kNext, kWmDrawClipboard, 0, 0}}));
        w.Settle();
        EXPECT_EQ(w.clipText.text, u"copy " + std::u16string(1, static_cast<char16_t>(u'0' + changes - 1)));
    }
}

TEST(ViewerChain, CloseLeavesWithTheCurrentNextWindow) {
    FormHarness w;
    w.chain.firstViewer = kNext;
    w.form.FormCreate();
    w.form.WMChangeCBChain(kNext, kThird);
    w.form.FormClose();
    EXPECT_EQ(w.chain.leaves, std::vector<WindowHandle>{kThird});

    FormHarness alone;
    alone.form.FormCreate();
    alone.form.FormClose();
    EXPECT_EQ(alone.chain.leaves, std::vector<WindowHandle>{0});
}

TEST(ViewerChain, NoticesWithinOneIntervalMakeOneSnapshotOfTheLatestContent) {
    FormHarness w;
    w.JoinChain(kNext);
    w.OtherCopiesText(u"one");
    w.OtherCopiesText(u"two");
    w.OtherCopiesText(u"three");
    EXPECT_EQ(w.timerProbe.enableCalls, 1);
    EXPECT_EQ(w.chain.sent.size(), 3u);  // every notice is passed on
    w.Settle();
    EXPECT_EQ(w.snapshots, 1);
    EXPECT_EQ(w.clipText.text, u"three");
    EXPECT_EQ(w.rireki.text, u"three\r\n");
}

}  // namespace
