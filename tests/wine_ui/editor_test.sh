#!/bin/bash
# The Lens Editor driven with real pointer and key input under Wine and
# Xvfb, through editor_probe.exe, which reports where its windows are,
# every change of the working lens and the lens handed back.
# Usage: editor_test.sh editor_probe.exe [session]
# Without a session every session runs, each in a display of its own.
set -u
here="$(cd "$(dirname "$0")" && pwd)"
program="$1"
session="${2:-}"

if [ -z "$session" ]; then
    status=0
    log="$(mktemp)"
    for s in accept cancel close-no close-yes full fatal; do
        echo "--- session $s"
        # Through a file: a session's helpers may outlive it for a while
        # and must not hold the caller's output open.
        "$0" "$program" "$s" >"$log" 2>&1 || status=1
        cat "$log"
    done
    rm -f "$log"
    exit $status
fi

. "$here/ui_session.sh"

# Screen rectangle of control $2 of the dialog kind $1 (editor, add, name,
# message), from the probe's latest report: L T R B.
ctl() {
    read -r L T R B < <(ui_output | awk -v k="$1" -v id="$2" '$1 == "control" && $2 == k && $3 == id {l = $4 " " $5 " " $6 " " $7} END {print l}')
    [ -n "${L:-}" ] || ui_fail "the probe did not report control $2 of the $1 dialog"
}
click_ctl() { ctl "$1" "$2"; ui_click $(((L + R) / 2)) $(((T + B) / 2)); }
# Waits at most $2 s for the latest state line to match $1.
state_is() {
    local pattern="$1" limit="${2:-5}" waited=0
    until ui_output | grep '^state ' | tail -n 1 | grep -Eq -- "$pattern"; do
        [ "$waited" -ge $((limit * 10)) ] && ui_fail "${3:-state}: the last state is not /$pattern/: $(ui_output | grep '^state ' | tail -n 1)"
        sleep 0.1
        waited=$((waited + 1))
    done
}
# The step's lines must not include one matching $1.
lacks() { ! ui_since | grep -Eq -- "$1" || ui_fail "$2: unexpected line /$1/"; }
final_has() { ui_output | grep -Eq -- "$1" || ui_fail "$2: no line /$1/ after the editor closed"; }

start() {  # probe arguments...
    ui_begin 120 "$program"
    ui_run "$program" "$@"
    ui_wait_line '^ready$' 60
}
open_editor() {
    ui_wait_line '^end-controls editor' 30
    ctl editor "$IDC_ELEMENT_LIST"
    # The list's client area starts inside its one-pixel border.
    LX=$((L + 1)); LY=$((T + 1))
}
IDC_ELEMENT_LIST=118
ROW=15
row_y() { echo $((LY + $1 * ROW + 7)); }

open_add_dialog() {
    ui_mark
    click_ctl editor 1093
    ui_wait_line '^end-controls add' 10
}

case "$session" in
accept)
    start --lens default
    open_editor
    state_is 'count=3 selected=-1 top=0 elements=0/1/GlowBall\|3/1/PolySpread\|2/1/StarFilter$'

    # The pointer resting on the two icons and the clipboard button shows
    # what each does.
    for tip in '1093 New element \(drop an element here to duplicate it\)' '1052 Delete \(drop an element here\)' \
               "1010 Hold to see the clipboard's picture"; do
        ctl editor "${tip%% *}"; ui_move $(((L + R) / 2)) $(((T + B) / 2))
        xdotool mousemove_relative 1 1
        ui_wait_line "^tooltip ${tip#* }\$" 5
    done

    # Escape closes neither the editor nor the add-element dialog.
    ctl editor 1031; ui_click $((L + 2)) $((T + 2))
    ui_mark; ui_key Escape; sleep 1
    lacks '^closed editor' "Escape in the editor"
    open_add_dialog
    ui_mark; ui_key Escape; sleep 1
    lacks '^closed add' "Escape in the add-element dialog"

    # "Add" with "GlowBall" highlighted at opening.
    click_ctl add 1037
    state_is 'count=4 selected=3 .*\|0/1/GlowBall selected-element' 5 "Add"
    # End highlights the last entry, "Chroma Fan": type 20.
    ctl add 1035; ui_click $((L + 20)) $((T + 6)); ui_key End
    click_ctl add 1037
    state_is 'count=5 selected=4 .*\|20/1/ChromaFan selected-element' 5 "Chroma Fan"
    # The eighth entry is "FadedRing"; "X" takes that addition back and is
    # then disabled.
    ctl add 1035; ui_click $((L + 20)) $((T + 6)); ui_key Home; for i in 1 2 3 4 5 6 7; do ui_key Down; done
    click_ctl add 1037
    state_is 'count=6 selected=5 .*\|9/1/FadedRing selected-element' 5 "FadedRing"
    click_ctl add 1038
    state_is 'count=5 selected=4 .*\|20/1/ChromaFan selected-element' 5 "X after an addition"
    click_ctl add 1038; sleep 0.5
    state_is 'count=5 selected=4 ' 2 "X a second time"
    # A double-click on an entry adds it too ("GlowBall", the first entry).
    ctl add 1035; xdotool mousemove $((L + 20)) $((T + 6)); sleep 0.1; xdotool click --repeat 2 --delay 80 1; sleep 0.4
    state_is 'count=6 selected=5 .*\|0/1/GlowBall selected-element' 5 "double-click in the add list"
    click_ctl add 1038
    state_is 'count=5 selected=4 ' 5 "X after a double-click"
    ui_mark; click_ctl add 1036
    ui_wait_line '^closed add' 5
    state_is 'elements=0/1/GlowBall\|3/1/PolySpread\|2/1/StarFilter\|0/1/GlowBall\|20/1/ChromaFan selected' 2

    # Drag row 4 onto row 1: it goes to index 1, the rows between move down.
    ui_drag $((LX + 60)) "$(row_y 4)" $((LX + 60)) "$(row_y 1)"
    state_is 'selected=1 .*elements=0/1/GlowBall\|20/1/ChromaFan\|3/1/PolySpread\|2/1/StarFilter\|0/1/GlowBall selected' 5 "drag to reorder"
    # Drop row 3 on the delete icon; the next element takes its place.
    ctl editor 1052
    ui_drag $((LX + 60)) "$(row_y 3)" $(((L + R) / 2)) $(((T + B) / 2))
    state_is 'count=4 selected=3 .*elements=0/1/GlowBall\|20/1/ChromaFan\|3/1/PolySpread\|0/1/GlowBall selected' 5 "drop on the delete icon"
    # The enabled box of row 0 switches it off; the selection stays.
    ui_click $((LX + 6)) "$(row_y 0)"
    state_is 'count=4 selected=3 .*elements=0/0/GlowBall\|20/1/ChromaFan' 5 "toggle"

    # Double-click row 1 and rename it.
    ui_mark
    xdotool mousemove $((LX + 60)) "$(row_y 1)"; sleep 0.1; xdotool click --repeat 2 --delay 80 1
    ui_wait_line '^end-controls name' 10
    ui_key ctrl+a; ui_type "Chroma Renamed"; ui_key Return
    ui_wait_line '^closed name' 5
    state_is 'selected=1 .*\|20/1/Chroma Renamed\|' 5 "rename"

    # The Position slider to the middle of its track: -3 + 6 x 0.25.
    ctl editor 117
    ui_drag $((L + 30)) $((T + 18)) $((L + 100)) $((T + 18))
    state_is 'selected-element type=20 .* position=-1.5000 ' 5 "position slider"
    # Chroma Fan's "Cycles: " (count, square law) to the middle: 25.
    ctl editor 112
    ui_drag $((L + 150)) $((T + 18)) $((L + 100)) $((T + 18))
    state_is 'selected-element type=20 .* count=25 ' 5 "count slider"
    # An element colour picked in the chooser.
    click_ctl editor 121
    ui_wait_window "Color" 10
    ui_type "18"; ui_key Tab; ui_type "52"; ui_key Tab; ui_type "86"; ui_key Tab
    ui_key Return
    ui_wait_window_gone "Color" 5
    state_is 'selected-element type=20 .* color1=18,52,86 ' 5 "element colour"
    # "Anamorphic" is shown for Chroma Fan, checked, as element 0 was when it
    # was added; a click clears it (the box sits at 438, 422 of the
    # client area; it was hidden when the probe listed the controls).
    read -r CX CY < <(ui_output | awk '$1 == "open" && $2 == "editor" {print $8, $9}' | tail -n 1)
    ui_click $((CX + 438 + 6)) $((CY + 422 + 7))
    state_is 'selected-element type=20 enabled=1 anamorphic=0 ' 5 "Anamorphic check box"
    sleep 0.5
    if [ -n "${EDITOR_SCREENSHOT:-}" ]; then
        read -r ex ey ex1 ey1 < <(ui_output | awk '$1 == "open" && $2 == "editor" {print $3, $4, $5, $6}' | tail -n 1)
        import -window root -crop "$((ex1 - ex))x$((ey1 - ey))+$ex+$ey" "$EDITOR_SCREENSHOT" || ui_fail "screenshot failed"
    fi

    click_ctl editor 1
    ui_wait_line '^done' 10
    final_has '^result ran changed$' "OK"
    final_has '^final count=4$' "OK"
    final_has '^final-element 0 type=0 enabled=0 ' "OK keeps the toggle"
    final_has '^final-element 1 type=20 enabled=1 anamorphic=0 option=1 position=-1.5000 .* count=25 .* color1=18,52,86 name=Chroma Renamed$' "OK keeps the panel's changes and the name"
    final_has '^final-element 2 type=3 ' "OK keeps the order"
    final_has '^final-element 3 type=0 ' "OK keeps the deletion"
    ui_pass "editor: add, X, reorder, delete, toggle, rename, slider, colour, check box, OK"
    ;;
cancel)
    start --lens default
    open_editor
    open_add_dialog
    click_ctl add 1037
    state_is 'count=4 ' 5
    click_ctl add 1036
    ui_wait_line '^closed add' 5
    ui_click $((LX + 6)) "$(row_y 0)"
    state_is 'elements=0/0/GlowBall' 5
    click_ctl editor 1102
    ui_wait_line '^done' 10
    final_has '^result ran unchanged$' "Cancel"
    ui_pass "Cancel discards the changes"
    ;;
close-no|close-yes)
    start --lens default
    open_editor
    ui_drag $((LX + 60)) "$(row_y 2)" $((LX + 60)) "$(row_y 0)"
    state_is 'elements=2/1/StarFilter\|0/1/GlowBall\|3/1/PolySpread' 5
    ui_mark
    ui_key alt+F4
    ui_wait_line '^message title= text=.*Save Changes to Lens Editor\?' 10
    ui_wait_line '^end-controls message' 5
    if [ "$session" = close-no ]; then click_ctl message 7; else click_ctl message 6; fi
    ui_wait_line '^done' 10
    if [ "$session" = close-no ]; then
        final_has '^result ran unchanged$' "No at the close prompt"
    else
        final_has '^result ran changed$' "Yes at the close prompt"
        final_has '^final-element 0 type=2 ' "Yes at the close prompt"
    fi
    ui_pass "the close prompt"
    ;;
full)
    start --lens numbered:100
    open_editor
    state_is 'count=100 selected=-1 top=0 ' 5
    # A click in the scroll bar below the thumb pages down by 14 rows.
    ctl editor "$IDC_ELEMENT_LIST"; ui_click $((R - 9)) $((B - 30))
    state_is 'count=100 selected=-1 top=14 ' 5 "page down"
    # With an element selected: the refused addition leaves "X" nothing to
    # take back, so it deletes nothing.
    ui_click $((LX + 60)) "$(row_y 1)"
    state_is 'count=100 selected=15 top=14 ' 5 "select row 1"
    open_add_dialog
    click_ctl add 1037
    ui_wait_line '^message title=Alert text=.*Maximum Number of Elements Reached\.' 10
    ui_key Return
    ui_wait_line '^closed message' 5
    # The add-element dialog again above the editor (see ui_raise_window_at).
    ui_raise_window_at $(ui_output | awk '$1 == "open" && $2 == "add" {r = $3 " " $4 " " $5 " " $6} END {print r}')
    state_is 'count=100 selected=15 ' 2 "the 101st element"
    click_ctl add 1038; sleep 0.5
    state_is 'count=100 selected=15 ' 2 "X after a refused addition"
    click_ctl add 1036
    ui_wait_line '^closed add' 5
    # Dropping an element on the new-element icon duplicates it; not now.
    ui_mark
    ctl editor 1093
    ui_drag $((LX + 60)) "$(row_y 0)" $(((L + R) / 2)) $(((T + B) / 2))
    ui_wait_line '^message title=Alert text=.*Maximum Number of Elements Reached\.' 10
    ui_key Return
    ui_wait_line '^closed message' 5
    state_is 'count=100 selected=14 ' 2 "a duplicate of a full lens"
    click_ctl editor 1
    ui_wait_line '^done' 10
    final_has '^final count=100$' "full lens"
    ui_pass "a full lens refuses additions and duplicates"
    ;;
fatal)
    start --lens default --break-list
    ui_wait_line '^message title=Fatal Error text=.*The following error has occured:.*-7.*A window of the Lens Editor cannot be made' 30
    ui_wait_line '^end-controls message' 5
    ui_key Return
    ui_wait_line '^done' 10
    final_has '^result ran unchanged$' "a failed start-up"
    ui_pass "a list window that cannot be created ends the start-up with -7"
    ;;
*) echo "unknown session $session" >&2; exit 2 ;;
esac
