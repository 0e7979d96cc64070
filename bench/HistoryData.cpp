/*
 * Builds repeatable clipboard-like text for benchmarks and picks a search string that first occurs
 * near its end. GenerateHistory passes a single Random through Line and the helpers below it, each
 * appending to the caller's string. Because they share that one state, adding, removing or
 * reordering a draw changes all the text after it for the same seed. NeedleNearEnd takes text in
 * the form GenerateHistory returns, with CR LF after every line.
 */
#include "HistoryData.h"

#include <algorithm>
#include <string_view>

#include "history/TextSearch.h"

namespace {

// splitmix64: the same sequence on every platform and library.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t Next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Gives 0 to n - 1; n must not be 0, as the remainder would divide by zero.
    std::size_t Below(std::size_t n) { return static_cast<std::size_t>(Next() % n); }
    template <std::size_t N>
    std::u16string_view Pick(const std::u16string_view (&list)[N]) {
        return list[Below(N)];
    }

private:
    std::uint64_t state_;
};

constexpr std::u16string_view kEnglish[] = {
    u"the",    u"quick",   u"brown",  u"fox",    u"meeting", u"report", u"invoice", u"deadline",
    u"server", u"release", u"update", u"please", u"check",   u"copy",   u"paste",   u"table",
    u"Monday", u"Tokyo",   u"Osaka",  u"budget", u"draft",   u"final",  u"review",  u"notes",
    u"API",    u"error",   u"login",  u"TODO",   u"and",     u"for",    u"with",    u"from"};

constexpr std::u16string_view kJapanese[] = {
    u"会議",     u"資料",     u"確認",   u"お願い", u"します",   u"東京",   u"大阪",     u"明日",
    u"今日",     u"報告書",   u"見積",   u"請求書", u"ファイル", u"フォルダ", u"デスクトップ",
    u"ありがとう", u"ございます", u"です", u"ます",   u"について", u"の",     u"を",       u"に",
    u"は",       u"が",       u"株式会社", u"営業部", u"開発",   u"テスト",  u"ｶﾀｶﾅ",    u"全角ＡＢＣ"};

// Writes 0 to 99999 without leading zeros. The digits come out lowest first and are pushed in
// reverse; the do loop makes sure that 0 still yields one digit.
void Number(Random& r, std::u16string& out) {
    std::uint64_t n = r.Next() % 100000;
    char16_t digits[8];
    int k = 0;
    do {
        digits[k++] = static_cast<char16_t>(u'0' + n % 10);
        n /= 10;
    } while (n != 0);
    while (k > 0) out.push_back(digits[--k]);
}

// Both bounds are included, and maxWords must not be below minWords, or the unsigned difference
// wraps.
void EnglishSentence(Random& r, std::u16string& out, std::size_t minWords, std::size_t maxWords) {
    std::size_t words = minWords + r.Below(maxWords - minWords + 1);
    for (std::size_t i = 0; i < words; ++i) {
        if (i != 0) out.push_back(u' ');
        out += r.Pick(kEnglish);
    }
}

void JapaneseSentence(Random& r, std::u16string& out) {
    std::size_t words = 3 + r.Below(7);
    for (std::size_t i = 0; i < words; ++i) {
        out += r.Pick(kJapanese);
        if (r.Below(6) == 0) out += u"、";
        if (r.Below(12) == 0) out += u"\u3000";
    }
    out += u"。";
}

// Joins 3 to 7 fields, with a blank after about one comma in five. Quoted fields hold commas or
// doubled quotes, such as "say ""fox""", so a comma or quote is not always a field boundary.
void CsvRow(Random& r, std::u16string& out) {
    std::size_t fields = 3 + r.Below(5);
    for (std::size_t i = 0; i < fields; ++i) {
        if (i != 0) out += r.Below(5) == 0 ? u", " : u",";
        switch (r.Below(6)) {
            case 0: Number(r, out); break;
            case 1: out += r.Pick(kJapanese); break;
            case 2: out += u"\"" ; out += r.Pick(kEnglish); out += u", "; out += r.Pick(kEnglish); out += u"\""; break;
            case 3: out += u"\"say \"\"" ; out += r.Pick(kEnglish); out += u"\"\"\""; break;
            // One time in three the field stays empty; otherwise it becomes a plain word.
            case 4: if (r.Below(3) == 0) break; [[fallthrough]];
            default: out += r.Pick(kEnglish); break;
        }
    }
}

// Appends one line without its break. The limits are cumulative percentages: 4 empty, 4 padded, 10
// web addresses, 10 file paths, 27 CSV, 25 Japanese and the remaining 20 English.
void Line(Random& r, std::u16string& out) {
    std::size_t kind = r.Below(100);
    if (kind < 4) return;  // empty
    if (kind < 8) {        // blank-padded
        out += r.Below(2) ? u"  " : u"\t";
        EnglishSentence(r, out, 1, 4);
        out += r.Below(2) ? u" \t" : u"   ";
    } else if (kind < 18) {
        out += u"https://www.example.com/";
        out += r.Pick(kEnglish);
        out += u"/";
        Number(r, out);
        out += u"?q=";
        out += r.Pick(kEnglish);
    } else if (kind < 28) {
        out += u"C:\\Users\\user\\Documents\\";
        out += r.Pick(kJapanese);
        Number(r, out);
        out += u".txt";
    } else if (kind < 55) {
        CsvRow(r, out);
    } else if (kind < 80) {
        JapaneseSentence(r, out);
    } else {
        EnglishSentence(r, out, 3, 10);
    }
}

}  // namespace

std::u16string GenerateHistory(std::size_t lines, std::uint64_t seed) {
    Random r(seed);
    std::u16string out;
    out.reserve(lines * 32);
    std::u16string line;
    for (std::size_t i = 0; i < lines;) {
        line.clear();
        Line(r, line);
        // Clipboard histories repeat themselves: about one line in twelve
        // starts a run of copies.
        std::size_t copies = r.Below(12) == 0 ? 2 + r.Below(3) : 1;
        // Testing i here too cuts a run of copies short at the end, so the result has exactly the
        // requested number of lines.
        for (std::size_t c = 0; c < copies && i < lines; ++c, ++i) {
            out += line;
            out += u"\r\n";
        }
    }
    return out;
}

// Returns up to 16 units from the start of a line whose first match lies in the last hundredth of
// the text, so a search from the top has to cover nearly all of it. Gives an empty string if no
// line qualifies, which includes texts under 100 units, where tail equals the size and the loop
// never runs.
std::u16string NeedleNearEnd(const std::u16string& text) {
    const std::size_t tail = text.size() - text.size() / 100;
    auto firstMatch = [&](std::u16string_view what, bool matchCase) {
        return FindInText(text, what, 0, 0, {matchCase, true}).value_or(text.size());
    };
    // Lines from the last one backwards (each ends with CR LF).
    for (std::size_t end = text.size(); end > tail && end >= 2;) {
        // Starting at end - 3 skips the line's own break at end - 2. In "ab\r\ncd\r\n" end is 8,
        // the search finds the break at 2, and the line is the two units from 4.
        const std::size_t brk = end >= 3 ? text.rfind(u"\r\n", end - 3) : std::u16string::npos;
        const std::size_t start = brk == std::u16string::npos ? 0 : brk + 2;
        const std::u16string_view line(text.data() + start, end - 2 - start);
        std::size_t n = std::min<std::size_t>(line.size(), 16);
        // Drops a high surrogate left at the cut, so the needle does not end in half a pair.
        if (n > 0 && (line[n - 1] & 0xFC00) == 0xD800) --n;
        const std::u16string_view what = line.substr(0, n);
        // The cheap tests on length and blank ends come first, because each firstMatch may scan
        // the whole text. Both case modes must pass, since ignoring case can find an earlier
        // match.
        if (n >= 8 && what.front() > u' ' && what.back() > u' ' && firstMatch(what, true) >= tail &&
            firstMatch(what, false) >= tail)
            return std::u16string(what);
        end = start;
    }
    return {};
}
