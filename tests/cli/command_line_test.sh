#!/bin/sh
# The beamforge command as a user meets it: help, the default job, and
# one exit code per kind of failure.
set -u
beamforge="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

expect() {  # expect CODE DESCRIPTION COMMAND...
    want="$1"; what="$2"; shift 2
    "$@" >"$work/out" 2>"$work/err"
    got=$?
    if [ "$got" -ne "$want" ]; then
        echo "FAIL: $what: exit $got, expected $want"; cat "$work/err"; failures=$((failures + 1))
    fi
}

expect 0 "help" "$beamforge" --help
grep -q "render" "$work/out" || { echo "FAIL: --help does not list render"; failures=$((failures + 1)); }
expect 0 "default job on the built-in backdrop" "$beamforge" render "$work/default.png"
[ -s "$work/default.png" ] || { echo "FAIL: no output image"; failures=$((failures + 1)); }
expect 0 "render an input image" "$beamforge" render "$work/default.png" "$work/again.png"
expect 0 "options" "$beamforge" render --center 25%,40% --brightness 80 --scale 1.5 --color 255,200,150 --element "Chroma Fan" "$work/options.png"
expect 0 "settings saved after the run" "$beamforge" render --scale 2 --save-settings "$work/settings.json" "$work/s.png"
grep -q '"scale": 2.0' "$work/settings.json" && grep -q '"showDialog": 0' "$work/settings.json" ||
    { echo "FAIL: --save-settings did not write the stored settings"; cat "$work/settings.json"; failures=$((failures + 1)); }
# The backdrop is 1200 x 800, so the run is tiled: a terminal sees the
# progress bar, a pipe sees nothing.
[ ! -s "$work/err" ] || { echo "FAIL: a run into a pipe wrote to stderr"; cat "$work/err"; failures=$((failures + 1)); }
if command -v script >/dev/null 2>&1; then
    script -qec "$beamforge render $work/tty.png" /dev/null >"$work/tty" 2>&1
    grep -q "rendering \[" "$work/tty" || { echo "FAIL: no progress bar on a terminal"; failures=$((failures + 1)); }
fi
expect 2 "no output named" "$beamforge" render
expect 2 "brightness out of range" "$beamforge" render --brightness 900 "$work/x.png"
grep -q -- "--brightness" "$work/err" || { echo "FAIL: message does not name --brightness"; failures=$((failures + 1)); }
expect 2 "malformed colour" "$beamforge" render --color nope "$work/x.png"
expect 2 "centre outside the image" "$beamforge" render --center 5000,10 "$work/x.png"
expect 3 "unreadable input" "$beamforge" render "$work/missing.png" "$work/x.png"
printf 'not an image' >"$work/bad.png"
expect 3 "damaged input" "$beamforge" render "$work/bad.png" "$work/x.png"
expect 4 "unwritable output" "$beamforge" render "$work/missing-folder/x.png"
[ ! -e "$work/x.png" ] || { echo "FAIL: a refused run wrote its output"; failures=$((failures + 1)); }

if [ "$failures" -ne 0 ]; then
    echo "command line: $failures failed"
    exit 1
fi
echo "command line: all passed"
