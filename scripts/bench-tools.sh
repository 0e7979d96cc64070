#!/usr/bin/env bash
# Times the history operations' cores against the command-line tools a user
# would reach for, on the same generated history in the same run.
#
#   scripts/bench-tools.sh [--gbench | --find]     (REPS=n sets the repetitions, default 7)
#   --find: the find table alone
#   OPS="dedup-all reverse ..." runs only those rows of the tables
#
# The tools read the history as a UTF-8 file (LF breaks) and write their result
# to a file; our cores get the same text as UTF-16 with CR LF already in memory,
# so reading the file is not part of our time. Ratio = ours / tool (below 1:
# we are faster). Peak memory is the text plus everything the operation holds
# at its peak, as a multiple of the text's size in UTF-16: "heap" counts the
# bytes allocated, "rss" is the kernel's peak resident set during the first run.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
setup

BUILD=$build/bench
REPS=${REPS:-7}
configure bench -DMORUNAMI_SANITIZE=OFF -DCMAKE_BUILD_TYPE=Release
cmake --build "$BUILD" -j"$jobs" --target morunami_history_tool morunami_bench >/dev/null

TOOL=$BUILD/bench/morunami_history_tool
DATA=$BUILD/data
mkdir -p "$DATA"
HIST=$DATA/history.txt
OUT=$DATA/tool-output.txt
"$TOOL" generate "$HIST"

now_ns() { date +%s%N; }
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# Median wall time in ms of a shell command (its output goes to $OUT).
time_tool() {
    local cmd=$1 reps=$2 i t0 t1
    for ((i = 0; i < reps; i++)); do
        t0=$(now_ns)
        bash -c "$cmd" >"$OUT"
        t1=$(now_ns)
        echo "$(((t1 - t0) / 1000))"
    done | median | awk '{ printf "%.1f", $1 / 1000 }'
}

TRIM_AWK='{ sub(/^[ \t]+/, ""); sub(/[ \t]+$/, ""); print }'
# Fields split at commas and blank runs, as our transpose does (quotes aside).
TRANSPOSE_AWK='-F[ \t]*,[ \t]*|[ \t]+'
TRANSPOSE_PROG='{ sub(/^[ \t]+/, ""); n = split($0, f); for (i = 1; i <= n; i++) c[NR, i] = f[i]; if (n > m) m = n }
END { for (j = 1; j <= m; j++) { for (i = 1; i <= NR; i++) printf "%s%s", (i > 1 ? "\t" : ""), c[i, j]; printf "\n" } }'

# The widths and kana: perl's tr over the ranges the mapping covers but the
# katakana (tr cannot join a sound mark), reading and writing UTF-8.
TO_HALF_PERL='tr/\x{FF01}-\x{FF5E}\x{3000}/\x{21}-\x{7E} /'
TO_FULL_PERL='tr/\x{21}-\x{7E} /\x{FF01}-\x{FF5E}\x{3000}/'
TO_KATAKANA_PERL='tr/\x{3041}-\x{3096}\x{309D}\x{309E}/\x{30A1}-\x{30F6}\x{30FD}\x{30FE}/'
TO_HIRAGANA_PERL='tr/\x{30A1}-\x{30F6}\x{30FD}\x{30FE}/\x{3041}-\x{3096}\x{309D}\x{309E}/'
INVISIBLE_PERL='s/[\x{200B}-\x{200D}\x{2060}\x{FEFF}\x{AD}]//g'

ops=(sort-asc sort-desc delete-empty trim dedup upper lower transpose
     dedup-all join-comma sort-case sort-natural reverse to-half to-full to-katakana to-hiragana invisible)
[[ -z ${OPS:-} ]] || read -r -a ops <<<"$OPS"
declare -A tool_cmd=(
    [sort-asc]="LC_ALL=C sort '$HIST'"
    [sort-desc]="LC_ALL=C sort -r '$HIST'"
    [delete-empty]="LC_ALL=C grep -v '^\$' '$HIST'"
    [trim]="LC_ALL=C awk '$TRIM_AWK' '$HIST'"
    [dedup]="LC_ALL=C uniq '$HIST'"
    [upper]="LC_ALL=C tr a-z A-Z < '$HIST'"
    [lower]="LC_ALL=C tr A-Z a-z < '$HIST'"
    [transpose]="LC_ALL=C awk '$TRANSPOSE_AWK' '$TRANSPOSE_PROG' '$HIST'"
    [dedup-all]="LC_ALL=C awk '!seen[\$0]++' '$HIST'"
    [join-comma]="LC_ALL=C paste -sd, '$HIST'"
    [sort-case]="LC_ALL=C sort -f '$HIST'"
    [sort-natural]="LC_ALL=C sort -V '$HIST'"
    [reverse]="LC_ALL=C tac '$HIST'"
    [to-half]="LC_ALL=C perl -CSD -pe '$TO_HALF_PERL' '$HIST'"
    [to-full]="LC_ALL=C perl -CSD -pe '$TO_FULL_PERL' '$HIST'"
    [to-katakana]="LC_ALL=C perl -CSD -pe '$TO_KATAKANA_PERL' '$HIST'"
    [to-hiragana]="LC_ALL=C perl -CSD -pe '$TO_HIRAGANA_PERL' '$HIST'"
    [invisible]="LC_ALL=C perl -CSD -pe '$INVISIBLE_PERL' '$HIST'"
)
declare -A tool_reps=([transpose]=1)  # awk takes minutes

field() { sed -n "s/.* $1=\([0-9.-]*\).*/\1/p" <<<"$2"; }

# This machine may charge a lot for each fresh 4 KiB page (a virtual machine's
# page faults): an operation that returns a new text pays it for its result,
# while the tools stream through small buffers. So the table is run twice: with
# the default pages, and with glibc's transparent huge pages for both sides.
# ours_ms is the form the main window uses (in place on the memo's fresh text
# where there is one); copying_ms the form that leaves its input alone; fresh_ms
# the floor of any copying form: one copy of the text into fresh memory.
# heap_x / rss_x: peak memory of ours_ms's form as a multiple of the text.
table() {
    printf '%-13s %8s %10s %9s %6s %8s %6s %6s  %s\n' \
        operation ours_ms copying_ms tool_ms ratio fresh_ms heap_x rss_x tool
    local op ours ours_ms tool_ms
    for op in "${ops[@]}"; do
        ours=$("$TOOL" run "$op" "$HIST" "$REPS")
        ours_ms=$(field median_ms "$ours")
        tool_ms=$(time_tool "${tool_cmd[$op]}" "${tool_reps[$op]:-$REPS}")
        printf '%-13s %8s %10s %9s %6s %8s %6s %6s  %s\n' "$op" "$ours_ms" "$(field copying_ms "$ours")" \
            "$tool_ms" "$(awk -v a="$ours_ms" -v b="$tool_ms" 'BEGIN { printf "%.3f", a / b }')" \
            "$(field copy_ms "$ours")" "$(field heap_peak_x "$ours")" "$(field rss_peak_x "$ours")" \
            "${tool_cmd[$op]%%\'*}"
    done
}

if [[ ${1:-} != --find ]]; then
    echo "== default 4 KiB pages (median of $REPS; awk transpose: 1 run)"
    table
    echo "== transparent huge pages for both sides (GLIBC_TUNABLES=glibc.malloc.hugetlb=1)"
    GLIBC_TUNABLES=glibc.malloc.hugetlb=1 table
    if command -v datamash >/dev/null; then
        printf '%-13s %10s %10s\n' transpose "(above)" "$(time_tool "datamash -W transpose --no-strict < '$HIST'" 3)"
    else
        echo "datamash: not installed, skipped"
    fi
fi

# Find: the search core from the start of the history downwards, for a text
# that is nowhere (the whole history read) and for one whose first match lies
# in its last 1%, against grep counting the lines that hold it (grep reads the
# whole file either way). grep -i folds ASCII only; ours also Latin-1, Greek,
# Cyrillic and the full-width letters.
END_NEEDLE=$("$TOOL" needle "$HIST")
echo "== find (median of $REPS); near the end: \"$END_NEEDLE\""
printf '%-13s %8s %9s %6s  %s\n' search ours_ms tool_ms ratio tool
for row in "miss 1 Zebra crossing" "miss-i 0 Zebra crossing" "end 1 $END_NEEDLE" "end-i 0 $END_NEEDLE"; do
    read -r name matchcase NEEDLE <<<"$row"
    export NEEDLE
    ours=$("$TOOL" search "$HIST" "$REPS" "$matchcase" "$NEEDLE")
    case $name in (end*) [[ $ours != *found_at=none* ]] || { echo "find: no match for $NEEDLE" >&2; exit 1; } ;;
                  (*) [[ $ours == *found_at=none* ]] || { echo "find: $NEEDLE is in the history" >&2; exit 1; } ;; esac
    flags=-F
    [[ $matchcase == 1 ]] || flags="-F -i"
    cmd="LC_ALL=C grep $flags -c -e \"\$NEEDLE\" '$HIST' || true"
    ours_ms=$(field median_ms "$ours")
    tool_ms=$(time_tool "$cmd" "$REPS")
    printf '%-13s %8s %9s %6s  %s\n' "$name" "$ours_ms" "$tool_ms" \
        "$(awk -v a="$ours_ms" -v b="$tool_ms" 'BEGIN { printf "%.3f", a / b }')" "LC_ALL=C grep $flags -c"
done
rm -f "$OUT"

if [[ ${1:-} == --gbench ]]; then
    "$BUILD/bench/morunami_bench" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
fi
