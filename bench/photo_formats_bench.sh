#!/bin/sh
# End-to-end speed of the beamforge command on a 4000 x 3000 photo in the
# formats phones and browsers use, with `vips copy` doing the same
# conversion in the same run beside it (vips only converts; beamforge also
# renders the flare): JPEG -> WebP, HEIC -> JPEG, and JPEG -> JPEG (its
# goal: 0.23 s or less). Both write at quality 92. Each figure is run
# several times, the two programs in turn (the machine may be busy with
# other work): best, median and spread; the load average is printed too.
# Usage: bench/photo_formats_bench.sh [BUILD_FOLDER] [REPEATS]
set -eu
cd "$(dirname "$0")/.."
build="${1:-build/native}"
repeats="${2:-7}"
if [ ! -x "$build/bin/beamforge" ] || [ ! -x "$build/bin/make_bench_photo" ]; then
    cmake -S . -B "$build" -G Ninja -DBEAMFORGE_BENCH=ON >/dev/null
    ninja -C "$build" beamforge make_bench_photo >/dev/null
fi
for tool in vips heif-enc cjpeg exiv2; do
    command -v "$tool" >/dev/null 2>&1 || { echo "photo formats bench: $tool is missing; run scripts/setup" >&2; exit 1; }
done
beamforge="$(pwd)/$build/bin/beamforge"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

echo "photo formats bench: making a 4000 x 3000 photo (JPEG with EXIF data, and as HEIC)" >&2
"$build/bin/make_bench_photo" 4000 3000 >"$work/photo.ppm"
cjpeg -quality 92 "$work/photo.ppm" >"$work/photo.jpg"
exiv2 -M"set Exif.Image.Make Corvane" -M"set Exif.Image.Model Bench" \
      -M"set Exif.Photo.DateTimeOriginal 2026:12:21 10:00:00" "$work/photo.jpg"
heif-enc -q 90 "$work/photo.jpg" -o "$work/photo.heic" >/dev/null

now() { date +%s%N; }

# time_pair NAME -- BEAMFORGE COMMAND... -- VIPS COMMAND...: runs each $repeats
# times, alternating, and prints best, median and spread of each.
time_pair() {
    name="$1"; shift 2
    first=""; second=""; target=first
    for word in "$@"; do
        if [ "$word" = "--" ]; then target=second; continue; fi
        if [ "$target" = first ]; then first="$first '$word'"; else second="$second '$word'"; fi
    done
    : >"$work/a"; : >"$work/b"
    i=0
    while [ "$i" -lt "$repeats" ]; do
        start=$(now); eval "$first" >/dev/null; end=$(now)
        echo $(( (end - start) / 1000000 )) >>"$work/a"
        if [ -n "$second" ]; then
            start=$(now); eval "$second" >/dev/null; end=$(now)
            echo $(( (end - start) / 1000000 )) >>"$work/b"
        fi
        i=$((i + 1))
    done
    for side in a b; do
        [ -s "$work/$side" ] || continue
        label="$name"; [ "$side" = b ] && label="  vips copy, the same"
        sort -n "$work/$side" | awk -v name="$label" '
            { t[NR] = $1 }
            END { printf "%-28s best %.3f s  median %.3f s  spread %.3f s  (%d runs)\n",
                         name, t[1] / 1000, t[int((NR + 1) / 2)] / 1000, (t[NR] - t[1]) / 1000, NR }'
    done
}

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
time_pair "JPEG -> WebP" -- "$beamforge" render "$work/photo.jpg" "$work/out.webp" \
    -- vips copy "$work/photo.jpg" "$work/vips.webp[Q=92]"
time_pair "HEIC -> JPEG" -- "$beamforge" render "$work/photo.heic" "$work/out.jpg" \
    -- vips copy "$work/photo.heic" "$work/vips.jpg[Q=92]"
time_pair "JPEG -> JPEG (goal 0.23 s)" -- "$beamforge" render "$work/photo.jpg" "$work/out2.jpg" \
    -- vips copy "$work/photo.jpg" "$work/vips2.jpg[Q=92]"
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
