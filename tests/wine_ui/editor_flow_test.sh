#!/bin/bash
# The Lens Editor as a user reaches it: the module's flare dialog, shown by
# our test host, "Flare Style...", the editor, then OK or Cancel in the flare
# dialog. flare_host.exe reports the windows, and after the run the lens in
# the parameter block and how many pixels the render changed.
# Usage: editor_flow_test.sh flare_host.exe MODULE.8bf
. "$(dirname "$0")/ui_session.sh"
host="$1"
plugin="Z:$(cd "$(dirname "$2")" && pwd)/$(basename "$2")"
DIALOG="Corvane Halcyra"
EDITOR="       Lens Editor"
ROW=15

ui_begin 300 "$host"

start() { ui_run "$host" --plugin "$plugin" "$@"; ui_wait_line '^ready$' 60; }
window() { ui_wait_line "^window \"$1\" " "${2:-20}"; }
closed() { ui_wait_line "^closed \"$1\"" "${2:-10}"; }
# Control $2 of window $1: CX CY CW CH (screen), from its latest report.
control() {
    read -r CX CY CW CH < <(ui_output | awk -v head="control \"$1\" $2 " \
        'index($0, head) == 1 {print $(NF - 3), $(NF - 2), $(NF - 1), $NF}' | tail -n 1)
    [ -n "${CX:-}" ] || ui_fail "no control $2 in \"$1\""
}
# The same, once the host has reported that control (at most 5 s): for a
# control that a click has just shown.
shown_control() {
    local waited=0
    until ui_output | grep -q -- "^control \"$1\" $2 "; do
        [ "$waited" -ge 50 ] && break
        sleep 0.1
        waited=$((waited + 1))
    done
    control "$1" "$2"
}
click_control() { control "$1" "$2"; ui_click $((CX + ${3:-$((CW / 2))})) $((CY + ${4:-$((CH / 2))})); }
has() { ui_output | grep -Eq -- "$1" || ui_fail "$2: no line /$1/"; }
finish() { ui_wait_line '^changed-pixels ' 60; ui_wait_exit 20; }
changed() { ui_output | awk '$1 == "changed-pixels" {print $2}'; }

# Opens the editor from the flare dialog; LX LY: the list's client origin.
open_editor() {
    window "$DIALOG"
    click_control "$DIALOG" 1002
    window "$EDITOR"
    control "$EDITOR" 118
    LX=$((CX + 1)) LY=$((CY + 1))
}
row_y() { echo $((LY + $1 * ROW + 7)); }

# --- Add, reorder, delete, toggle, rename, a slider; OK, OK.
start
open_editor
click_control "$EDITOR" 1093
window ""
click_control "" 1037                       # "GlowBall", highlighted at opening
click_control "" 1035 20 6; ui_key End      # "Chroma Fan"
click_control "" 1037
click_control "" 1036
closed ""
# GlowBall, PolySpread, StarFilter, GlowBall, ChromaFan: the last to the top.
ui_drag $((LX + 60)) "$(row_y 4)" $((LX + 60)) "$(row_y 0)"
# ChromaFan, GlowBall, PolySpread, StarFilter, GlowBall: PolySpread deleted.
control "$EDITOR" 1052
ui_drag $((LX + 60)) "$(row_y 2)" $((CX + CW / 2)) $((CY + CH / 2))
# The last GlowBall switched off.
ui_click $((LX + 6)) "$(row_y 3)"
# Chroma Fan: its Position to the middle of the track. (Element colours
# through the chooser are driven in editor_test.sh.)
ui_click $((LX + 60)) "$(row_y 0)"
shown_control "$EDITOR" 117
ui_drag $((CX + 30)) $((CY + 18)) $((CX + 100)) $((CY + 18))
# The first GlowBall renamed (last: the click after a dialog closed under
# the pointer would be lost, see below).
xdotool mousemove $((LX + 60)) "$(row_y 1)"; sleep 0.1; xdotool click --repeat 2 --delay 80 1
window "Edit Element Name"
ui_key ctrl+a; ui_type "Main Glow"; ui_key Return
closed "Edit Element Name"
click_control "$EDITOR" 1
closed "$EDITOR"
sleep 1
ui_key Return
finish
has '^result 0$' "editor OK, dialog OK"
has '^lens 4$' "the edited lens in the parameter block"
has '^lens-element 0 type=20 enabled=1 anamorphic=1 position=-1.5000 count=3 color1=255,255,255 name=ChromaFan$' "the moved, tuned Chroma Fan"
has '^lens-element 1 type=0 enabled=1 .* name=Main Glow$' "the renamed GlowBall"
has '^lens-element 2 type=2 enabled=1 ' "the StarFilter after the deleted PolySpread"
has '^lens-element 3 type=0 enabled=0 ' "the switched-off GlowBall"
[ "$(changed)" -gt 1000 ] || ui_fail "the edited lens rendered almost nothing: $(changed) pixels changed"
echo "ok: the edited lens is stored and rendered"

# --- All three elements switched off, OK, OK: nothing is rendered.
start
open_editor
for r in 0 1 2; do ui_click $((LX + 6)) "$(row_y $r)"; done
click_control "$EDITOR" 1
closed "$EDITOR"
sleep 1
ui_key Return
finish
has '^lens 3$' "switched off"
[ "$(ui_output | grep -c '^lens-element .* enabled=0 ')" -eq 3 ] || ui_fail "not all three elements are off"
[ "$(changed)" -eq 0 ] || ui_fail "a lens of switched-off elements changed $(changed) pixels"
echo "ok: a lens of switched-off elements renders nothing"

# --- Editor OK, then Cancel in the flare dialog: the lens stays edited.
start
open_editor
ui_click $((LX + 60)) "$(row_y 0)"
click_control "$EDITOR" 1052
click_control "$EDITOR" 1
closed "$EDITOR"
sleep 1  # the flare dialog renders its preview again first
# Under Wine without a window manager the first click after a window
# closed under the pointer is lost; keys are not. Escape is Cancel.
ui_key Escape
finish
has '^result 1$' "flare dialog cancelled"
has '^lens 2$' "a lens handed back stays after Cancel in the flare dialog"
has '^lens-element 0 type=3 ' "a lens handed back stays after Cancel in the flare dialog"
echo "ok: the handed-back lens survives Cancel in the flare dialog"

# --- Changes, then Cancel in the editor: the lens is the default again.
start
open_editor
ui_click $((LX + 60)) "$(row_y 1)"
click_control "$EDITOR" 1052
ui_click $((LX + 6)) "$(row_y 0)"
click_control "$EDITOR" 1102
closed "$EDITOR"
sleep 1
ui_key Return
finish
has '^result 0$' "editor Cancel, dialog OK"
has '^lens 3$' "Cancel in the editor"
[ "$(ui_output | grep -c '^lens-element .* enabled=1 ')" -eq 3 ] || ui_fail "Cancel in the editor kept a change"
[ "$(changed)" -gt 1000 ] || ui_fail "the default lens rendered almost nothing"
echo "ok: Cancel in the editor keeps the lens"

ui_pass "Lens Editor through the flare dialog"
