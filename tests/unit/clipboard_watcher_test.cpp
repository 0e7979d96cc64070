// The watcher on its own: what it tells its client, and when content counts
// as handled.
#include <gtest/gtest.h>

#include <vector>

#include "clipboard/ClipboardWatcher.h"
#include "fakes/Fakes.h"
#include "platform/SystemText.h"

namespace {

// Records each snapshot it is told of, and answers as the test says.
class RecordingClient final : public IClipboardWatcherClient {
public:
    explicit RecordingClient(const FakeClipboard& clipboard) : clipboard_(clipboard) {}
    bool welcome = true;
    bool shows = true;    // its answer: shown, or not
    bool fails = false;   // it throws instead, as a list that refuses a line does
    std::vector<ClipSnapshot> taken;
    int toldWhileOpen = 0;

    bool SnapshotWelcome() const override { return welcome; }
    bool SnapshotTaken(const ClipSnapshot& snapshot) override {
        taken.push_back(snapshot);
        toldWhileOpen += clipboard_.isOpen;
        if (fails) throw Exception(std::u16string(kListInsertMessage));
        return shows;
    }

private:
    const FakeClipboard& clipboard_;
};

struct WatcherRig {
    FakeClipboard clipboard;
    ClipboardAccess access{clipboard};
    FakeChain chain;
    FakeTimer timer;
    RecordingClient client{clipboard};
    ClipboardWatcher watcher{access, chain, timer, SystemText(), client};

    void OtherCopies(std::u16string_view text) {
        clipboard.PutTextByOther(text);
        watcher.ChangeNoticed();
    }
    // One tick, as the window layer delivers it; what it throws is the report.
    bool Tick() {
        try {
            watcher.TimerTicked();
        } catch (const Exception&) {
            return false;
        }
        return true;
    }
    const ClipSnapshot& Last() const { return client.taken.back(); }
};

TEST(ClipboardWatcher, TellsWhatOneAccessReadAndWhetherItIsNews) {
    WatcherRig r;
    r.OtherCopies(u"abc");
    ASSERT_TRUE(r.timer.enabled);
    ASSERT_TRUE(r.Tick());
    ASSERT_EQ(r.client.taken.size(), 1u);
    EXPECT_EQ(r.Last().read, ClipSnapshot::ReadResult::Done);
    EXPECT_EQ(r.Last().formats, (std::vector<std::uint32_t>{13, 16, 1, 7}));
    EXPECT_EQ(r.Last().text.text, u"abc");
    EXPECT_EQ(r.Last().text.length, 3u);
    EXPECT_EQ(r.Last().sequence, r.clipboard.sequence);
    EXPECT_TRUE(r.Last().news);
    EXPECT_TRUE(r.Last().Recordable());
    EXPECT_EQ(r.client.toldWhileOpen, 0);  // told once the clipboard is free
    EXPECT_EQ(r.clipboard.opens, 1);
    EXPECT_FALSE(r.timer.enabled);

    // The same content announced again, and the program's own write.
    r.watcher.ChangeNoticed();
    ASSERT_TRUE(r.Tick());
    EXPECT_FALSE(r.Last().news);
    r.access.WriteClipboardText(u"ours");
    r.watcher.ChangeNoticed();
    ASSERT_TRUE(r.Tick());
    EXPECT_EQ(r.Last().text.text, u"ours");
    EXPECT_FALSE(r.Last().news);
    EXPECT_FALSE(r.Last().Recordable());
}

// Content the client could not show (its view refused the text, its list a
// line) is news again at its next notice; shown content is not.
TEST(ClipboardWatcher, ContentTheClientDidNotShowStaysNews) {
    for (bool throws : {false, true}) {
        SCOPED_TRACE(throws ? "the client throws" : "the client answers not shown");
        WatcherRig r;
        r.OtherCopies(u"abc");
        r.client.shows = false;
        r.client.fails = throws;
        EXPECT_EQ(r.Tick(), !throws);
        EXPECT_TRUE(r.Last().news);
        EXPECT_FALSE(r.timer.enabled);
        r.client.shows = true;
        r.client.fails = false;
        r.watcher.ChangeNoticed();
        ASSERT_TRUE(r.Tick());
        EXPECT_TRUE(r.Last().news);
        r.watcher.ChangeNoticed();
        ASSERT_TRUE(r.Tick());
        EXPECT_FALSE(r.Last().news);
        EXPECT_EQ(r.client.taken.size(), 3u);
    }
}

TEST(ClipboardWatcher, TroubleWithTheClipboardIsToldToTheClient) {
    const struct {
        const char* name;
        bool held;  // by another program: the open is refused and reported
        ClipSnapshot::ReadResult read;
    } cases[] = {
        {"held open elsewhere", true, ClipSnapshot::ReadResult::Refused},
        {"no memory for the copy", false, ClipSnapshot::ReadResult::Unreadable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WatcherRig r;
        r.OtherCopies(u"abc");
        r.clipboard.heldByOther = c.held;
        r.clipboard.failRead = !c.held;
        EXPECT_EQ(r.Tick(), !c.held);
        ASSERT_EQ(r.client.taken.size(), 1u);
        EXPECT_EQ(r.Last().read, c.read);
        EXPECT_TRUE(r.Last().text.text.empty());
        EXPECT_FALSE(r.Last().Recordable());
        EXPECT_FALSE(r.timer.enabled);
        EXPECT_FALSE(r.clipboard.isOpen);
        EXPECT_EQ(r.access.OpenCount(), 0);

        // Once the trouble is over, the same content is read and is news.
        r.clipboard.heldByOther = r.clipboard.failRead = false;
        r.watcher.ChangeNoticed();
        ASSERT_TRUE(r.Tick());
        EXPECT_EQ(r.Last().text.text, u"abc");
        EXPECT_TRUE(r.Last().news);
    }
}

TEST(ClipboardWatcher, AnUnwelcomeTickLeavesTheTimerArmedAndTheClipboardAlone) {
    WatcherRig r;
    r.OtherCopies(u"abc");
    r.client.welcome = false;
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(r.Tick());
    EXPECT_TRUE(r.client.taken.empty());
    EXPECT_TRUE(r.timer.enabled);
    EXPECT_EQ(r.clipboard.opens + r.clipboard.failedOpens, 0);
    r.client.welcome = true;
    ASSERT_TRUE(r.Tick());
    EXPECT_EQ(r.client.taken.size(), 1u);
}

}  // namespace
