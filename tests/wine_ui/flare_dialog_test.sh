#!/bin/bash
# The flare dialog and the About box of the module, shown by our host under
# Wine and Xvfb and driven with real pointer and key input. flare_host.exe
# reports the windows and their controls (screen rectangles), the preview
# request, and the parameter block after the run; each scenario checks what
# the dialog stored and what was rendered.
# Usage: flare_dialog_test.sh flare_host.exe MODULE.8bf [DOCS_FOLDER]
# With BEAMFORGE_UPDATE_DOCS=1 the screenshot of the open dialog is also
# written to DOCS_FOLDER/flare-dialog.png.
. "$(dirname "$0")/ui_session.sh"
host="$1"
plugin="Z:$(cd "$(dirname "$2")" && pwd)/$(basename "$2")"
docs="${3:-}"
shot="$(dirname "$host")/flare-dialog.png"
DIALOG="Corvane Halcyra"

ui_begin 540 "$host"

# Starts a run of the test host with extra options.
start() {
    ui_run "$host" --plugin "$plugin" "$@"
    ui_wait_line '^ready$' 60
}

# Waits for the end of the run and reads its result and stored settings.
finish() {
    ui_wait_line '^result ' "${1:-30}"
    RESULT="$(ui_output | awk '$1 == "result" {print $2}')"
    read -r BRIGHTNESS SCALE FX FY RED GREEN BLUE SHOW < <(ui_output | awk '$1 == "settings" {$1 = ""; print}')
    read -r BEFORE AFTER < <(ui_output | awk '$1 == "centre" {print $2, $3}')
    ui_wait_exit 20
}

# Control $2 of window $1: its screen rectangle in CX CY CW CH.
control() {
    read -r CX CY CW CH < <(ui_output | awk -v head="control \"$1\" $2 " \
        'index($0, head) == 1 {print $(NF - 3), $(NF - 2), $(NF - 1), $NF}' | tail -n 1)
    [ -n "${CX:-}" ] || ui_fail "no control $2 in \"$1\""
}

# Waits for a window of the run, titled $1, to be reported.
window() { ui_wait_line "^window \"$1\" " "${2:-20}"; }
# Waits for it to go, on screen too; its owner is enabled and active again
# shortly after. With no window manager on the display, Wine keeps a hidden
# top-level's X window mapped for about two seconds, waiting for a window
# manager to withdraw it; a click meanwhile lands on that stale window and
# is lost, and the area under it is not repainted until it goes.
closed() {
    ui_wait_line "^closed \"$1\"" "${2:-10}"
    ui_wait_window_gone "$1" 10
    sleep 0.3
}
# True while the window titled $1 has been reported open and not closed.
is_open() {
    [ "$(ui_count_lines "^window \"$1\" ")" -gt "$(ui_count_lines "^closed \"$1\"")" ]
}

# The dialog is open: where preview pixel (u, v) is on screen (PX, PY). The
# preview window has a one-pixel border; the down-sampled area is centred in
# it by the window's size.
open_dialog() {
    window "$DIALOG"
    read -r PW PH FACTOR < <(ui_output | awk '$1 == "preview" {print $2, $3, $4}')
    [ -n "${PW:-}" ] || ui_fail "no preview request"
    control "$DIALOG" 1958
    # The preview keeps the default processing of its non-client messages:
    # it has its border, and a client area inside it.
    read -r CLIENT_W CLIENT_H < <(ui_output | awk -v head="client \"$DIALOG\" 1958 " \
        'index($0, head) == 1 {print $(NF - 1), $NF}' | tail -n 1)
    equal "${CLIENT_W:-} ${CLIENT_H:-}" "$((CW - 2)) $((CH - 2))" "the preview's client area inside its border"
    PREVIEW_X=$((CX + 1 + (CW - PW) / 2))
    PREVIEW_Y=$((CY + 1 + (CH - PH) / 2))
}
at() { PX=$((PREVIEW_X + $1)); PY=$((PREVIEW_Y + $2)); }

# Clicks control $2 of window $1 at ($3, $4) inside it (its centre unless given).
click_control() {
    control "$1" "$2"
    ui_click $((CX + ${3:-$((CW / 2))})) $((CY + ${4:-$((CH / 2))}))
}
# Replaces the text of edit control $2 of window $1.
type_into() {
    click_control "$1" "$2"
    ui_key End shift+Home
    ui_type "$3"
}

near() {  # value expected tolerance what
    awk -v v="$1" -v e="$2" -v t="$3" 'BEGIN {d = v - e; if (d < 0) d = -d; exit !(d <= t)}' ||
        ui_fail "$4: $1, expected $2 (within $3)"
}
equal() { [ "$1" = "$2" ] || ui_fail "$3: \"$1\", expected \"$2\""; }
sum() { echo "$1" | awk -F, '{print $1 + $2 + $3}'; }
# The colour of the screen pixel at ($1, $2), as #RRGGBB.
pixel() { import -window root -crop "1x1+$1+$2" -depth 8 txt:- | tail -n 1 | grep -Eo '#[0-9A-Fa-f]{6}'; }
# The colour the colour box's swatch shows (its middle, inside the frame).
swatch() { control "$DIALOG" 2001; pixel $((CX + 20)) $((CY + 22)); }

# --- Drag the flare, nudge it with the arrow keys, "Flare Style...", OK.
start
open_dialog
read -r HX HY HW HH < <(ui_output | awk '$1 == "host" {print $2, $3, $4, $5}')
# The host window with the dialog over it.
import -window root -crop "${HW}x${HH}+$HX+$HY" +repage "$shot" || ui_fail "the screenshot failed"
if [ "${BEAMFORGE_UPDATE_DOCS:-}" = 1 ] && [ -n "$docs" ]; then cp "$shot" "$docs/flare-dialog.png"; fi
at 50 40
X0=$PX Y0=$PY
at 300 200
ui_drag "$X0" "$Y0" "$PX" "$PY"
ui_key Right Right Right Down Down
click_control "$DIALOG" 1002
window "       Lens Editor"
ui_key Return  # the editor's OK has the focus
closed "       Lens Editor"
ui_key Return
finish
equal "$RESULT" 0 "drag and OK: result"
near "$FX" "$(awk -v w="$PW" 'BEGIN {print 303 / w}')" 0.00001 "drag and arrows: centerFracX"
near "$FY" "$(awk -v h="$PH" 'BEGIN {print 202 / h}')" 0.00001 "drag and arrows: centerFracY"
equal "$BRIGHTNESS $SCALE $RED $GREEN $BLUE $SHOW" "100.000000 1.000000 65535 65535 65535 0" "drag and OK: the rest"
[ "$(sum "$AFTER")" -gt $(($(sum "$BEFORE") + 150)) ] || ui_fail "no flare rendered at the stored centre: $BEFORE -> $AFTER"
echo "ok: drag, arrow keys, Flare Style..., OK"

# --- Sliders: drag brightness, then type a value into "Slider Control";
# drag scale to the middle of its track (a quarter of the square-law range).
start
open_dialog
control "$DIALOG" 400
ui_drag $((CX + 20)) $((CY + 18)) $((CX + 65)) $((CY + 18))
click_control "$DIALOG" 400 20 5
window "Slider Control"
type_into "Slider Control" 1022 "250"
ui_key Return
closed "Slider Control"
control "$DIALOG" 401
ui_drag $((CX + 100)) $((CY + 18)) $((CX + 65)) $((CY + 18))
ui_key Return
finish
equal "$RESULT" 0 "sliders: result"
near "$BRIGHTNESS" 250 0.0001 "brightness typed into Slider Control"
near "$SCALE" 1.325 0.0001 "scale dragged to the middle of the track"
echo "ok: brightness drag and Slider Control, scale drag"

# --- Colour through the system colour chooser.
start
open_dialog
click_control "$DIALOG" 2001 20 20
window "Color"
type_into "Color" 706 "255"
type_into "Color" 707 "128"
type_into "Color" 708 "0"
click_control "Color" 1
closed "Color"
equal "$(swatch)" "#FF8000" "the colour box after orange was picked"
click_control "$DIALOG" 1  # the first click after the chooser closed by a click
finish
equal "$RESULT" 0 "colour: result"
equal "$RED $GREEN $BLUE" "255 128 0" "colour picked in the chooser"
# Beside the white core the glow takes the colour: red well above blue.
read -r R G B < <(ui_output | awk '$1 == "beside" {print $3}' | tr , ' ')
[ "$R" -gt $((B + 40)) ] || ui_fail "the flare's glow is not orange: $R,$G,$B"
# Black: the flare renders and is stored as white.
start
open_dialog
click_control "$DIALOG" 2001 20 20
window "Color"
for field in 706 707 708; do type_into "Color" "$field" "0"; done
click_control "Color" 1
closed "Color"
equal "$(swatch)" "#000000" "the colour box after black was picked"
click_control "$DIALOG" 1
finish
equal "$RED $GREEN $BLUE" "65535 65535 65535" "black picked: the stored colour"
[ "$(sum "$AFTER")" -gt $(($(sum "$BEFORE") + 150)) ] || ui_fail "black picked: no white flare rendered"
# A block that holds black: the colour box shows it; OK renders white and
# the block then holds white, and so does it after Cancel.
for button in 1 2; do
    start --black
    open_dialog
    equal "$(swatch)" "#000000" "a black block: the colour box"
    click_control "$DIALOG" "$button"
    finish
    equal "$RESULT $RED $GREEN $BLUE" "$((button - 1)) 65535 65535 65535" "a black block, button $button: stored"
    if [ "$button" = 1 ]; then
        [ "$(sum "$AFTER")" -gt $(($(sum "$BEFORE") + 150)) ] || ui_fail "a black block, OK: no white flare rendered"
    else
        equal "$AFTER" "$BEFORE" "a black block, Cancel: the image"
    fi
done
echo "ok: colour chooser"

# --- Alt-click: the coordinates dialog refuses a value outside the area
# (with a beep, staying open), and a pair with one value outside changes
# nothing: after Cancel the centre is where it was, and the next opening
# shows it. A pair inside the area is accepted.
alt_click() {
    at 120 80
    xdotool keydown alt
    ui_click "$PX" "$PY"
    xdotool keyup alt
}
# Waits for the $2-th report of window $1.
opened_times() {
    local waited=0
    until [ "$(ui_count_lines "^window \"$1\" ")" -ge "$2" ]; do
        [ "$waited" -ge 200 ] && ui_fail "\"$1\" was not opened $2 times"
        sleep 0.1
        waited=$((waited + 1))
    done
}
start
open_dialog
alt_click
window "Flare Coordinates"
type_into "Flare Coordinates" 1000 "99999"
ui_key Return
sleep 1
is_open "Flare Coordinates" || ui_fail "a value outside the area closed the coordinates dialog"
type_into "Flare Coordinates" 1000 "600"
type_into "Flare Coordinates" 1001 "9999"
ui_key Return
sleep 1
is_open "Flare Coordinates" || ui_fail "a Y outside the area closed the coordinates dialog"
click_control "Flare Coordinates" 2
closed "Flare Coordinates"
alt_click
opened_times "Flare Coordinates" 2
type_into "Flare Coordinates" 1001 "500"
click_control "Flare Coordinates" 1
closed "Flare Coordinates"
click_control "$DIALOG" 1  # the first click after the dialog closed by a click
finish
equal "$RESULT" 0 "coordinates: result"
# X was shown with two decimals and read back: within a hundredth of a pixel.
near "$FX" 0.25 "$(awk -v w="$PW" -v f="$FACTOR" 'BEGIN {print 0.01 / f / w}')" "X after a refused pair"
near "$FY" "$(awk -v h="$PH" -v f="$FACTOR" 'BEGIN {print 500 / f / h}')" 0.00001 "typed Y"
echo "ok: Alt-click and Flare Coordinates"

# --- Reset after changes: white, 100 %, scale 1, centre at preview pixel (100, 100).
start
open_dialog
at 250 150
ui_click "$PX" "$PY"
control "$DIALOG" 400
ui_drag $((CX + 20)) $((CY + 18)) $((CX + 100)) $((CY + 18))
click_control "$DIALOG" 1001
ui_key Return
finish
equal "$RESULT" 0 "reset: result"
equal "$BRIGHTNESS $SCALE $RED $GREEN $BLUE" "100.000000 1.000000 65535 65535 65535" "reset: settings"
near "$FX" "$(awk -v w="$PW" 'BEGIN {print 100 / w}')" 0.00001 "reset: centerFracX"
near "$FY" "$(awk -v h="$PH" 'BEGIN {print 100 / h}')" 0.00001 "reset: centerFracY"
echo "ok: Reset"

# --- Cancel after changes: nothing stored, nothing rendered, result 1.
start
open_dialog
click_control "$DIALOG" 2001 20 20
window "Color"
type_into "Color" 708 "0"
click_control "Color" 1
closed "Color"
at 250 150
ui_click "$PX" "$PY"
control "$DIALOG" 400
ui_drag $((CX + 20)) $((CY + 18)) $((CX + 100)) $((CY + 18))
control "$DIALOG" 401
ui_drag $((CX + 20)) $((CY + 18)) $((CX + 100)) $((CY + 18))
click_control "$DIALOG" 2
finish
equal "$RESULT" 1 "cancel: result"
equal "$BRIGHTNESS $SCALE $FX $FY $RED $GREEN $BLUE $SHOW" \
    "100.000000 1.000000 0.250000 0.250000 65535 65535 65535 0" "cancel: settings"
equal "$AFTER" "$BEFORE" "cancel: the image"
echo "ok: Cancel"

# --- The About box: Escape does not close it, Enter and a click do.
start --about
ui_wait_line '^window "" ' 20
ui_key Escape
sleep 1
is_open "" || ui_fail "Escape closed the About box"
ui_key Return
finish
equal "$RESULT" 0 "about: result"
start --about
ui_wait_line '^window "" ' 20
read -r AX AY AW AH < <(ui_output | awk '$1 == "window" && $2 == "\"\"" {print $3, $4, $5, $6}')
equal "$AW $AH" "318 318" "about: size"
ui_click $((AX + 100)) $((AY + 200))
finish
equal "$RESULT" 0 "about by click: result"
echo "ok: About box"

# --- Failure paths.
# The preview request fails: a plain grey preview; the run ends with its code.
start --fail-advance 0
open_dialog
at $((PW / 2)) $((PH / 2))
equal "$(pixel "$PX" "$PY")" "#808080" "a failed preview request: the preview's colour"
ui_key Return
finish
equal "$RESULT" -30102 "a failed preview request: result"
equal "$AFTER" "$BEFORE" "a failed preview request: the image"
# No scratch memory for the preview (an empty area): the dialog works, -108.
start --empty-area
window "$DIALOG"
ui_key Return
finish
equal "$RESULT" -108 "no preview memory: result"
# A dialog that cannot be created (the host names no window): cancelled.
start --bad-owner
finish
equal "$RESULT" 1 "no dialog: result"
equal "$AFTER" "$BEFORE" "no dialog: the image"
[ "$(ui_count_lines '^window ')" -eq 0 ] || ui_fail "a dialog was shown"
# A control that cannot be created: the dialog gives up, the run is
# cancelled and nothing is rendered.
for class in WinSlider Colorbox; do
    start --failing-class "$class"
    finish
    equal "$RESULT" 1 "no $class window: result"
    equal "$AFTER" "$BEFORE" "no $class window: the image"
done
# A preview that cannot be created: the dialog works without it.
start --failing-class PsPreview
window "$DIALOG"
[ "$(ui_count_lines "^control \"$DIALOG\" 1958 ")" -eq 0 ] || ui_fail "a preview window was made"
ui_key Return
finish
equal "$RESULT" 0 "no preview window: result"
[ "$(sum "$AFTER")" -gt $(($(sum "$BEFORE") + 150)) ] || ui_fail "no preview window: nothing rendered"
echo "ok: failure paths"

# --- The command: render --dialog writes its output after OK, nothing after
# Cancel (exit 7); about shows the About box until Enter.
cli="$(dirname "$host")/beamforge.exe"
run_cli() {
    ui_run "$cli" "$@"
    CLI_PID=$UI_PROGRAM_PID
}
cli_exit() {
    ui_wait_exit "${1:-40}"
    wait "$CLI_PID"
    CLI_CODE=$?
}
run_cli render --dialog --save-settings "Z:$UI_DIR/ok.json" "Z:$UI_DIR/ok.png"
ui_wait_window "$DIALOG" 60
ui_key Return
cli_exit
equal "$CLI_CODE" 0 "render --dialog, OK: exit code"
[ -s "$UI_DIR/ok.png" ] || ui_fail "render --dialog wrote nothing after OK"
grep -q '"showDialog": 0' "$UI_DIR/ok.json" || ui_fail "render --dialog --save-settings wrote no settings after OK"
run_cli render --dialog --save-settings "Z:$UI_DIR/cancel.json" "Z:$UI_DIR/cancel.png"
ui_wait_window "$DIALOG" 60
ui_key Escape
cli_exit
equal "$CLI_CODE" 7 "render --dialog, Cancel: exit code"
[ ! -e "$UI_DIR/cancel.png" ] || ui_fail "render --dialog wrote an image after Cancel"
[ ! -e "$UI_DIR/cancel.json" ] || ui_fail "render --dialog --save-settings wrote settings after Cancel"
run_cli about
sleep 5
kill -0 "$CLI_PID" 2>/dev/null || ui_fail "beamforge about ended without waiting for the About box"
ui_key Return
cli_exit
equal "$CLI_CODE" 0 "about: exit code"
echo "ok: beamforge.exe render --dialog and about"

ui_pass "flare dialog and About box under real input"
