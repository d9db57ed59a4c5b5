#!/bin/sh
# The beamforge:flare operation through Debian's gegl command: the same
# pixels as `beamforge render` for each lens kind, centre and image kind,
# whatever tile size and thread count GEGL uses; a damaged lens file leaves
# the picture as it was and says why.
# Usage: gegl_operation_test.sh BEAMFORGE FLARE_REFERENCE MODULE_FOLDER
set -u
beamforge="$1"; reference="$2"; modules="$3"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# Failures are kept in a file, since the cases run side by side (each gegl
# start takes about a second).
fail() { echo "FAIL: $*"; echo "$*" >>"$work/failures"; }

# Our folder first, then GEGL's own operations (loading, saving).
GEGL_PATH="$modules:$(pkg-config --variable=pluginsdir gegl-0.4)"
export GEGL_PATH
unset GEGL_TILE_SIZE GEGL_THREADS

# Pictures: part of the command's backdrop with a flare in it (RGB,
# 720 x 600, large enough for the filter to render it in 640-pixel tiles),
# the same with an alpha ramp, and at 16 bits.
"$beamforge" render --element Sparkle --center 60%,70% "$work/backdrop.png" || fail "cannot make the RGB picture"
convert "$work/backdrop.png" -crop 720x600+300+150 +repage PNG24:"$work/rgb.png" || fail "cannot crop the RGB picture"
convert "$work/rgb.png" \( -size 600x720 gradient:white-black -rotate 90 \) -compose CopyOpacity -composite \
    PNG32:"$work/rgba.png" || fail "cannot make the RGBA picture"
convert "$work/rgb.png" -depth 16 -evaluate multiply 0.93 PNG48:"$work/rgb16.png" || fail "cannot make the 16-bit picture"

# Two lenses other than the default: one as a preset file, one as JSON.
cat >"$work/rings.json" <<'JSON'
{"count": 3, "elements": [{"type": "Chroma Hoop"}, {"type": "FadedRing", "position": 0.6},
 {"type": "StarFilter", "brightness": 0.7}]}
JSON
"$beamforge" lens convert "$work/rings.json" "$work/rings.bmf" || fail "cannot write the preset lens"
cat >"$work/polys.json" <<'JSON'
{"count": 2, "elements": [{"type": "PolySpread", "seed1": 77}, {"type": "GlowBall", "scale": 1.4}]}
JSON

# flare NAME BY INPUT CENTRE_PERCENT X Y LENS [COMMAND OPTIONS --] [OPERATION PROPERTIES]:
# the picture of BY (the command, or for a centre off the picture, which
# the command refuses, the helper that runs the command's render job)
# against the operation's.
flare() {
    name="$1"; by="$2"; input="$3"; centre="$4"; x="$5"; y="$6"; lens="$7"; shift 7
    options=""
    while [ $# -gt 0 ] && [ "$1" != "--" ]; do options="$options $1"; shift; done
    [ $# -gt 0 ] && shift
    lensOption=""; lensProperty=""
    [ -n "$lens" ] && { lensOption="--lens $work/$lens"; lensProperty="lens-file=$work/$lens"; }
    case "$by" in
        helper)
            "$reference" render "$work/$input" "$work/$name.cmd.png" ${centre%%,*} ${centre#*,} ${lens:+"$work/$lens"} ;;
        command)
            # shellcheck disable=SC2086
            "$beamforge" render --center "${centre%%,*}%,${centre#*,}%" $lensOption $options \
                "$work/$input" "$work/$name.cmd.png" ;;
    esac || { fail "$name: the command failed"; return; }
    # shellcheck disable=SC2086
    gegl "$work/$input" -o "$work/$name.op.png" -- beamforge:flare x="$x" y="$y" $lensProperty "$@" \
        2>"$work/$name.err" || { fail "$name: gegl failed"; cat "$work/$name.err"; return; }
    "$reference" same "$work/$name.cmd.png" "$work/$name.op.png" || fail "$name: the operation's pixels differ"
}

# The cases run side by side, each in the background.
#     name         by      input      centre  x     y     lens        command options             -- properties
flare default-rgb  command rgb.png    30,40   0.3   0.4   "" &
flare default-rgba command rgba.png   80,15   0.8   0.15  ""          --brightness 150 --scale 0.7 --color 255,200,150 -- \
                                                                      brightness=150 scale=0.7 color=#ffc896 &
flare preset-rgba  command rgba.png   30,40   0.3   0.4   rings.bmf &
flare preset-off   helper  rgb.png    130,-20 1.3   -0.2  rings.bmf &
flare json-rgb     command rgb.png    80,15   0.8   0.15  polys.json &
flare json-off     helper  rgba.png   130,-20 1.3   -0.2  polys.json &
flare default-off  helper  rgba.png   -35,110 -0.35 1.1   "" &
# Black gives a white flare, as in the flare dialog.
flare black-rgb    command rgb.png    30,40   0.3   0.4   ""          -- color=#000000 &
# 16 bits: the light rendered onto black and screened onto the samples.
flare sixteen-bit  command rgb16.png  80,15   0.8   0.15  rings.json &
# GEGL's tile size and thread count (its own settings) change nothing.
(export GEGL_TILE_SIZE=37x23 GEGL_THREADS=24; flare small-tiles command rgba.png 80,15 0.8 0.15 rings.bmf) &
(export GEGL_TILE_SIZE=16x16 GEGL_THREADS=64; flare tiny-tiles command rgb.png 30,40 0.3 0.4 "") &

# A damaged lens file: the picture comes out as it went in, and the
# warning names the file.
printf 'FP not really a lens' >"$work/damaged.bmf"
gegl "$work/rgba.png" -o "$work/damaged.png" -- beamforge:flare lens-file="$work/damaged.bmf" 2>"$work/damaged.err" ||
    fail "gegl failed on a damaged lens file"
"$reference" same "$work/rgba.png" "$work/damaged.png" || fail "a damaged lens file changed the picture"
grep -q "WARNING.*beamforge:flare: $work/damaged.bmf" "$work/damaged.err" ||
    { fail "no warning names the damaged lens file"; cat "$work/damaged.err"; }
wait

if [ -s "$work/failures" ]; then
    echo "$(wc -l <"$work/failures") failure(s)"
    exit 1
fi
echo "gegl operation: all cases passed"
