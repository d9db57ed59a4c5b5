#!/bin/bash
# The slider and colour box driven with real pointer and key input under
# Wine and Xvfb, through controls_probe.exe, which prints every notification
# it gets. Usage: controls_test.sh controls_probe.exe
. "$(dirname "$0")/ui_session.sh"
program="$1"
shot="$(dirname "$program")/controls_probe.png"

ui_begin 150 "$program"
ui_run "$program"
ui_wait_line '^ready$' 60
ui_wait_window "Controls Probe" 20

# Screen position of control $1 into X, Y (its top-left corner).
at() {
    read -r X Y < <(ui_output | awk -v id="$1" '$1 == "control" && $2 == id {print $3, $4}')
    [ -n "$X" ] || ui_fail "the probe did not place control $1"
}
# The step's lines must include one matching $1.
has() { ui_since | grep -Eq -- "$1" || ui_fail "$2: no line /$1/"; }
# The step's lines must not include one matching $1.
lacks() { ! ui_since | grep -Eq -- "$1" || ui_fail "$2: unexpected line /$1/"; }
# The step's last slider command must be $1 ("ID LPARAM LAST").
last_command() {
    local got
    got="$(ui_since | awk '$1 == "command" {l = $2 " " $3 " " $4} END {print l}')"
    [ "$got" = "$1" ] || ui_fail "$2: last command \"$got\", expected \"$1\""
}
# The step's lines, reduced to their first words, must be in this order:
# begin, commands, end.
drag_order() {
    local kinds
    kinds="$(ui_since | awk '{print $1}' | uniq | tr '\n' ' ')"
    [ "$kinds" = "begin command end " ] || ui_fail "$1: notifications came as \"$kinds\""
}

[ "$(ui_count_lines '^(command|color)')" -eq 0 ] || ui_fail "setting values from code sent notifications"

# Drags (below the caption row of the labelled kinds). A labelled slider of
# width 200 has a track of 190 from x = 5: x = 100 is its middle.
drag() {  # id, press x y, release x y (client coordinates), expected last command, what
    at "$1"
    ui_mark
    ui_drag $((X + $2)) $((Y + $3)) $((X + $4)) $((Y + $5))
    ui_wait_line "^end $1 " 5
    drag_order "$7"
    last_command "$6" "$7"
}
drag 603 50 18 100 18 "603 50 50" "linear slider to the middle"
drag 604 30 18 65 18 "604 125 125.075" "square-law slider (0.1 .. 500, track 120) to the middle"
drag 605 60 18 20 18 "605 7 7.89474" "integer slider to 15/190 of 0 .. 100"
drag 606 30 18 100 18 "606 25 25.75" "integer square-law slider (1 .. 100) to the middle"
drag 601 20 4 100 4 "601 50 50" "unlabelled horizontal slider to the middle"
drag 602 4 20 4 80 "602 53 53.5714" "vertical slider (track 140) to 75/140"
# Beyond the ends, outside the window: the slider keeps the mouse.
drag 603 100 18 -60 18 "603 0 0" "linear slider past its left end"
drag 603 100 18 400 18 "603 100 100" "linear slider past its right end"

# A disabled slider tells of the press but changes nothing.
at 607
ui_mark
ui_click $((X + 100)) $((Y + 18))
ui_click $((X + 20)) $((Y + 5))
ui_wait_line "^end 607 " 5
has "^begin 607 " "disabled slider"
lacks "^command" "disabled slider"
! xdotool search --onlyvisible --name "^Slider Control\$" >/dev/null 2>&1 || ui_fail "a disabled slider opened the value dialog"

# The caption row opens "Slider Control"; OK reads the typed value, clamped.
typed() {  # id, text, key, expected last command or "none", what
    at "$1"
    ui_mark
    ui_click $((X + 20)) $((Y + 5))
    ui_wait_window "Slider Control" 10
    [ -n "${6:-}" ] && { sleep 0.5; ui_screenshot "$6"; }
    ui_type "$2"
    ui_key "$3"
    ui_wait_window_gone "Slider Control" 5
    sleep 0.3
    has "^begin $1 " "$5"
    has "^end $1 " "$5"
    if [ "$4" = none ]; then lacks "^command" "$5"; else last_command "$4" "$5"; fi
}
typed 603 "1000" Return "603 100 100" "1000 typed into a 0 .. 100 slider" "$shot"
typed 603 "  12.5kg" Return "603 12 12.5" "a number with text after it"
typed 605 "7.9" Return "605 7 7.9" "7.9 typed into an integer slider"
typed 604 "0" Return "604 0 0.1" "0 typed into a 0.1 .. 500 slider"
typed 603 "77" Escape none "Cancel"

# The colour box opens the colour chooser; a confirmed colour is told once,
# and colours added to the custom colours are there in the next chooser.
at 2001
ui_mark
ui_click $((X + 20)) $((Y + 20))
ui_wait_window "Color" 10
chooser="$UI_WINDOW"
# Focus starts in the chooser's Red field; Tab goes on to Green and Blue.
ui_type "18"; ui_key Tab; ui_type "52"; ui_key Tab; ui_type "86"; ui_key Tab
ui_key alt+a          # "Add to Custom Colors"
ui_key Return         # OK
ui_wait_window_gone "Color" 5
ui_wait_line '^color 2001 ' 5
[ "$(ui_since | grep -c '^color')" -eq 1 ] || ui_fail "one confirmed colour sent more than one command"
has "^color 2001 0x563412 custom0 0x563412$" "colour typed into the chooser"

at 2003
ui_mark
ui_click $((X + 20)) $((Y + 20))
ui_wait_window "Color" 10
eval "$(xdotool getwindowgeometry --shell "$UI_WINDOW")"
# The first custom colour cell of Wine's chooser (the geometry is its whole
# window, with the frame and caption Wine draws for unmanaged windows).
ui_click $((X + 24)) $((Y + 218))
ui_key Return
ui_wait_window_gone "Color" 5
ui_wait_line '^color 2003 ' 5
has "^color 2003 0x563412 " "the custom colour picked in the next chooser, from another box"

# Cancel sends nothing; a switched-off box opens nothing.
at 2001
ui_mark
ui_click $((X + 20)) $((Y + 20))
ui_wait_window "Color" 10
ui_key Escape
ui_wait_window_gone "Color" 5
at 2002
ui_click $((X + 20)) $((Y + 20))
sleep 1
! xdotool search --onlyvisible --name "^Color\$" >/dev/null 2>&1 || ui_fail "a switched-off colour box opened the chooser"
lacks "^color" "cancelled or switched-off colour box"

ui_pass "sliders and colour boxes under real input; screenshot $shot"
