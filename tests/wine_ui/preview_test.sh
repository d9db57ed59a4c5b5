#!/bin/bash
# The Lens Editor's preview, its clipboard picture and the Load and Save
# commands driven with real pointer and key input under Wine and Xvfb,
# through preview_probe.exe. The screen's pixels of the preview window are
# compared with pictures the probe rendered beforehand with the preview's
# own rules. Usage: preview_test.sh preview_probe.exe
# With PREVIEW_SCREENSHOT=file.png it also keeps a picture of the editor
# at start.
. "$(dirname "$0")/ui_session.sh"
program="$1"

ui_begin 240 "$program"
work="$UI_DIR/files"
mkdir -p "$work"
winwork="Z:$(echo "$work" | tr / '\\')"

ui_run "$program" "$winwork" \
    --expect start:100:100:full --expect dragged:200:150:full --expect corner:320:240:full \
    --expect column:160:240:full --expect row:160:60:full \
    --expect half:121:81:half --expect released:120:80:full --expect moved:120:80:moved
ui_wait_line '^ready$' 60
ui_wait_line '^end-open editor$' 30

# Screen rectangle of control $1 of the editor: L T R B.
rect_of() {
    read -r L T R B < <(ui_output | awk -v id="$1" '$1 == "control" && $2 == "editor" && $3 == id {print $4, $5, $6, $7}' | tail -n 1)
    [ -n "${L:-}" ] || ui_fail "the probe did not report control $1"
}
# Clicks the middle of control $1.
click_control() {
    rect_of "$1"
    ui_click $(((L + R) / 2)) $(((T + B) / 2))
}
rect_of 320
PX=$L PY=$T

# The preview window's pixels on the screen, as raw RGB bytes.
crop_preview() {
    ui_screenshot "$UI_DIR/screen.png"
    convert "$UI_DIR/screen.png" -crop "320x240+$PX+$PY" +repage -depth 8 "rgb:$UI_DIR/preview.raw" \
        || ui_fail "cannot cut the preview out of the screenshot"
}
# Waits (at most 5 s) until the preview shows the picture $1.raw.
shows() {
    local tries=0
    while :; do
        crop_preview
        cmp -s "$UI_DIR/preview.raw" "$work/$1.raw" && return 0
        tries=$((tries + 1))
        [ "$tries" -ge 10 ] && ui_fail "$2: the preview does not show the picture \"$1\""
        sleep 0.5
    done
}
# Waits (at most $2 s, 10 unless given) for a line matching $1 after the
# last ui_mark.
wait_new() {
    local pattern="$1" limit="${2:-10}" waited=0
    while ! ui_since | grep -Eq -- "$pattern"; do
        if ! kill -0 "$UI_PROGRAM_PID" 2>/dev/null; then
            ui_since | grep -Eq -- "$pattern" && return 0  # printed just before it ended
            ui_fail "the program ended before printing /$pattern/"
        fi
        [ "$waited" -ge $((limit * 10)) ] && ui_fail "no new line /$pattern/ after $limit s"
        sleep 0.1
        waited=$((waited + 1))
    done
}
state_is() {  # waits for the working lens's state line $1 after the last mark
    wait_new "^state count=$1 " 10
    local last
    last="$(ui_since | grep '^state ' | tail -n 1)"
    echo "$last" | grep -q "^state count=$1 " || ui_fail "$2: lens is \"$last\""
}

shows start "at start, centre (100, 100), brightness 1, scale 1, white"
[ -n "${PREVIEW_SCREENSHOT:-}" ] && {
    read -r EL ET ER EB < <(ui_output | awk '$1 == "open" && $2 == "editor" {print $3, $4, $5, $6}' | head -n 1)
    convert "$UI_DIR/screen.png" -crop "$((ER - EL))x$((EB - ET))+$EL+$ET" +repage "$PREVIEW_SCREENSHOT"
}
ui_output | grep -Eq '^screen bits=(24|32) palette-mode=0 palette=0$' || ui_fail "a 24-bit screen took the palette path"

# The centre follows a drag in the preview, and stays inside it.
ui_drag $((PX + 40)) $((PY + 40)) $((PX + 200)) $((PY + 150))
shows dragged "after a drag to (200, 150)"
ui_drag $((PX + 200)) $((PY + 150)) $((PX + 420)) $((PY + 330))
shows corner "after a drag past the lower right corner"

# The centre sliders: a click at a knob position sets the centre there
# (the tracks start 5 pixels in; 320 and 240 pixels long).
rect_of 124
ui_click $((L + 5 + 160)) $(((T + B) / 2))
shows column "after a click at 160 on the horizontal centre slider"
rect_of 122
ui_click $(((L + R) / 2)) $((T + 5 + 60))
shows row "after a click at 60 on the vertical centre slider"

# Fast drags: half size while the button is held, full size with an even
# centre after it comes up.
click_control 1034
ui_press $((PX + 30)) $((PY + 30))
for step in 1 2 3 4; do
    xdotool mousemove -- $((PX + 30 + (121 - 30) * step / 4)) $((PY + 30 + (81 - 30) * step / 4))
    sleep 0.2
done
shows half "during a fast drag to (121, 81)"
ui_release
shows released "after the fast drag, at (120, 80)"
click_control 1034

# The clipboard picture while the clipboard button is held; the rendering
# again when it comes up; a beep and the rendering for text.
rect_of 1010
CX=$(((L + R) / 2)) CY=$(((T + B) / 2))
touch "$work/clipboard-dib"
wait_new '^clipboard dib$' 10
ui_mark
ui_press "$CX" "$CY"
sleep 0.5
crop_preview
ui_release
# The 64 x 48 picture stretched over 320 x 240: red, green / blue, yellow.
python3 - "$UI_DIR/preview.raw" <<'EOF' || ui_fail "the held clipboard button does not show the clipboard picture"
import sys
data = open(sys.argv[1], "rb").read()
def at(x, y):
    i = (y * 320 + x) * 3
    return tuple(data[i:i + 3])
want = {(80, 60): (255, 0, 0), (240, 60): (0, 255, 0), (80, 180): (0, 0, 255), (240, 180): (255, 255, 0)}
bad = {p: at(*p) for p, c in want.items() if at(*p) != c}
sys.exit(1 if bad else 0)
EOF
! ui_since | grep -q '^beep' || ui_fail "a beep with a picture on the clipboard"
shows released "after the clipboard button came up"
touch "$work/clipboard-text"
wait_new '^clipboard text$' 10
ui_mark
ui_press "$CX" "$CY"
wait_new '^beep 0x30$' 5
crop_preview
cmp -s "$UI_DIR/preview.raw" "$work/released.raw" || ui_fail "text on the clipboard replaced the rendering"
ui_release

# Save, through the real dialog: a name without an extension gets ".bmf".
ui_output | grep '^state ' | tail -n 1 | grep -q '^state count=3 ' || ui_fail "the lens changed before saving"
file_dialog() {  # clicks button $1, waits for the file dialog
    ui_mark
    click_control "$1"
    wait_new '^end-open file$' 10
    sleep 0.5
}
file_dialog 1028
ui_type "$winwork\\one"
ui_key Return
wait_new '^closed file$' 10
[ "$(stat -c %s "$work/one.bmf" 2>/dev/null)" = 350 ] || ui_fail "saving as \"one\" did not write one.bmf of 350 bytes"
[ "$(head -c 8 "$work/one.bmf" | od -An -tx1 | tr -d ' \n')" = 4650000000000003 ] || ui_fail "one.bmf has a wrong header"
file_dialog 1028
ui_type "$winwork\\two.bmf"
ui_key Return
wait_new '^closed file$' 10
cmp -s "$work/one.bmf" "$work/two.bmf" || ui_fail "saving as \"two.bmf\" did not write the same lens"
[ ! -e "$work/two.bmf.bmf" ] || ui_fail "a typed extension got a second one"

# Cancelling either dialog changes nothing.
for button in 1028 1027; do
    file_dialog "$button"
    ui_key Escape
    wait_new '^closed file$' 10
    ui_since | grep -q '^state ' && ui_fail "cancelling the dialog of $button changed the lens"
done
[ "$(ls "$work"/*.bmf | wc -l)" = 2 ] || ui_fail "a cancelled save wrote a file"

# Load with Alt held appends; without it replaces.
ui_mark
rect_of 1027
ui_move $(((L + R) / 2)) $(((T + B) / 2))
xdotool keydown alt
sleep 0.2
xdotool mousedown 1
sleep 0.1
xdotool mouseup 1
sleep 0.3
xdotool keyup alt
wait_new '^end-open file$' 10
sleep 0.5
ui_type "$winwork\\one.bmf"
ui_key Return
state_is 6 "after loading one.bmf with Alt held"
ui_output | grep '^state ' | tail -n 1 | grep -q 'types=0,3,2,0,3,2$' || ui_fail "appending did not put the file's elements after the old ones"
file_dialog 1027
ui_type "$winwork\\two.bmf"
ui_key Return
state_is 3 "after loading two.bmf without Alt"
shows released "after the load, the preview renders the loaded lens"

# A reorder by drag renders again: the last row dragged onto the first.
cmp -s "$work/moved.raw" "$work/released.raw" && ui_fail "the reordered lens renders as the old order"
rect_of 118
ui_mark
ui_drag $((L + 60)) $((T + 1 + 2 * 15 + 7)) $((L + 60)) $((T + 1 + 7))
wait_new '^state count=3 types=2,0,3$' 10
shows moved "after the last element was dragged to the top"

# A switched-off element: "Save..." asks first, since a preset keeps no
# such state. Cancel there saves nothing; OK goes on, here over an
# existing file, whose content is then replaced.
ui_click $((L + 1 + 6)) $((T + 1 + 7))  # the enabled box of row 0
sleep 0.5
ui_mark
click_control 1028
wait_new "^message title=Alert text=.*An element is switched off: 1 \(StarFilter\)\..*Save anyway\?" 10
ui_key Escape
wait_new '^closed message$' 10
sleep 0.5
ui_since | grep -q '^open file' && ui_fail "Cancel at the question opened the save dialog"
printf 'an older file' >"$work/three.bmf"
ui_mark
click_control 1028
wait_new '^message title=Alert' 10
ui_key Return
wait_new '^end-open file$' 10
sleep 0.5
ui_mark
ui_type "$winwork\\three.bmf"
ui_key Return
wait_new '^message title=.* text=.*already exists' 10  # the file dialog asks whether to replace it
wait_new '^end-open message$' 5
ui_key y
waited=0
until [ "$(stat -c %s "$work/three.bmf")" = 350 ]; do
    [ "$waited" -ge 50 ] && ui_fail "saving over three.bmf did not replace it"
    sleep 0.2
    waited=$((waited + 1))
done
[ "$(head -c 8 "$work/three.bmf" | od -An -tx1 | tr -d ' \n')" = 4650000000000003 ] || ui_fail "three.bmf has a wrong header"
ls "$work" | grep -q '\.part' && ui_fail "a partial file was left beside three.bmf"

# A damaged file: the "Fatal Error" box with -11, and the lens as it was.
printf 'PF\000\000\000\000\000\001' >"$work/bad.bmf"
head -c 114 /dev/zero >>"$work/bad.bmf"
file_dialog 1027
ui_type "$winwork\\bad.bmf"
ui_key Return
wait_new '^message title=Fatal Error text=.*-11.*This file is not a lens preset, or it is damaged' 10
ui_key Return
wait_new '^closed message$' 10
ui_since | grep -q '^state ' && ui_fail "a damaged file changed the lens"
ui_output | grep -q '^closed editor$' && ui_fail "the editor closed after the error"

# OK hands the lens back.
click_control 1
ui_wait_line '^done$' 10
ui_output | grep -q '^result ran count=3$' || ui_fail "the editor did not hand back the loaded lens"
ui_pass "Lens Editor preview, clipboard picture, Load and Save"
