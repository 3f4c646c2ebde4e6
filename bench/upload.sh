#!/usr/bin/env bash
# A 1 GiB archive uploaded through the client's repository against `curl -F files=@archive.zip`,
# in the same run, to a local sink server on loopback. SIZE_MIB changes the size; BUILD_DIR
# points at an existing build tree (with PORTAL_BUILD_BENCH=ON) instead of the release preset.
set -euo pipefail
cd "$(dirname "$0")/.."
size_mib="${SIZE_MIB:-1024}"

if [[ -n "${BUILD_DIR:-}" ]]; then
  build="$BUILD_DIR"
  cmake --build "$build" --target bench_upload >/dev/null
else
  build=build/release
  cmake --preset release >/dev/null
  cmake --build --preset release --target bench_upload >/dev/null
fi

work=$(mktemp -d -t orvel-bench-XXXXXX)
trap 'kill "${server_pid:-0}" 2>/dev/null || true; rm -rf "$work"' EXIT
head -c "$((size_mib * 1024 * 1024))" /dev/urandom >"$work/archive.zip"

port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
python3 bench/upload_sink.py "$port" --requests 2 &
server_pid=$!
for _ in $(seq 1 50); do
  python3 -c "import socket; socket.create_connection(('127.0.0.1', $port)).close()" 2>/dev/null && break
  sleep 0.1
done

start=$(date +%s.%N)
curl_answer=$(curl -s -F "files=@$work/archive.zip" "http://127.0.0.1:$port/velmoranes/upload-zip")
end=$(date +%s.%N)
curl_s=$(echo "$end - $start" | bc -l)
echo "curl: $curl_answer"

out=$("$build/bench/bench_upload" "http://127.0.0.1:$port/" "$work/archive.zip")
echo "$out"
client_s=$(echo "$out" | sed -n 's/.*seconds=\([0-9.]*\).*/\1/p')
printf 'curl -F: %.2f s; client: %.2f s; ratio %.2f (goal <= 1.5); size %d MiB\n' \
  "$curl_s" "$client_s" "$(echo "$client_s / $curl_s" | bc -l)" "$size_mib"
echo "$out" | sed -n 's/.*above_idle_mib=\([0-9.]*\).*/peak memory above idle: \1 MiB (goal <= 32)/p'
