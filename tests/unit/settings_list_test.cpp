/*
 * Checks TIniDataList, a list of text lines that is looked up and edited by key, with tables of
 * inputs and results and then with random edits. A test fills a list through Assign or SetText,
 * reads or changes it with Values or SetValues, and compares the outcome. This fixes the rules
 * that the last line with a key wins, that letter case does not count and that other lines keep
 * their places. The random test checks each step against a simple model, because the list finds
 * keys through an index that edits must keep in step.
 */
#include <gtest/gtest.h>

#include <random>

#include "platform/SystemText.h"
#include "platform/Text.h"
#include "settings/UIniData.h"

namespace {

using Lines = std::vector<std::u16string>;


struct KeyCase {
    Lines lines;
    std::u16string name;
    std::u16string value;  // what Values gives
};

// The key is everything before the first "=", blanks included, so "a=b" finds nothing in a=b=c.
// The value is everything after it, untrimmed. A missing key, an empty value and a line without
// "=" give the same empty string.
TEST(IniDataList, FindsKeysByTheirUpperCaseUntrimmed) {
    const KeyCase cases[] = {
        {{u"formtop=100"}, u"FormTop", u"100"},
        {{u"FormTop=10", u"FormTop=20"}, u"formTOP", u"20"},
        {{u"FormTop =100"}, u"FormTop", u""},
        {{u"FormTop =100"}, u"FormTop ", u"100"},
        {{u" FormTop=1"}, u"FormTop", u""},
        {{u"FormTop= 100 "}, u"FormTop", u" 100 "},
        {{u"a=b=c"}, u"a", u"b=c"},
        {{u"a=b=c"}, u"a=b", u""},
        {{u"=v"}, u"", u"v"},
        {{u"key="}, u"key", u""},
        {{u"[Main]", u"", u"comment"}, u"[Main]", u""},
        {{u"ä=1"}, u"Ä", u"1"},
        {{u"x=1", u"y=2", u"x=3", u"y=4"}, u"X", u"3"},
        {{}, u"FormTop", u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.name));
        TIniDataList list(SystemText());
        list.Assign(c.lines);
        EXPECT_EQ(list.Values(c.name), c.value);
    }
}

struct WriteCase {
    Lines before;
    std::u16string name, value;
    Lines after;
};

// The line changed is the one Values would read. Setting a=b to c appends a=b=c, which from then
// on is found as key a with the value b=c.
TEST(IniDataList, WritesReplaceTheFoundLineAppendOrRemove) {
    const WriteCase cases[] = {
        // In place, in the caller's letter case.
        {{u"a=1", u"formtop=100", u"b=2"}, u"FormTop", u"5", {u"a=1", u"FormTop=5", u"b=2"}},
        // Only the last duplicate changes.
        {{u"FormTop=10", u"FormTop=20"}, u"FormTop", u"30", {u"FormTop=10", u"FormTop=30"}},
        // A blank before "=" makes another key: appended.
        {{u"FormTop =100"}, u"FormTop", u"7", {u"FormTop =100", u"FormTop=7"}},
        {{u"[Main]", u"", u"comment"}, u"k", u"v", {u"[Main]", u"", u"comment", u"k=v"}},
        // An empty value removes the found line only.
        {{u"a=1", u"FormTop=10", u"b=2", u"FormTop=20"}, u"formtop", u"",
         {u"a=1", u"FormTop=10", u"b=2"}},
        {{u"a=1"}, u"missing", u"", {u"a=1"}},
        // A name holding "=" is never found; its line is found by its real key.
        {{u"a=1"}, u"a=b", u"c", {u"a=1", u"a=b=c"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.name) + "=" + Utf16ToUtf8(c.value));
        TIniDataList list(SystemText());
        list.Assign(c.before);
        list.SetValues(c.name, c.value);
        EXPECT_EQ(list.Lines(), c.after);
        EXPECT_EQ(list.Count(), c.after.size());
    }
}

TEST(IniDataList, AfterRemovingTheLastDuplicateTheOneBeforeIsFound) {
    TIniDataList list(SystemText());
    list.Assign({u"k=1", u"x", u"K=2", u"k=3"});
    // Removes k=3, so the lookup has to fall back to K=2, and after the next removal to k=1.
    list.SetValues(u"k", u"");
    EXPECT_EQ(list.Values(u"k"), u"2");
    list.SetValues(u"k", u"");
    EXPECT_EQ(list.Values(u"k"), u"1");
    // k=1 is the only line left with this key, so it is replaced in its place before x.
    list.SetValues(u"k", u"9");
    EXPECT_EQ(list.Lines(), (Lines{u"k=9", u"x"}));
    // Once no line has the key, a new value goes to the end, behind x.
    list.SetValues(u"k", u"");
    list.SetValues(u"k", u"4");
    EXPECT_EQ(list.Lines(), (Lines{u"x", u"k=4"}));
}

TEST(IniDataList, TextSplitsAtEveryKindOfLineEnd) {
    // CR LF is one line end, while a lone CR or LF is one each, so \n\r and \r\r\n make two. A
    // line end closing the text starts no further line. The lengths 10 and 5 keep the null
    // character inside the strings, where a plain literal would stop.
    const struct {
        std::u16string text;
        Lines lines;
    } cases[] = {
        {u"", {}},
        {u"\r\n", {u""}},
        {u"a", {u"a"}},
        {u"a\r\nb\r\n", {u"a", u"b"}},
        {u"a\nb\n", {u"a", u"b"}},
        {u"a\rb\r", {u"a", u"b"}},
        {u"a\n\rb", {u"a", u"", u"b"}},
        {u"a\r\r\nb", {u"a", u"", u"b"}},
        {u"\n\n", {u"", u""}},
        {std::u16string(u"a=1\0x\r\nb=2", 10), {std::u16string(u"a=1\0x", 5), u"b=2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.text));
        TIniDataList list(SystemText());
        list.SetText(c.text);
        EXPECT_EQ(list.Lines(), c.lines);
        // GetText ends each line with CR LF whatever the text had, so "a" comes back as "a\r\n".
        std::u16string written;
        for (const auto& line : c.lines) written += line + u"\r\n";
        EXPECT_EQ(list.GetText(), written);
    }
}

// Random writes and removals against a plain list searched from its end: the
// index must agree after every step, also across its compactions.
TEST(IniDataList, IndexAgreesWithALinearSearchThroughRandomWrites) {
    // Chosen to collide and to miss: the letter-case variants share a key, the trailing blank
    // makes another, the empty name is a real key, and a=b is never found but adds lines that
    // belong to a.
    const std::u16string names[] = {u"FormTop", u"formtop", u"FORMTOP ", u"a", u"A", u"b",
                                    u"",        u"a=b",     u"ß",        u"x"};
    // Two of the six values are empty, so about a third of the steps ask for a removal.
    const std::u16string values[] = {u"", u"", u"1", u"22", u"=", u" v "};
    auto upper = [](std::u16string s) {
        SystemText().UpperInPlace(s);
        return s;
    };
    // The lookup rule in its plainest form: walk from the end, compare the text before the first
    // "=" in upper case, and return the line's position or -1.
    auto modelFind = [&](const Lines& lines, const std::u16string& name) -> ptrdiff_t {
        for (size_t i = lines.size(); i-- > 0;) {
            size_t eq = lines[i].find(u'=');
            if (eq != std::u16string::npos && upper(lines[i].substr(0, eq)) == upper(name))
                return static_cast<ptrdiff_t>(i);
        }
        return -1;
    };

    // The fixed seed gives the same sequence in every run, so a failing step can be reproduced.
    std::mt19937 random(1234);
    Lines model;
    for (int i = 0; i < 300; ++i)
        model.push_back(i % 7 == 0 ? u"comment" : names[random() % 10] + u"=" + IntToStr(i));
    TIniDataList list(SystemText());
    list.Assign(model);

    for (int step = 0; step < 3000; ++step) {
        const auto& name = names[random() % 10];
        const auto& value = values[random() % 6];
        ptrdiff_t found = modelFind(model, name);
        if (value.empty()) {
            // Erasing moves the later lines up by one, which the list's index has to allow for.
            if (found >= 0) model.erase(model.begin() + found);
        } else if (found >= 0) {
            model[found] = name + u"=" + value;
        } else {
            model.push_back(name + u"=" + value);
        }
        list.SetValues(name, value);
        // Checks every name, not only the one written, because an edit may disturb where another
        // key is found.
        for (const auto& n : names) {
            ptrdiff_t i = modelFind(model, n);
            std::u16string expected = i < 0 ? u"" : model[i].substr(model[i].find(u'=') + 1);
            ASSERT_EQ(list.Values(n), expected) << "step " << step << " name " << Utf16ToUtf8(n);
        }
    }
    // Values cannot show comment lines or duplicates hidden by a later line, so the complete lists
    // are compared as well.
    EXPECT_EQ(list.Lines(), model);
}

}  // namespace
