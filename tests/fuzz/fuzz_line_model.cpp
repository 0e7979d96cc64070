// A memo driven by any sequence of line-model operations: appends, whole-text
// replacement and line access agree with the line model's own definitions.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fakes/Fakes.h"
#include "history/LineText.h"
#include "history/MemoLines.h"

// Decodes the input as a run of operations on one memo, whose text carries over from each to the
// next. An operation is a byte modulo 4, a length byte modulo 16 and up to that many bytes of
// text: 00 02 01 02 appends CR LF.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    FakeMemo memo;
    MemoLines lines(memo);
    size_t at = 0;
    while (at < size) {
        std::uint8_t op = data[at++] % 4;
        // Input that ends after the operation byte still runs it, with an empty piece.
        size_t length = at < size ? data[at++] % 16 : 0;
        std::u16string piece;
        for (size_t i = 0; i < length && at < size; ++i, ++at) {
            // So small an alphabet makes CR LF pairs, lone halves and NULs frequent.
            static const char16_t alphabet[] = {u'a', u'\r', u'\n', u' ', u'あ', u'\0'};
            piece.push_back(alphabet[data[at] % 6]);
        }
        switch (op) {
            case 0: {
                std::u16string before = memo.text;
                lines.Append(piece);
                // The expected piece depends only on the last two units of the old text, or all of
                // it when shorter, and on whether it was empty.
                if (memo.text != before + AppendPiece(before.size() >= 2 ? before.substr(before.size() - 2) : before,
                                                      before.empty(), piece))
                    std::abort();
                break;
            }
            case 1:
                lines.ReplaceText(piece);
                if (memo.text != NormalizeLineBreaks(piece)) std::abort();
                break;
            case 2: {
                size_t count = lines.Count();
                if (count != CountLines(memo.text)) std::abort();
                auto split = SplitLines(memo.text);
                if (split.size() != count) std::abort();
                // Joining the lines gives the text back, with a final CR LF.
                bool endsWithBreak = memo.text.size() >= 2 && memo.text.compare(memo.text.size() - 2, 2, u"\r\n") == 0;
                std::u16string joined = JoinLines(split);
                // The || binds before the ?:, so empty text and "a\r\n" must come back unchanged,
                // while "a" must come back as "a\r\n".
                if (memo.text.empty() || endsWithBreak ? joined != memo.text : joined != memo.text + u"\r\n")
                    std::abort();
                break;
            }
            default:
                lines.Clear();
                break;
        }
    }
    return 0;
}
