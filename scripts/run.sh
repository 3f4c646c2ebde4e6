#!/usr/bin/env bash
# Builds the client and the demo portal server, starts the server on a free loopback port with a
# fresh data folder, and opens the client against it. The server stops when the client closes.
# Any arguments go to the client (for example --api-url to use a real server instead; then no demo
# server is started).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
preset="${PORTAL_PRESET:-release}"
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$(nproc)" --target orvel-portal portal-demo-server

build="build/$preset"
client="$build/src/orvel-portal"

for arg in "$@"; do
  case "$arg" in
    --api-url*) exec "$client" "$@" ;;
  esac
done

server="$build/tools/demo-server/portal-demo-server"
data_dir=$(mktemp -d -t orvel-demo-XXXXXX)
port_file="$data_dir.port"
"$server" --port 0 --data-dir "$data_dir" >"$port_file" &
server_pid=$!
cleanup() {
  kill "$server_pid" 2>/dev/null || true
  wait "$server_pid" 2>/dev/null || true
  rm -rf "$data_dir" "$port_file"
}
trap cleanup EXIT INT TERM

url=""
for _ in $(seq 1 100); do
  url=$(sed -n 's/^listening on \(http[^ ]*\).*/\1/p' "$port_file" | head -n 1)
  [ -n "$url" ] && break
  if ! kill -0 "$server_pid" 2>/dev/null; then
    echo "run: the demo server did not start" >&2
    exit 1
  fi
  sleep 0.1
done
if [ -z "$url" ]; then
  echo "run: the demo server did not report its address" >&2
  exit 1
fi
echo "run: demo server at $url (data in $data_dir)"
"$client" --api-url "$url" "$@"
