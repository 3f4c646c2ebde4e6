#!/usr/bin/env bash
# Scrolls the flyer gallery from top to bottom at a steady pace (80 px per 16 ms frame) against a
# local server, for 200 and for 1,000 flyers whose previews are 1600x1600 JPEGs, and reports the
# longest GUI-thread stall and the peak memory above the idle client.
# COUNTS="200 1000" and PIXELS_PER_FRAME change the runs; BUILD_DIR uses an existing build tree.
set -euo pipefail
cd "$(dirname "$0")/.."
counts="${COUNTS:-200 1000}"
build="${BUILD_DIR:-build/release}"
if [[ -z "${BUILD_DIR:-}" ]]; then
  cmake --preset release >/dev/null
  cmake --build --preset release --target bench_gallery >/dev/null
fi

work=$(mktemp -d -t orvel-gallery-XXXXXX)
trap 'kill "${server_pid:-0}" 2>/dev/null || true; rm -rf "$work"' EXIT
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
"$build/bench/bench_gallery" make-previews "$work/previews" 40

for count in $counts; do
  python3 bench/gallery_server.py "$count" "$work/previews" >"$work/port" &
  server_pid=$!
  for _ in $(seq 1 50); do [[ -s "$work/port" ]] && break; sleep 0.1; done
  port=$(cat "$work/port")
  echo "== $count flyers"
  "$build/bench/bench_gallery" run "http://127.0.0.1:$port/" "${PIXELS_PER_FRAME:-80}"
  kill "$server_pid"
  wait "$server_pid" 2>/dev/null || true
  : >"$work/port"
done
echo "goals: longest stall <= 50 ms; peak above idle <= 150 MiB and the same for 200 and 1000"
