// Content that its writer marked as not for clipboard monitors.
#include <gtest/gtest.h>

#include "unit/FormHarness.h"

namespace {

struct MarkerCase {
    const char* name;
    std::u16string marker;
    std::vector<std::uint8_t> data;
    bool isPrivate;
};

TEST(PrivateContent, MarkedTextIsListedButNeverShownRecordedOrWrittenBack) {
    const MarkerCase cases[] = {
        {"excluded from monitors", u"ExcludeClipboardContentFromMonitorProcessing", {}, true},
        {"viewer ignore", u"Clipboard Viewer Ignore", {}, true},
        {"not for clipboard history", u"CanIncludeInClipboardHistory", {0, 0, 0, 0}, true},
        {"allowed in clipboard history", u"CanIncludeInClipboardHistory", {1, 0, 0, 0}, false},
        // A marker that does not say "allowed" keeps the content private.
        {"history value too short", u"CanIncludeInClipboardHistory", {1, 0}, true},
        {"history value empty", u"CanIncludeInClipboardHistory", {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FormHarness w;
        w.form.actPlanText.SetChecked(true);
        const std::uint32_t marker = w.clipboard.RegisterFormat(c.marker);
        auto content = TextContent(u"s3cret");
        content.push_back({marker, c.data});
        w.OtherCopies(content);
        w.Settle();

        // The names are listed either way, the marker's own among them.
        ASSERT_EQ(w.formats.items.size(), content.size());
        EXPECT_EQ(w.formats.items.back(), c.marker);
        if (c.isPrivate) {
            EXPECT_EQ(w.clipText.text, u"");
            EXPECT_EQ(w.rireki.text, u"");
            EXPECT_EQ(FormatsOf(w.clipboard.entries), FormatsOf(content)) << "written back";
        } else {
            EXPECT_EQ(w.clipText.text, u"s3cret");
            EXPECT_EQ(w.rireki.text, u"s3cret\r\n");
            EXPECT_EQ(FormatsOf(w.clipboard.entries), std::vector<std::uint32_t>{13});
        }
        EXPECT_EQ(w.clipboard.opens, w.clipboard.closes);
    }
}

TEST(PrivateContent, MarkedFileDropIsNotShown) {
    FormHarness w;
    const std::uint32_t marker = w.clipboard.RegisterFormat(u"Clipboard Viewer Ignore");
    w.OtherCopies({{15, DropBlock::Wide({u"C:\\secret.txt"}).bytes}, {marker, {}}});
    w.Settle();
    EXPECT_EQ(w.formats.items, (std::vector<std::u16string>{u"CF_HDROP", u"Clipboard Viewer Ignore"}));
    EXPECT_EQ(w.clipText.text, u"");
    EXPECT_EQ(w.rireki.text, u"");
}

TEST(PrivateContent, UnreadableHistoryMarkerKeepsTheContentPrivate) {
    FormHarness w;
    const std::uint32_t marker = w.clipboard.RegisterFormat(u"CanIncludeInClipboardHistory");
    auto content = TextContent(u"s3cret");
    content.push_back({marker, {0, 0, 0, 0}});
    w.OtherCopies(content);
    w.clipboard.failRead = true;
    w.form.actPlanText.SetChecked(true);
    w.Settle();
    EXPECT_EQ(w.formats.items.size(), content.size());
    EXPECT_EQ(w.clipText.text, u"");
    EXPECT_EQ(w.rireki.text, u"");
    EXPECT_EQ(FormatsOf(w.clipboard.entries), FormatsOf(content)) << "written back";
}

}  // namespace
