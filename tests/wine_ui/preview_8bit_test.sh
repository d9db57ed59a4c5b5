#!/bin/bash
# The Lens Editor on a screen of 8 bits per pixel (an Xvfb screen of depth
# 8, PseudoColor): the editor takes the palette path, and the preview shows
# the rendering dithered to the 6 x 6 x 6 cube through the editor's
# palette. Usage: preview_8bit_test.sh preview_probe.exe
. "$(dirname "$0")/ui_session.sh"
program="$1"

ui_begin 120 "$program"
# The session's screen again, at depth 8.
kill "$UI_XVFB_PID" 2>/dev/null
wait "$UI_XVFB_PID" 2>/dev/null
fifo="$UI_DIR/display8"
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1024x768x8 -nolisten tcp 3>"$fifo" >"$UI_DIR/xvfb8.log" 2>&1 &
UI_XVFB_PID=$!
number=""
read -r -t 20 number <"$fifo" || true
[ -n "$number" ] || ui_fail "Xvfb did not start at depth 8"
export DISPLAY=":$number"
xdpyinfo 2>/dev/null | grep -A3 'default visual id' | grep -q 'class:.*PseudoColor' \
    || xdpyinfo 2>/dev/null | grep -q 'PseudoColor' || ui_fail "the depth-8 screen has no PseudoColor visual"

work="$UI_DIR/files"
mkdir -p "$work"
ui_run "$program" "Z:$(echo "$work" | tr / '\\')" --expect cube:100:100:cube
ui_wait_line '^ready$' 60
ui_wait_line '^end-open editor$' 30
ui_output | grep -q '^screen bits=8 palette-mode=1 palette=1$' \
    || ui_fail "on an 8-bit screen the editor did not take the palette path ($(ui_output | grep '^screen'))"

read -r L T < <(ui_output | awk '$1 == "control" && $2 == "editor" && $3 == 320 {print $4, $5}' | tail -n 1)
[ -n "${L:-}" ] || ui_fail "the probe did not report the preview window"

# The screen's colours in the preview against the cube entries the dither
# gives. Which colours the screen holds for them is the system palette's
# business (Wine on Xvfb maps the cube onto its twenty fixed colours, a
# 256-colour Windows screen shows the cube itself), but every pixel of one
# cube entry must show in the same colour, and the picture must use many
# entries: the dithered picture, not the 24-bit rendering reduced by the
# screen, whose pixels of one entry would differ.
tries=0
while :; do
    sleep 1
    ui_screenshot "$UI_DIR/screen.png"
    convert "$UI_DIR/screen.png" -crop "320x240+$L+$T" +repage -depth 8 "rgb:$UI_DIR/preview.raw" \
        || ui_fail "cannot cut the preview out of the screenshot"
    verdict="$(python3 - "$work/cube.raw" "$UI_DIR/preview.raw" <<'EOF'
import sys
cube = open(sys.argv[1], "rb").read()
shown = open(sys.argv[2], "rb").read()
if len(cube) != 320 * 240 or len(shown) != 320 * 240 * 3:
    print("sizes", len(cube), len(shown)); sys.exit()
colour_of = {}
for i, a in enumerate(cube):
    colour_of.setdefault(a, set()).add(shown[3 * i:3 * i + 3])
mixed = [a for a, c in colour_of.items() if len(c) > 1]
exact = all(c == {bytes((51 * (a // 36), 51 * (a // 6 % 6), 51 * (a % 6)))} for a, c in colour_of.items())
colours = set().union(*colour_of.values())
if mixed:
    print("cube entries shown in several colours:", len(mixed), "of", len(colour_of))
elif len(colour_of) < 20 or len(colours) < 2:
    print("not a dithered picture:", len(colour_of), "cube entries,", len(colours), "colours")
else:
    print("ok:", len(colour_of), "cube entries in", len(colours), "screen colours,",
          "the cube's own" if exact else "mapped by the system palette")
EOF
)"
    case "$verdict" in ok*) break ;; esac
    tries=$((tries + 1))
    [ "$tries" -ge 5 ] && ui_fail "the preview does not show the dithered picture: $verdict"
done
[ -n "${PREVIEW_SCREENSHOT:-}" ] && cp "$UI_DIR/screen.png" "$PREVIEW_SCREENSHOT"

rect_of_ok() { ui_output | awk '$1 == "control" && $2 == "editor" && $3 == 1 {print ($4 + $6) / 2, ($5 + $7) / 2}' | tail -n 1; }
read -r OX OY < <(rect_of_ok)
ui_click "${OX%.*}" "${OY%.*}"
ui_wait_line '^done$' 10
ui_pass "8-bit screen: palette path, dithered preview ($verdict)"
