// A long run against a private Morunami.exe: this program changes the
// clipboard thousands of times at random intervals with mixed content, some
// of it hostile or marked private, holds the clipboard open now and then and
// presses history commands, while a second thread keeps asking the window to
// answer. Prints its figures; exits 0 when the run passed.
//
//   morunami_soak.exe [--changes N] [--seed S] PATH\Morunami.exe
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cwchar>
#include <cwctype>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/Driver.h"
#include "tests/e2e/DropBlock.h"
#include "ui/ControlIds.h"
#include "ui/UFrmMain.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }
double Mb(SIZE_T bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

// Both the time limit of one probe and a pass condition: a single probe that runs into it fails
// the run.
constexpr UINT kAnswerMs = 2000;
// Starts each text that is written together with a privacy marker; finding it in the view or the
// history fails the run.
constexpr wchar_t kSecretTag[] = L"SECRET-";
// Growth of the working set allowed between the two measurements.
constexpr SIZE_T kMemoryBound = 32 * 1024 * 1024;

// Every change that carries text carries a token of its own: a token found
// twice in the history is a copy of Morunami's own write.
std::wstring Token(int change) { return L"#" + std::to_wstring(change) + L"#"; }

// Asks the window to answer again and again; dismisses the program's message
// boxes (a listing refused while the clipboard was held open) and watches the
// view for secrets.
class Prober {
public:
    // The thread starts inside the initializer list and uses the other members at once, which
    // works because thread_ is declared last and so constructed last.
    explicit Prober(MorunamiProcess& app) : app_(app), thread_([this] { Run(); }) {}
    // Waits for the round in progress, which can take kAnswerMs or longer. Without the join,
    // destroying a running std::thread would end this program.
    ~Prober() {
        stop_ = true;
        thread_.join();
    }
    struct Figures {
        std::vector<double> answers;  // ms
        int unanswered = 0;
        int boxes = 0;
        int secretsInView = 0;
    };
    // Hands out a copy under the lock, as the thread may still be adding to the figures. Rounds
    // that end later are missing from the copy.
    Figures Take() {
        std::lock_guard<std::mutex> lock(mutex_);
        return figures_;
    }

private:
    void Run() {
        // A box can still be up in the next round, since its OK is only posted; remembering the
        // handles counts it once.
        std::vector<HWND> seenBoxes;
        while (!stop_) {
            auto start = Clock::now();
            DWORD_PTR result = 0;
            // The return value tells whether the window answered in time; the message's own result
            // says nothing and is ignored.
            bool answered =
                SendMessageTimeoutW(app_.Main(), WM_NULL, 0, 0, SMTO_NORMAL, kAnswerMs, &result) != 0;
            double ms = Ms(Clock::now() - start);
            bool secret = false;
            // The view is read only after an answer, so an unanswered round reports no secret.
            if (answered) {
                std::wstring view = app_.Text(kIdMemClipText);
                secret = view.find(kSecretTag) != std::wstring::npos;
            }
            HWND box = app_.FindMessageBox();
            if (box) PostMessageW(box, WM_COMMAND, IDOK, 0);
            {
                // Held only while the numbers are stored. The slow calls to the window lie outside
                // it, so Take never waits for them.
                std::lock_guard<std::mutex> lock(mutex_);
                // Timed-out probes are stored too, with about kAnswerMs each, and so show up among
                // the slowest answers.
                figures_.answers.push_back(ms);
                if (!answered) ++figures_.unanswered;
                // Counts rounds, not secrets: one that stays in view for three rounds adds 3.
                if (secret) ++figures_.secretsInView;
                if (box && std::find(seenBoxes.begin(), seenBoxes.end(), box) == seenBoxes.end()) {
                    seenBoxes.push_back(box);
                    ++figures_.boxes;
                }
            }
            Sleep(50);  // the probing pace
        }
    }
    MorunamiProcess& app_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    Figures figures_;
    std::thread thread_;
};

// The history as text, or nothing when the window does not answer.
bool ReadHistory(const MorunamiProcess& app, std::wstring& text) {
    HWND memo = app.Control(kIdMemRireki);
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(memo, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, 30000, &length)) return false;
    // WM_GETTEXT counts the terminating zero in the buffer size, so 5 characters need 6 units.
    text.assign(length + 1, L'\0');
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutW(memo, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), SMTO_NORMAL,
                             30000, &copied))
        return false;
    // The copied count leaves out the terminating zero, and it is smaller than length if the text
    // shrank between the two messages.
    text.resize(std::min<size_t>(copied, length));
    return true;
}

// tokens counts distinct tokens, twice lists each repeated token once, and secrets counts every
// occurrence of the tag.
struct HistoryCheck {
    int tokens = 0;
    std::vector<std::wstring> twice;
    int secrets = 0;
};

// Takes a token to be digits between two # signs. In "#a#12#" the first # is followed by no digit
// and is passed over, the second one opens "#12#".
HistoryCheck CheckHistory(const std::wstring& history) {
    HistoryCheck check;
    std::map<std::wstring, int> counts;
    for (size_t at = history.find(L'#'); at != std::wstring::npos; at = history.find(L'#', at + 1)) {
        size_t end = at + 1;
        while (end < history.size() && iswdigit(history[end])) ++end;
        // Skips "##", a # whose digits run into another character, and one cut off by the end of
        // the text.
        if (end == at + 1 || end >= history.size() || history[end] != L'#') continue;
        // Comparing with exactly 2 lists a token once, however many more copies follow.
        if (++counts[history.substr(at, end - at + 1)] == 2) check.twice.push_back(history.substr(at, end - at + 1));
        // Moves past the closing #, so that it cannot open the next token: "#1#2#" holds only
        // "#1#".
        at = end;
    }
    check.tokens = static_cast<int>(counts.size());
    for (size_t at = history.find(kSecretTag); at != std::wstring::npos; at = history.find(kSecretTag, at + 1))
        ++check.secrets;
    return check;
}

// The values index kKindNames, kWeights and kinds_, so a new kind needs an entry at the same place
// in both tables and a case in Change. kKinds must stay last, as it is the count.
enum Kind {
    kShortText,
    kTextWithMore,
    kBigText,
    kUnterminatedText,
    kPicture,
    kDrop,
    kHostileDrop,
    kRegistered,
    kEmpty,
    kHeldOpen,
    kSecret,
    kKinds
};
const wchar_t* const kKindNames[kKinds] = {L"short text",    L"text with more formats", L"10 MB text",
                                           L"unterminated text", L"picture", L"file drop",
                                           L"malformed drop", L"registered format only", L"empty",
                                           L"held open",     L"marked private"};
// Shares of their sum, not percentages: they add up to 96, so a short text comes up 30 times in 96
// on average.
const int kWeights[kKinds] = {30, 10, 2, 3, 10, 8, 3, 6, 8, 8, 8};

// cmdTextCls is among them, so the history may be cleared at any point of the run.
const int kCommands[] = {cmdAscSort, cmdDescSort, cmdGridChg, cmdDelLine, cmdDelSpc, cmdDupDel,
                         cmdUCase,   cmdLCase,    cmdCopy,    cmdTextCls, cmdPlanText};

struct Options {
    int changes = 2000;
    // The same seed draws the same sequence of kinds, commands and pauses; the timing of the other
    // program still varies.
    unsigned seed = static_cast<unsigned>(GetTickCount());
};

// One object plays one run. Run paces the loop and judges the outcome, Change makes one random
// clipboard change, and Measure brings the program to a comparable state before reading its
// memory. The random generator and the writer are used by the main thread alone, so only the
// Prober needs a lock.
class Soak {
public:
    Soak(const Options& options) : options_(options), random_(options.seed) {
        bigFiller_ = LinesOfText(5'000'000);  // 10 MB of UTF-16
        ownFormat_ = RegisterClipboardFormatW(L"Morunami Soak Format");
        // The first two formats work by being present and carry no data. The third holds a DWORD
        // in which 0 means no, hence its four zero bytes.
        markers_ = {{RegisterClipboardFormatW(L"ExcludeClipboardContentFromMonitorProcessing"), {}},
                    {RegisterClipboardFormatW(L"Clipboard Viewer Ignore"), {}},
                    {RegisterClipboardFormatW(L"CanIncludeInClipboardHistory"), {0, 0, 0, 0}}};
    }

    int Run() {
        // Done before the program starts, so that it does not come up with earlier content on the
        // clipboard.
        writer_.Empty();
        MorunamiProcess app;
        auto started = Clock::now();
        // Zero until measured; the verdict asks for early.now above 0, so a run that never got to
        // the first measurement cannot pass.
        MorunamiProcess::WorkingSet early{}, late{};
        int checks = 0, tokensSeen = 0;
        std::vector<std::wstring> twice;
        int secretsInHistory = 0;
        bool crashed = false, unreadable = false;
        Prober::Figures figures;
        {
            // Lives only in this block: its thread is joined before the program is closed, so no
            // probe meets a window that is going away.
            Prober prober(app);
            // A history that cannot be read fails the run but does not stop it.
            auto check = [&] {
                std::wstring history;
                if (!ReadHistory(app, history)) {
                    unreadable = true;
                    return;
                }
                ++checks;
                HistoryCheck c = CheckHistory(history);
                // The maximum, because history commands may have removed tokens since the last
                // check.
                tokensSeen = std::max(tokensSeen, c.tokens);
                // A doubled token can stay in the history over several checks, so it is added only
                // if not listed yet.
                for (auto& t : c.twice)
                    if (std::find(twice.begin(), twice.end(), t) == twice.end()) twice.push_back(t);
                // A sum over the checks: a secret that stays in the history counts again each
                // time.
                secretsInHistory += c.secrets;
            };
            for (int change = 1; change <= options_.changes; ++change) {
                // Any value but -1 is taken as the exit code of a program that has already ended.
                if (app.WaitForExit(0) != static_cast<DWORD>(-1)) {
                    crashed = true;
                    break;
                }
                Change(app, change);
                if (Chance(5)) {
                    int command = kCommands[Pick(std::size(kCommands))];
                    // Posted, not sent, so the command can still be at work when the next change
                    // arrives.
                    PostMessageW(app.Main(), WM_COMMAND, MAKEWPARAM(command, 0), 0);
                    ++pressed_;
                }
                // The check has to come before Measure, which clears the history. Measure also
                // writes token #100# again, and that copy must be gone before the next check or it
                // would count as recorded twice.
                if (change % 100 == 0) check();
                if (change == 100) early = Measure(app, change);
                Sleep(static_cast<DWORD>(Pick(121)));  // the pacing of the run: 0 to 120 ms
            }
            if (!crashed && app.WaitForExit(0) == static_cast<DWORD>(-1)) {
                check();
                // One past the last change, so this token was used by none of them.
                late = Measure(app, options_.changes + 1);
            } else {
                crashed = true;
            }
            // Has to be taken inside the block, while the prober still exists.
            figures = prober.Take();
        }
        double seconds = Ms(Clock::now() - started) / 1000.0;
        // A listing refused at the very end may still have its message box up.
        WaitFor([&] {
            // The prober no longer runs, so nothing else would dismiss the box.
            HWND box = app.FindMessageBox();
            if (box) PostMessageW(box, WM_COMMAND, IDOK, 0);
            return box == nullptr;
        });
        DWORD exitCode = crashed ? app.WaitForExit(0) : app.Close();

        std::vector<double> answers = figures.answers;
        std::sort(answers.rbegin(), answers.rend());  // slowest first
        // The answer time that about the given share of probes exceeded. With 200 answers, 0.01
        // picks index 2, the third slowest, and 0.5 picks index 100. The minimum keeps the index
        // in range, and no answers at all give 0.
        auto slowerThan = [&](double share) {
            return answers.empty() ? 0.0 : answers[std::min(answers.size() - 1, size_t(share * answers.size()))];
        };
        std::printf("soak: %d changes in %.1f s, seed %u\n", options_.changes, seconds, options_.seed);
        std::printf("  content:");
        for (int k = 0; k < kKinds; ++k) std::printf("%s %ls %d", k ? "," : "", kKindNames[k], kinds_[k]);
        std::printf("\n  history commands pressed: %d\n", pressed_);
        std::printf("  listings refused while the clipboard was held (message boxes dismissed): %d\n",
                    figures.boxes);
        std::printf("  answers to WM_NULL: %zu, median %.1f ms, 99th percentile %.1f ms, none within %u ms: %d\n",
                    answers.size(), slowerThan(0.5), slowerThan(0.01), kAnswerMs, figures.unanswered);
        std::printf("  slowest answers (ms):");
        for (size_t i = 0; i < std::min<size_t>(answers.size(), 8); ++i) std::printf(" %.0f", answers[i]);
        std::printf("\n  history checks: %d, tokens at most %d, recorded twice: %zu, secrets in the history: %d, "
                    "secrets in the view: %d\n",
                    checks, tokensSeen, twice.size(), secretsInHistory, figures.secretsInView);
        for (size_t i = 0; i < std::min<size_t>(twice.size(), 5); ++i)
            std::printf("    twice: %ls\n", twice[i].c_str());
        std::printf("  working set after 100 changes %.1f MB, at the end %.1f MB (%+.1f MB, bound %.0f MB), "
                    "peak %.1f MB\n",
                    Mb(early.now), Mb(late.now), Mb(late.now) - Mb(early.now), Mb(kMemoryBound), Mb(late.peak));
        std::printf("  exit code %ld%s\n", static_cast<long>(exitCode), crashed ? " (ended during the run)" : "");

        // Refused listings and slow but timely answers are printed without counting against the
        // run. The memory bound is added to early.now because SIZE_T is unsigned: subtracting
        // would wrap if the working set had shrunk.
        bool pass = !crashed && !unreadable && exitCode == 0 && figures.unanswered == 0 && twice.empty() &&
                    secretsInHistory == 0 && figures.secretsInView == 0 && early.now > 0 &&
                    late.now <= early.now + kMemoryBound;
        std::printf("%s\n", pass ? "PASS" : "FAIL");
        return pass ? 0 : 1;
    }

private:
    // Chance(5) holds for the picks 0 to 4 out of 0 to 99.
    bool Chance(int percent) { return Pick(100) < static_cast<size_t>(percent); }
    // Returns 0 to n - 1. n must be at least 1, since 0 - 1 would wrap to the largest size_t.
    size_t Pick(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random_); }

    // Takes the weights off the roll one by one until it turns negative. A roll of 35 leaves 5
    // after the short text's 30, then -5 after the next 10, which picks kTextWithMore.
    Kind PickKind() {
        int total = 0;
        for (int w : kWeights) total += w;
        int roll = static_cast<int>(Pick(static_cast<size_t>(total)));
        for (int k = 0; k < kKinds; ++k)
            if ((roll -= kWeights[k]) < 0) return static_cast<Kind>(k);
        // No roll gets here, as each is below the total; the function still needs a value to
        // return.
        return kShortText;
    }

    // Kinds that carry no text leave their change number unused, so gaps in the tokens are normal.
    void Change(const MorunamiProcess& app, int change) {
        Kind kind = PickKind();
        ++kinds_[kind];
        const std::wstring token = Token(change);
        switch (kind) {
            case kShortText:
                writer_.PutText(L"soak " + token + L" text " + std::to_wstring(Pick(1000)));
                break;
            case kTextWithMore:
                writer_.PutText(L"soak " + token + L" with a picture and a format of its own",
                                {ClipboardWriter::DibItem(), {ownFormat_, {1, 2, 3}}});
                break;
            case kBigText:
                // Waited for, so that each one is read and not just replaced.
                writer_.PutText(token + L"\r\n" + bigFiller_);
                // Comparing the token at the front is enough to tell this text from the earlier
                // ones. The outcome is not tested: if the wait runs out, the run simply goes on.
                WaitFor([&] { return app.Text(kIdMemClipText).compare(0, token.size(), token) == 0; }, 10000);
                break;
            case kUnterminatedText: {
                auto item = ClipboardWriter::TextItem(L"soak " + token + L" unterminated");
                // Takes off the last UTF-16 unit, two bytes, so that a reader has to stop at the
                // end of the block.
                item.bytes.resize(item.bytes.size() - 2);
                writer_.Put({item});
                break;
            }
            case kPicture:
                writer_.Put({ClipboardWriter::DibItem()});
                break;
            case kDrop:
                // Half the drops list wide paths, half ANSI ones. The token can be narrowed
                // character by character because it holds only digits and # signs.
                if (Chance(50))
                    writer_.Put({DropItem(DropBlock::Wide(
                        {u"C:\\soak\\" + std::u16string(token.begin(), token.end()) + u"\\a.txt", u"D:\\日本\\b.txt"}))});
                else
                    writer_.Put({DropItem(DropBlock::Ansi({"C:\\soak\\" + std::string(token.begin(), token.end()) + "\\b.txt"}))});
                break;
            case kHostileDrop: {
                // These blocks carry no token, so the history check does not follow them; they
                // matter for whether the program survives and keeps answering.
                const DropBlock blocks[] = {
                    DropBlock::Header(0x7FFFFFF0, true).Units(u"C:\\beyond"),  // list past the end
                    DropBlock::Header(20, true).Units(u"C:\\no terminator").PadTo16('x'),
                    DropBlock::Header(20, false).Bytes("C:\\no terminator").PadTo16('x'),
                    DropBlock{{1, 2, 3}},  // shorter than its header
                };
                writer_.Put({DropItem(blocks[Pick(std::size(blocks))])});
                break;
            }
            case kRegistered:
                writer_.Put({{ownFormat_, {static_cast<unsigned char>(Pick(256))}}});
                break;
            case kEmpty:
                writer_.Empty();
                break;
            case kHeldOpen:
                // The content stays as it was; only opening the clipboard is blocked for other
                // programs, for 0 to 300 ms.
                writer_.Hold();
                Sleep(static_cast<DWORD>(Pick(301)));  // the misbehaviour itself
                writer_.Release();
                break;
            case kSecret: {
                const auto& marker = markers_[Pick(markers_.size())];
                // The tag makes the text recognizable in the view and the history, where any one
                // of the markers should have kept it out.
                writer_.PutText(kSecretTag + token, {{marker.first, marker.second}});
                break;
            }
            case kKinds:
                break;
        }
    }

    // Working set once the clipboard holds a short text again and the history
    // was cleared: what is left is what the run has cost.
    MorunamiProcess::WorkingSet Measure(MorunamiProcess& app, int change) {
        std::wstring text = L"measure " + Token(change);
        writer_.PutText(text);
        // The text must be in view before the clearing, so that the big content of an earlier
        // change has been replaced when memory is read.
        WaitFor([&] { return app.Text(kIdMemClipText) == text; }, 30000);
        app.Command(cmdTextCls);
        app.Sync();
        return app.Memory();
    }

    Options options_;
    std::mt19937 random_;
    ClipboardWriter writer_;
    std::wstring bigFiller_;
    UINT ownFormat_ = 0;
    std::vector<std::pair<UINT, std::vector<unsigned char>>> markers_;
    // Counted when a kind is drawn, indexed by Kind.
    int kinds_[kKinds] = {};
    int pressed_ = 0;
};

}  // namespace

int main() {
    int argc = 0;
    // The wide command line keeps a path with characters outside the ANSI code page intact.
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    Options options;
    // Stops before the last argument, which is the path, and so keeps argv[++i] in range.
    for (int i = 1; i + 1 < argc; ++i) {
        if (wcscmp(argv[i], L"--changes") == 0) options.changes = _wtoi(argv[++i]);
        else if (wcscmp(argv[i], L"--seed") == 0) options.seed = static_cast<unsigned>(_wtoi(argv[++i]));
    }
    // The first memory measurement falls on change 100, so a shorter run would have nothing to
    // compare with. A count that is no number becomes 0 and is refused as well.
    if (argc < 2 || options.changes < 100) {
        std::fprintf(stderr, "usage: morunami_soak [--changes N (100 or more)] [--seed S] PATH\\Morunami.exe\n");
        return 2;
    }
    g_morunamiExe = argv[argc - 1];
    LocalFree(argv);
    return Soak(options).Run();
}
