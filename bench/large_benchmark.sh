#!/usr/bin/env bash
# bench/large_benchmark.sh FUNCTIONS_DIR RESULTS_FILE [SIDE]
#
# vesk_large against libvips and the I/O floor on a SIDE x SIDE (default
# 20000) uint8 tiled BigTIFF made by libvips, one thread each:
#   libvips   VIPS_CONCURRENCY=1: `vips hist_find` (the level counts), then
#             `vips maplut` through a 256-entry table of doubles into a
#             64-bit float tiled BigTIFF
#   floor     reading the input once (cat) and writing as many bytes as the
#             map (dd from /dev/zero), into the page cache and flushed
#             (vesk_large flushes its outputs before renaming them; libvips
#             does not flush)
#   vesk_large  'Functions', 'Vesk' (one map, as maplut writes one), the
#             64-bit float output; blocks of 1024 x 1024
# Each with its wall time and peak resident memory (GNU time). The files go
# to a temporary folder beside RESULTS_FILE (about 4 GB per map; removed).
# Run by tools/benchmark.sh; needs vesk_tiff.oct in FUNCTIONS_DIR.
set -euo pipefail
functions=$(cd "$1" && pwd)
results=$2
side=${3:-20000}
work=$(mktemp -d "$(dirname "$results")/large-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

# ELAPSED_SECONDS PEAK_KB CPU_SECONDS (user + system) of a command, from GNU
# time: on a machine shared with other jobs the CPU time is the steadier one.
measure() {
  /usr/bin/time -f '%e %M %U %S' -o "$work/time" "$@" > "$work/log" 2>&1 || {
    cat "$work/log" >&2
    exit 1
  }
  read -r elapsed peak user system < "$work/time"
  echo "$elapsed $peak $(awk "BEGIN { print $user + $system }")"
}

# The input: the 256 x 256 pattern (x + y) mod 256, repeated.
octave-cli --no-gui --quiet --eval \
  "imwrite(uint8(mod((0:255)' + (0:255), 256)), '$work/tile.pgm');" > /dev/null 2>&1
reps=$(((side + 255) / 256))
vips replicate "$work/tile.pgm" "$work/rep.v" "$reps" "$reps"
vips crop "$work/rep.v" "$work/in.tif[tile,tile-width=256,tile-height=256,bigtiff]" 0 0 "$side" "$side"
rm -f "$work/rep.v"
map_bytes=$((side * side * 8))

export VIPS_CONCURRENCY=1
read -r hist_s hist_kb hist_cpu < <(measure vips hist_find "$work/in.tif" "$work/hist.v")
# A 256-entry table of doubles (each level's contrast / 1e6: the shape of a map).
octave-cli --no-gui --quiet --eval \
  "fid = fopen('$work/lut.raw', 'w'); fwrite(fid, (0:255) / 255, 'double'); fclose(fid);" > /dev/null 2>&1
vips rawload "$work/lut.raw" "$work/lut.v" 256 1 1 --format double
read -r maplut_s maplut_kb maplut_cpu < <(measure vips maplut "$work/in.tif" \
  "$work/vips_map.tif[tile,tile-width=256,tile-height=256,bigtiff]" "$work/lut.v")
rm -f "$work/vips_map.tif"

sync
read -r read_s read_kb read_cpu < <(measure sh -c "cat '$work/in.tif' > /dev/null")
read -r cache_s cache_kb cache_cpu < <(measure dd if=/dev/zero of="$work/floor.bin" bs=1M \
  count=$((map_bytes / 1048576)) status=none)
rm -f "$work/floor.bin"
read -r write_s write_kb write_cpu < <(measure dd if=/dev/zero of="$work/floor.bin" bs=1M \
  count=$((map_bytes / 1048576)) conv=fsync status=none)
rm -f "$work/floor.bin"

read -r large_s large_kb large_cpu < <(measure octave-cli --no-gui --quiet --eval \
  "addpath('$functions'); vesk_large('$work/in.tif', '$work/out', 'Functions', 'Vesk', 'Progress', false);")

{
  echo "vesk_large against libvips, $side x $side uint8 tiled BigTIFF, one thread"
  echo "(map: 64-bit float tiled BigTIFF of $((map_bytes / 1000000)) MB; load before $(cut -d ' ' -f 1-3 /proc/loadavg))"
  row() { printf '%-44s %10s %10s %10s\n' "$@"; }
  row "step" "seconds" "CPU s" "peak MB"
  row "libvips hist_find (counts)" "$hist_s" "$hist_cpu" $((hist_kb / 1024))
  row "libvips maplut (map, 256 doubles)" "$maplut_s" "$maplut_cpu" $((maplut_kb / 1024))
  row "libvips both" "$(awk "BEGIN { print $hist_s + $maplut_s }")" \
      "$(awk "BEGIN { print $hist_cpu + $maplut_cpu }")" "-"
  row "floor: read the input once (cat)" "$read_s" "$read_cpu" $((read_kb / 1024))
  row "floor: write the map's bytes (dd, page cache)" "$cache_s" "$cache_cpu" $((cache_kb / 1024))
  row "floor: write the map's bytes (dd, fsync)" "$write_s" "$write_cpu" $((write_kb / 1024))
  row "floor: read + write flushed" "$(awk "BEGIN { print $read_s + $write_s }")" \
      "$(awk "BEGIN { print $read_cpu + $write_cpu }")" "-"
  row "vesk_large, Vesk, double (both passes)" "$large_s" "$large_cpu" $((large_kb / 1024))
  echo "(load after $(cut -d ' ' -f 1-3 /proc/loadavg))"
} | tee "$results"
