#!/usr/bin/env python3
"""A loopback HTTP server for the upload benchmark: reads every POST body in chunks, counts its
bytes, throws them away and answers 200 with the count. Stops after `--requests` uploads."""
import argparse
import http.server
import json
import sys


class Sink(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def do_POST(self):
        left = int(self.headers.get("Content-Length", "0"))
        received = 0
        while left > 0:
            chunk = self.rfile.read(min(left, 1 << 20))
            if not chunk:
                break
            received += len(chunk)
            left -= len(chunk)
        body = json.dumps({"received": received}).encode()
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)
        self.server.handled += 1

    def log_message(self, *args):
        pass


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("port", type=int)
    parser.add_argument("--requests", type=int, default=10)
    args = parser.parse_args()
    server = http.server.HTTPServer(("127.0.0.1", args.port), Sink)
    server.handled = 0
    server.timeout = 600
    while server.handled < args.requests:
        server.handle_request()
    return 0


if __name__ == "__main__":
    sys.exit(main())
