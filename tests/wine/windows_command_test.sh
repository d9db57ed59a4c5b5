#!/bin/sh
# beamforge.exe under Wine, which reads and writes images through stb: the
# output type by extension, TIFF refused with its exit code, a batch.
set -u
wine_run="$1"
exe="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
passed=0
failed=0

check() {  # check CODE DESCRIPTION ARGS...
    want="$1"; what="$2"; shift 2
    timeout 120 "$wine_run" "$exe" "$@" >"$work/stdout" 2>"$work/err"
    got=$?
    if [ "$got" -eq "$want" ]; then passed=$((passed + 1)); else
        echo "FAIL: $what: exit $got, expected $want"; cat "$work/err"; failed=$((failed + 1))
    fi
}
is_type() {  # is_type FILE MIME
    if [ "$(file -b --mime-type "$1")" = "$2" ]; then passed=$((passed + 1)); else
        echo "FAIL: $1 is $(file -b --mime-type "$1"), expected $2"; failed=$((failed + 1))
    fi
}

check 0 "render the backdrop to PNG" render "Z:$work/a.png"
is_type "$work/a.png" image/png
check 0 "PNG in, JPEG out" render --quality 80 "Z:$work/a.png" "Z:$work/b.jpg"
is_type "$work/b.jpg" image/jpeg
check 2 "TIFF is refused" render "Z:$work/a.png" "Z:$work/c.tif"
grep -q "write .png, .jpg or .bmp" "$work/err" && passed=$((passed + 1)) || { echo "FAIL: no advice in: $(cat "$work/err")"; failed=$((failed + 1)); }
[ ! -e "$work/c.tif" ] && passed=$((passed + 1)) || { echo "FAIL: a refused TIFF was written"; failed=$((failed + 1)); }
check 0 "a batch into a folder" render --output-dir "Z:$work/out" --format bmp "Z:$work/a.png" "Z:$work/b.jpg"
is_type "$work/out/a.bmp" image/bmp
is_type "$work/out/b.bmp" image/bmp
echo "windows command: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
