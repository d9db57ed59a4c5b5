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
expect 0 "one thread" "$beamforge" render --threads 1 "$work/one.png"
expect 0 "three threads" "$beamforge" render --threads 3 "$work/three.png"
cmp -s "$work/one.png" "$work/three.png" && cmp -s "$work/one.png" "$work/default.png" ||
    { echo "FAIL: the thread count changed the image"; failures=$((failures + 1)); }
expect 2 "thread count out of range" "$beamforge" render --threads 0 "$work/x.png"
grep -q -- "--threads" "$work/err" || { echo "FAIL: message does not name --threads"; failures=$((failures + 1)); }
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

expect 0 "version" "$beamforge" --version
grep -q "^beamforge [0-9]" "$work/out" || { echo "FAIL: --version prints no version"; failures=$((failures + 1)); }
expect 0 "render help" "$beamforge" render --help
grep -q "render \[OPTIONS\] \[INPUT\] OUTPUT" "$work/out" || { echo "FAIL: the usage line lacks [INPUT] OUTPUT"; failures=$((failures + 1)); }
expect 2 "unknown output extension" "$beamforge" render "$work/default.png" "$work/x.gif"
grep -q "\.tiff" "$work/err" || { echo "FAIL: the refusal does not name the accepted types"; failures=$((failures + 1)); }
[ ! -e "$work/x.gif" ] || { echo "FAIL: a refused type was written"; failures=$((failures + 1)); }

# A batch of five, one of them damaged: four are written, the damaged one is
# named, the exit code is 5, and each output is of the type asked for.
mkdir -p "$work/batch"
for i in 1 2 3 4; do "$beamforge" render --center "$((i * 20))%,50%" "$work/batch/photo$i.jpg" || failures=$((failures + 1)); done
head -c 3000 "$work/batch/photo1.jpg" >"$work/batch/broken.jpg"
expect 5 "batch with a damaged file" "$beamforge" render --output-dir "$work/flared" --format png \
    "$work/batch/photo1.jpg" "$work/batch/broken.jpg" "$work/batch/photo2.jpg" "$work/batch/photo3.jpg" "$work/batch/photo4.jpg"
written="$(ls "$work/flared" | tr '\n' ' ')"
[ "$written" = "photo1.png photo2.png photo3.png photo4.png " ] || { echo "FAIL: the batch wrote '$written'"; failures=$((failures + 1)); }
grep -q "broken.jpg" "$work/err" || { echo "FAIL: the damaged file is not named"; cat "$work/err"; failures=$((failures + 1)); }
[ "$(file -b --mime-type "$work/flared/photo3.png")" = "image/png" ] || { echo "FAIL: the batch did not write PNG"; failures=$((failures + 1)); }
expect 0 "batch into the inputs' own folder, other type" "$beamforge" render --output-dir "$work/batch" --format tif "$work/batch/photo1.jpg"
expect 5 "batch that would replace its input" "$beamforge" render --output-dir "$work/batch" "$work/batch/photo2.jpg"
grep -q "replace" "$work/err" || { echo "FAIL: no word of the input being kept"; failures=$((failures + 1)); }

# Standard input and output: '-' as INPUT and OUTPUT, the type named by --format.
"$beamforge" render - - --format webp <"$work/default.png" >"$work/piped.webp" 2>"$work/err" ||
    { echo "FAIL: a pipe from PNG to WebP failed"; cat "$work/err"; failures=$((failures + 1)); }
[ "$(head -c 4 "$work/piped.webp")" = "RIFF" ] || { echo "FAIL: standard output holds no WebP file"; failures=$((failures + 1)); }
"$beamforge" render --threads 1 - "$work/from-pipe.png" <"$work/default.png" ||
    { echo "FAIL: reading standard input failed"; failures=$((failures + 1)); }
"$beamforge" render --threads 1 "$work/default.png" - --format png | cmp -s - "$work/from-pipe.png" ||
    { echo "FAIL: standard input and a named file gave different images"; failures=$((failures + 1)); }
expect 2 "standard output without --format" "$beamforge" render "$work/default.png" -
[ ! -s "$work/out" ] || { echo "FAIL: a refused run wrote to standard output"; failures=$((failures + 1)); }
if command -v script >/dev/null 2>&1; then
    script -qec "$beamforge render - $work/tty-in.png" /dev/null >"$work/tty" 2>&1
    script -qec "$beamforge render $work/default.png - --format png" /dev/null >>"$work/tty" 2>&1
    [ "$(grep -c "is a terminal" "$work/tty")" -eq 2 ] && [ ! -e "$work/tty-in.png" ] ||
        { echo "FAIL: a terminal as standard input or output is not refused"; cat "$work/tty"; failures=$((failures + 1)); }
fi
expect 3 "empty standard input" sh -c "'$beamforge' render - '$work/x.png' </dev/null"
grep -q "standard input" "$work/err" || { echo "FAIL: the refusal does not name standard input"; failures=$((failures + 1)); }

expect 0 "--lossless with a JPEG output" "$beamforge" render --lossless "$work/default.png" "$work/lossless.jpg"
grep -q -- "--lossless is for WebP" "$work/err" || { echo "FAIL: --lossless with JPEG passed over without a note"; failures=$((failures + 1)); }

if [ "$failures" -ne 0 ]; then
    echo "command line: $failures failed"
    exit 1
fi
echo "command line: all passed"
