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

# Mistakes that would destroy a file, and inputs that could exhaust the
# machine: each is refused with its exit code, says why, and changes no file.
m="$work/mistakes"
mkdir -p "$m/od" "$m/a"
cp "$work/default.png" "$m/photo.png"
cp "$m/photo.png" "$m/other.png"
cp "$m/photo.png" "$m/od/x.png"
cp "$m/photo.png" "$m/a/x.png"
cp "$m/photo.png" "$m/locked.png"
chmod 444 "$m/locked.png"
ln -s photo.png "$m/link.png"
ln "$m/photo.png" "$m/hard.png"
mkfifo "$m/pipe.png" "$m/pipe.json"
"$beamforge" lens default "$m/lens.json"
printf '{"elements": [{"type": 0}], "elements": []}' >"$m/twice.json"
head -c 5000000 /dev/zero >"$m/huge.json"
snapshot() { (cd "$m" && ls -lAR --time-style=+ . && find . -type f -exec md5sum {} + | sort); }
cd "$m" || exit 1
while IFS='|' read -r code says line; do
    [ -n "$code" ] || continue
    before="$(snapshot)"
    eval "set -- $line"
    expect "$code" "$line" timeout 20 "$beamforge" "$@"
    grep -q -- "$says" "$work/err" || { echo "FAIL: $line: no '$says' in: $(cat "$work/err")"; failures=$((failures + 1)); }
    [ "$(snapshot)" = "$before" ] || { echo "FAIL: $line changed a file"; failures=$((failures + 1)); }
done <<'CASES'
2|render photo.png OUTPUT|render photo.png
2|would replace the input|render photo.png photo.png
2|would replace the input|render photo.png link.png
2|would replace the input|render hard.png photo.png
2|would replace the input|render ./photo.png ../mistakes/photo.png
2|--output-dir is empty|render --output-dir "" photo.png other.png
2|--output-dir is empty|render --output-dir "" photo.png
5|od/x.png is another input of this batch|render --output-dir od od/x.png a/x.png
2|would replace the output|render --save-settings new.png photo.png new.png
2|would replace the input|render --save-settings photo.png photo.png new.png
2|would replace the lens file|render --lens lens.json --save-settings lens.json photo.png new.png
2|unknown lens file type|render --lens lens.txt photo.png new.png
4|read-only|render photo.png locked.png
2|unknown image type|gallery sheet.gif
2|--element|render --element 1e10 new.png
2|--element|render --element inf new.png
2|--element|render --element -3e9 new.png
2|--max-pixels must be|render --max-pixels 0 photo.png new.png
3|raise the limit with --max-pixels|render --max-pixels 1000 photo.png new.png
3|not a regular file|render pipe.png new.png
3|not a regular file|render /dev/zero new.png
3|not a regular file|render --lens pipe.json photo.png new.png
3|not a regular file|lens show pipe.json
3|more than the 4 MiB|lens show huge.json
3|elements: the key appears twice|lens show twice.json
CASES
cd "$work" || exit 1

expect 4 "listing into a full device" sh -c "'$beamforge' lens show --json '$m/lens.json' >/dev/full"
grep -q "No space left" "$work/err" || { echo "FAIL: a failed listing does not say why"; failures=$((failures + 1)); }

# What replacing a file keeps: its mode, a symbolic link, other hard links.
cp "$m/photo.png" "$work/kept.png"
chmod 640 "$work/kept.png"
ln -s kept.png "$work/kept-link.png"
cp "$m/photo.png" "$work/pair.png"
ln "$work/pair.png" "$work/pair-2.png"
expect 0 "replace through a link" "$beamforge" render --element Disc "$m/photo.png" "$work/kept-link.png"
[ -L "$work/kept-link.png" ] && [ "$(stat -c %a "$work/kept.png")" = 640 ] ||
    { echo "FAIL: the link or the mode was not kept"; ls -l "$work"/kept*; failures=$((failures + 1)); }
expect 0 "replace a file with another hard link" "$beamforge" render --element Disc "$m/photo.png" "$work/pair-2.png"
grep -q "other hard link" "$work/err" || { echo "FAIL: the other hard link is not named"; failures=$((failures + 1)); }
cmp -s "$m/photo.png" "$work/pair.png" || { echo "FAIL: the other hard link did not keep its content"; failures=$((failures + 1)); }
expect 0 "an output name of 255 bytes" "$beamforge" render "$work/$(printf '%0251d' 0).png"
expect 0 "gallery in the type of its extension" "$beamforge" gallery "$work/sheet.jpg"
[ "$(file -b --mime-type "$work/sheet.jpg")" = "image/jpeg" ] || { echo "FAIL: gallery x.jpg is not a JPEG"; failures=$((failures + 1)); }

# Interrupted runs leave no temporary file; an interrupted batch ends its
# workers with it, says what it did not write, and nothing appears after it.
for pause in 0.05 0.2 0.4; do
    "$beamforge" render "$m/photo.png" "$work/stopped.tif" 2>/dev/null &
    pid=$!
    sleep "$pause"
    kill -TERM "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
done
mkdir -p "$work/long"
# Enough files that one CPU is still at them when the signal comes, on a
# fast machine too.
for i in $(seq 10 49); do cp "$m/photo.png" "$work/long/in$i.png"; done
for stop in TERM KILL; do
    rm -rf "$work/stopped"
    taskset -c 0 "$beamforge" render --output-dir "$work/stopped" "$work/long/"in*.png 2>"$work/err" &
    pid=$!
    sleep 0.5
    kill -"$stop" "$pid"
    wait "$pid"
    got=$?
    [ "$got" -gt 128 ] || { echo "FAIL: SIG$stop to a batch: exit $got"; failures=$((failures + 1)); }
    sleep 1
    seen="$(ls -A "$work/stopped" 2>/dev/null)"
    sleep 1
    [ "$(ls -A "$work/stopped" 2>/dev/null)" = "$seen" ] || { echo "FAIL: SIG$stop: outputs appeared after the batch ended"; failures=$((failures + 1)); }
    [ "$stop" = KILL ] || grep -q "not written: $work/stopped/in49.png" "$work/err" ||
        { echo "FAIL: the interrupted batch does not say what it did not write"; cat "$work/err"; failures=$((failures + 1)); }
done
leftovers="$(find "$work" -name '.beamforge-*')"
[ -z "$leftovers" ] || { echo "FAIL: temporary files left: $leftovers"; failures=$((failures + 1)); }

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
