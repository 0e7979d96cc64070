#!/usr/bin/env bash
# The binfmt_misc handler of scripts/wine32-emulated.sh is held only while a
# run needs it: an interrupted set-up takes it away, of two overlapping runs
# the first to end leaves it to the other, and a run killed outright is
# cleaned up after by the next. Root only (skipped otherwise, exit 77).
# Usage: binfmt_test.sh BUILD_DIR (with the i386 Wine unpacked: wine32-run
# BUILD_DIR --prepare).
set -u
build=$(cd "$1" && pwd)
scripts=$(cd "$(dirname "$0")/../../scripts" && pwd)
entry=/proc/sys/fs/binfmt_misc/morunami-i386
holders=${MORUNAMI_I386_STATE:-/run/morunami-i386}/holders
probe=$build/i386/probe-i386
if [ "$(id -u)" -ne 0 ]; then
  echo "skipped: registering a binfmt_misc handler needs root"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
wait_for() {
  # wait_for SECONDS COMMAND...: until COMMAND succeeds, or false at the deadline.
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.2
  done
}
others_hold() {
  # Runs of other trees (not this test's) may hold the handler meanwhile.
  local mark
  for mark in "$holders"/*; do
    [ -e "$mark" ] || continue
    case " $* " in *" ${mark##*/} "*) continue ;; esac
    kill -0 "${mark##*/}" 2>/dev/null && return 0
  done
  return 1
}
expect_released() {
  # expect_released WHAT PIDS...: the marks of PIDS gone, and the handler too
  # unless another run holds it.
  local what=$1 pid
  shift
  for pid in "$@"; do
    [ ! -e "$holders/$pid" ] || fail "$what: the mark of $pid is left"
  done
  others_hold "$@" || [ ! -e "$entry" ] || fail "$what: the handler is left registered"
}

. "$scripts/wine32-emulated.sh" "$build"
if [ "$MORUNAMI_I386_EMULATED" = no ]; then
  "$probe" || fail "the machine runs 32-bit code, but not the probe"
  [ ! -e "$entry" ] || fail "a handler is registered where none is needed"
  echo "32-bit code runs natively: no handler"
  exit $((failures > 0))
fi

# A run that holds the handler until told to go on, then runs a 32-bit
# program, which needs the handler, and reports its exit code.
holder() {
  local name=$1
  bash -c '
    . "$1/wine32-emulated.sh" "$2"
    wine32_emulated_begin
    echo $$ >"$3/$4.pid"
    while [ ! -e "$3/$4.go" ]; do sleep 0.1; done
    "$2/i386/probe-i386"
    echo $? >"$3/$4.rc"' holder "$scripts" "$build" "$work" "$name" &
  wait_for 60 test -s "$work/$name.pid" || fail "$name never began"
}

echo "== two overlapping runs both finish"
holder first
holder second
[ -e "$entry" ] || fail "no handler while two runs hold it"
touch "$work/first.go"
wait_for 60 test -s "$work/first.rc"
wait_for 10 test ! -e "$holders/$(cat "$work/first.pid")"
[ -e "$entry" ] || fail "the first run to end took the handler from the second"
touch "$work/second.go"
wait
[ "$(cat "$work/first.rc")" = 0 ] || fail "the first run's 32-bit program failed"
[ "$(cat "$work/second.rc")" = 0 ] || fail "the second run's 32-bit program failed after the first ended"
expect_released "both ended" "$(cat "$work/first.pid")" "$(cat "$work/second.pid")"

echo "== a run killed outright is cleaned up after by the next"
holder killed
kill -KILL "$(cat "$work/killed.pid")"
wait 2>/dev/null
[ -e "$holders/$(cat "$work/killed.pid")" ] || fail "the killed run left no mark to clean up"
holder next
touch "$work/next.go"
wait
[ "$(cat "$work/next.rc")" = 0 ] || fail "the next run's 32-bit program failed"
expect_released "after the next run" "$(cat "$work/killed.pid")" "$(cat "$work/next.pid")"

echo "== interrupted while the prefix is made"
# A build folder of its own (the unpacked Wine shared), so the set-up makes a new prefix.
mkdir "$work/build"
ln -s "$build/i386" "$work/build/i386"
# As Ctrl+C in a terminal: SIGINT to the whole process group (which a
# background job of a script would otherwise ignore).
setsid env --default-signal=INT "$scripts/wine32-run" "$work/build" --prepare >"$work/prepare.log" 2>&1 &
run=$!
wait_for 120 test -e "$holders/$run" || fail "the set-up never took the handler"
# dosdevices: made by Wine itself as it starts on the new prefix.
wait_for 120 test -e "$work/build/wineprefix32/dosdevices" || fail "Wine never began the prefix"
[ -e "$entry" ] || fail "no handler during the set-up"
kill -INT -- -"$run"
wait_for 180 eval '! kill -0 '"$run"' 2>/dev/null' || fail "the interrupted set-up did not end"
wait "$run"
status=$?
[ "$status" -ne 0 ] || fail "the interrupted set-up reported success"
expect_released "interrupted" "$run"
WINEPREFIX=$work/build/wineprefix32 /usr/lib/wine/wineserver64 -k 2>/dev/null

if [ "$failures" -gt 0 ]; then
  echo "$failures failures"
  exit 1
fi
echo "handler held and released as expected"
