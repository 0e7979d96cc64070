// The clipboard listener notice next to the viewer chain's: it fills in for a
// chain cut off ahead of us, and never makes the same content recorded twice.
#include <gtest/gtest.h>

#include "unit/FormHarness.h"

namespace {

void ListenerNotice(FormHarness& w) {
    RunGuarded(w.app, [&] { w.form.WMClipboardUpdate(); });
}

TEST(ClipboardListener, AChangeTheChainReportedBringsNoSecondSnapshot) {
    FormHarness w;
    w.OtherCopiesText(u"abc");
    ListenerNotice(w);  // the same change, through the listener
    w.Settle();
    EXPECT_EQ(w.snapshots, 1);
    EXPECT_EQ(w.rireki.text, u"abc\r\n");
    ListenerNotice(w);  // and once more after the snapshot
    EXPECT_FALSE(w.timer.enabled);
}

TEST(ClipboardListener, AChangeTheChainMissedIsRecordedOnce) {
    FormHarness w;
    w.clipboard.PutTextByOther(u"no chain notice");
    ListenerNotice(w);
    ASSERT_TRUE(w.timer.enabled);
    w.Settle();
    EXPECT_EQ(w.clipText.text, u"no chain notice");
    EXPECT_EQ(w.rireki.text, u"no chain notice\r\n");
}

TEST(ClipboardListener, OwnWritesBringNoSnapshot) {
    FormHarness w;
    w.lateNotices = true;  // the chain's notice of our copy comes later
    w.rireki.text = u"history\r\n";
    RunGuarded(w.app, [&] { w.form.actCopyExecute(); });
    ListenerNotice(w);
    EXPECT_FALSE(w.timer.enabled);
}

TEST(ClipboardListener, ALateChainNoticeAfterTheListenersSnapshotRecordsNothingMore) {
    for (bool conversion : {false, true}) {
        SCOPED_TRACE(conversion ? "conversion on" : "conversion off");
        FormHarness w;
        w.form.actPlanText.SetChecked(conversion);
        w.lateNotices = true;
        // Formatted, so that conversion writes it back.
        w.OtherCopies({{kHtmlFormat, {'<'}}, {13, FakeClipboard::TextBytes(u"once")}});  // its chain notice waits
        ListenerNotice(w);           // the listener is first
        w.Tick();
        EXPECT_EQ(w.rireki.text, u"once\r\n");
        w.Settle();  // now the chain's notices arrive
        EXPECT_EQ(w.rireki.text, u"once\r\n");
        EXPECT_EQ(w.clipboard.Text(), u"once");
    }
}

}  // namespace
