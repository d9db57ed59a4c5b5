#!/bin/sh
# beamforge:flare inside GIMP 2.10: gimp-console in batch mode opens a
# picture, a test-only plug-in renders the operation into its layer, GIMP
# exports it, and the pixels are the command's.
# Usage: gimp_operation_test.sh BEAMFORGE FLARE_REFERENCE MODULE_FOLDER TEST_PLUGIN
set -u
beamforge="$1"; reference="$2"; modules="$3"; plugin="$4"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# A GIMP of its own: a fresh home and profile, our test plug-in in it,
# our operation found beside GEGL's own.
export HOME="$work/home"
export GIMP2_DIRECTORY="$work/gimp-profile"
mkdir -p "$HOME" "$GIMP2_DIRECTORY/plug-ins" "$GIMP2_DIRECTORY/gradients"
cp "$plugin" "$GIMP2_DIRECTORY/plug-ins/beamforge-test-flare"
GEGL_PATH="$modules:$(pkg-config --variable=pluginsdir gegl-0.4)"
export GEGL_PATH
unset DISPLAY

"$beamforge" render --element "Chroma Hoop" --center 70%,60% "$work/in.png" || { echo "FAIL: cannot make the picture"; exit 1; }
"$beamforge" lens default "$work/lens.bmf" || { echo "FAIL: cannot write the lens"; exit 1; }
"$beamforge" render --center 30%,40% --lens "$work/lens.bmf" "$work/in.png" "$work/command.png" ||
    { echo "FAIL: the command failed"; exit 1; }

timeout 150 gimp-console-2.10 -i -d -f --batch-interpreter=plug-in-script-fu-eval \
    -b "(beamforge-test-flare RUN-NONINTERACTIVE \"$work/in.png\" \"$work/gimp.png\" 0.3 0.4 \"$work/lens.bmf\")" \
    -b "(gimp-quit 0)" >"$work/gimp.log" 2>&1
code=$?
if [ "$code" -ne 0 ] || [ ! -s "$work/gimp.png" ]; then
    echo "FAIL: gimp-console exited with $code and wrote no picture"; cat "$work/gimp.log"; exit 1
fi
"$reference" same "$work/command.png" "$work/gimp.png" || { echo "FAIL: GIMP's picture differs from the command's"; exit 1; }
echo "gimp: the operation's layer equals the command's picture"
