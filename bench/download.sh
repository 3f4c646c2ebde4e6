#!/usr/bin/env bash
# A 1 GiB sheet download through the client's repository against `curl -o`, in the same run,
# from a local static server on loopback. SIZE_MIB changes the size.
set -euo pipefail
cd "$(dirname "$0")/.."
size_mib="${SIZE_MIB:-1024}"

cmake --preset release >/dev/null
cmake --build --preset release --target bench_download >/dev/null

work=$(mktemp -d -t orvel-bench-XXXXXX)
trap 'kill "${server_pid:-0}" 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir -p "$work/www/velmoranes/get_ficha" "$work/out-client" "$work/out-curl"
head -c "$((size_mib * 1024 * 1024))" /dev/urandom >"$work/www/velmoranes/get_ficha/big.bin"

port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
python3 -m http.server "$port" --bind 127.0.0.1 --directory "$work/www" >/dev/null 2>&1 &
server_pid=$!
for _ in $(seq 1 50); do curl -s -o /dev/null "http://127.0.0.1:$port/" && break; sleep 0.1; done

start=$(date +%s.%N)
curl -s -o "$work/out-curl/big.bin" "http://127.0.0.1:$port/velmoranes/get_ficha/big.bin"
end=$(date +%s.%N)
curl_s=$(echo "$end - $start" | bc -l)

out=$(build/release/bench/bench_download "http://127.0.0.1:$port/" big.bin "$work/out-client")
echo "$out"
client_s=$(echo "$out" | sed -n 's/.*seconds=\([0-9.]*\).*/\1/p')
cmp -s "$work/out-client/big.bin" "$work/www/velmoranes/get_ficha/big.bin" && echo "content: identical"
printf 'curl -o: %.2f s; client: %.2f s; ratio %.2f (goal <= 1.5); size %d MiB\n' \
  "$curl_s" "$client_s" "$(echo "$client_s / $curl_s" | bc -l)" "$size_mib"
