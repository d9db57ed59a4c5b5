#!/bin/bash
# A small harness for driving a Windows program's windows with real pointer
# and key input: a private Xvfb display, the program under scripts/wine-run
# with its stdout in a file, xdotool for the input, and a clean-up that ends
# everything it started (only those processes) when the script exits.
#
# Use from a test script (bash):
#   . "$(dirname "$0")/ui_session.sh"
#   ui_begin 90 "$program"               # prefix, display; the session at most 90 s
#   ui_run "$program" args...            # stdout -> $UI_OUT, stderr -> $UI_ERR
#   ui_wait_line '^ready$' 60            # wait for the program to print a line
#   ui_wait_window "Title" 20            # wait for a window by its exact title: $UI_WINDOW
#   ui_drag 100 40 180 40                # press at, move (in steps), release
#   ui_click 100 40; ui_type "1000"; ui_key Return
#   ui_screenshot "$UI_DIR/shot.png"
#   ui_pass / ui_fail "what went wrong"
# Every wait has a time limit and fails the test instead of hanging; the
# session itself is ended by an alarm after the limit given to ui_begin.
# The sessions of a build folder share its Wine prefix (scripts/wine-prefix:
# unmanaged windows, whose frames and captions Wine draws itself, since no
# window manager runs), so they run one at a time (ctest's RESOURCE_LOCK);
# the two builds' sessions run side by side, each on a display of its own.
set -u

UI_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
UI_DIR="$(mktemp -d "${TMPDIR:-/tmp}/wine-ui.XXXXXX")"
UI_OUT="$UI_DIR/stdout.txt"
UI_ERR="$UI_DIR/stderr.txt"
UI_XVFB_PID=""
UI_PROGRAM_PID=""
UI_ALARM_PID=""
UI_WINDOW=""
UI_KEEP="${UI_KEEP:-}"

ui_log() { echo "ui: $*" >&2; }

ui_cleanup() {
    [ -n "$UI_ALARM_PID" ] && kill "$UI_ALARM_PID" 2>/dev/null
    if [ -n "$UI_PROGRAM_PID" ] && kill -0 "$UI_PROGRAM_PID" 2>/dev/null; then
        kill "$UI_PROGRAM_PID" 2>/dev/null
        sleep 0.5
        kill -9 "$UI_PROGRAM_PID" 2>/dev/null
    fi
    # The prefix is this program's alone: ending its server ends only what
    # this session started (the desktop process among them).
    [ -n "${WINEPREFIX:-}" ] && timeout 20 wineserver -k 2>/dev/null
    [ -n "$UI_XVFB_PID" ] && kill "$UI_XVFB_PID" 2>/dev/null
    wait 2>/dev/null
    if [ -z "$UI_KEEP" ]; then rm -rf "$UI_DIR"; else ui_log "kept $UI_DIR"; fi
}

# Shows what the program said, then fails the test.
ui_fail() {
    echo "FAIL: $*" >&2
    echo "--- program output:" >&2
    ui_output >&2
    echo "--- program errors (last lines):" >&2
    tail -n 20 "$UI_ERR" >&2 2>/dev/null
    exit 1
}

ui_pass() {
    echo "PASS: $*"
    exit 0
}

# Prepares the Wine prefix of program $2, starts Xvfb on a free display (it
# picks the number itself and tells it on a pipe) and an alarm that ends the
# session after $1 seconds.
ui_begin() {
    local limit="${1:-120}" program="$2"
    trap ui_cleanup EXIT
    trap 'ui_fail "interrupted"' INT TERM
    WINEPREFIX="$("$UI_ROOT/scripts/wine-prefix" "$program")" || ui_fail "no Wine prefix for $program"
    export WINEPREFIX
    # A Wine server that a run without a screen left behind (it lingers a
    # few seconds) keeps its desktop without one: end it, so this session's
    # windows are made on this session's screen.
    timeout 20 wineserver -k >/dev/null 2>&1
    timeout 20 wineserver -w >/dev/null 2>&1
    local fifo="$UI_DIR/display"
    mkfifo "$fifo"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fifo" >"$UI_DIR/xvfb.log" 2>&1 &
    UI_XVFB_PID=$!
    local number=""
    read -r -t 20 number <"$fifo" || true
    [ -n "$number" ] || ui_fail "Xvfb did not start (see $UI_DIR/xvfb.log)"
    export DISPLAY=":$number"
    # The alarm signals this shell; the TERM trap fails the test and cleans
    # up. Ending the alarm ends its sleep too, so nothing outlives the
    # session (a sleeping child would keep the caller's output pipe open).
    (
        trap 'kill "$nap" 2>/dev/null; exit 0' TERM
        sleep "$limit" >/dev/null 2>&1 &
        nap=$!
        wait "$nap" && echo "ui: time limit of $limit s reached" >&2 && kill -TERM $$
    ) &
    UI_ALARM_PID=$!
}

# Runs a Windows program under scripts/wine-run in the background.
ui_run() {
    "$UI_ROOT/scripts/wine-run" "$@" >"$UI_OUT" 2>"$UI_ERR" &
    UI_PROGRAM_PID=$!
}

# The program's stdout so far, without the carriage returns of Windows text
# mode.
ui_output() { tr -d '\r' <"$UI_OUT" 2>/dev/null; }

# Waits until the program's stdout has a line matching the extended regular
# expression $1, for at most $2 seconds (10 unless given).
ui_wait_line() {
    local pattern="$1" limit="${2:-10}" waited=0
    while ! ui_output | grep -Eq -- "$pattern"; do
        # The program may have printed the line and ended since the look
        # above: one more look before calling it missing.
        if [ -n "$UI_PROGRAM_PID" ] && ! kill -0 "$UI_PROGRAM_PID" 2>/dev/null; then
            ui_output | grep -Eq -- "$pattern" && return 0
            ui_fail "the program ended before printing /$pattern/"
        fi
        [ "$waited" -ge $((limit * 10)) ] && ui_fail "no line /$pattern/ after $limit s"
        sleep 0.1
        waited=$((waited + 1))
    done
}

# Waits at most $1 seconds (20 unless given) for the program to end, so the
# next one can be run in the same session.
ui_wait_exit() {
    local limit="${1:-20}" waited=0
    while [ -n "$UI_PROGRAM_PID" ] && kill -0 "$UI_PROGRAM_PID" 2>/dev/null; do
        [ "$waited" -ge $((limit * 10)) ] && ui_fail "the program did not end after $limit s"
        sleep 0.1
        waited=$((waited + 1))
    done
    UI_PROGRAM_PID=""
}

# Marks the end of the output so far; ui_since prints what came after it,
# so a step can be checked on its own lines.
UI_MARK=0
ui_mark() { UI_MARK="$(ui_output | wc -l)"; }
ui_since() { ui_output | tail -n +"$((UI_MARK + 1))"; }

# Counts the lines of the program's stdout that match $1.
ui_count_lines() { ui_output | grep -Ec -- "$1" || true; }

# Waits at most $2 seconds (10 unless given) for a visible window titled
# exactly $1 and puts its X window id in UI_WINDOW.
ui_wait_window() {
    local title="$1" limit="${2:-10}"
    UI_WINDOW="$(timeout "$limit" xdotool search --sync --onlyvisible --name "^${title}\$" 2>/dev/null | head -n 1)"
    [ -n "$UI_WINDOW" ] || ui_fail "no window \"$title\" after $limit s"
}

# Waits at most $2 seconds until no visible window is titled $1.
ui_wait_window_gone() {
    local title="$1" limit="${2:-10}" waited=0
    while xdotool search --onlyvisible --name "^${title}\$" >/dev/null 2>&1; do
        [ "$waited" -ge $((limit * 10)) ] && ui_fail "window \"$title\" still open after $limit s"
        sleep 0.1
        waited=$((waited + 1))
    done
}

# Raises the visible top-level X window whose screen rectangle is exactly
# L T R B ($1..$4). Wine keeps an owned window above its owner, but with
# unmanaged windows it does not restack the X windows when a message box
# closes and its owner is activated again: the owner's X window then covers
# the owned dialog, and a click meant for the dialog lands on the owner.
ui_raise_window_at() {
    local want="$(( $3 - $1 ))x$(( $4 - $2 ))+$1+$2" id geometry
    for id in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
        geometry="$(xwininfo -id "$id" 2>/dev/null | awk '/-geometry/ {print $2}')"
        if [ "$geometry" = "$want" ]; then
            xdotool windowraise "$id"
            sleep 0.2
            return 0
        fi
    done
    ui_fail "no window at $want to raise"
}

# Pointer and keys, in screen coordinates. Small pauses let Wine read each
# event before the next one comes.
ui_move() { xdotool mousemove -- "$1" "$2"; sleep 0.1; }
ui_click() { ui_move "$1" "$2"; xdotool mousedown 1; sleep 0.1; xdotool mouseup 1; sleep 0.2; }
ui_press() { ui_move "$1" "$2"; xdotool mousedown 1; sleep 0.2; }
ui_release() { xdotool mouseup 1; sleep 0.2; }
# Press at ($1, $2), move to ($3, $4) in a few steps, release there.
ui_drag() {
    local x0="$1" y0="$2" x1="$3" y1="$4" steps=5 i
    ui_press "$x0" "$y0"
    for i in $(seq 1 $steps); do
        xdotool mousemove -- $((x0 + (x1 - x0) * i / steps)) $((y0 + (y1 - y0) * i / steps))
        sleep 0.1
    done
    sleep 0.2
    ui_release
}
ui_type() { xdotool type --delay 50 "$1"; sleep 0.2; }
ui_key() { xdotool key "$@"; sleep 0.2; }

# The whole screen as a PNG.
ui_screenshot() { import -window root "$1" || ui_fail "screenshot failed"; }
