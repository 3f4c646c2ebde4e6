#!/usr/bin/env python3
"""A local stand-in for the flyer endpoints of the portal: COUNT flyers, paged by limit/offset,
each with its own preview address served from a few 1600x1600 JPEG files."""
import json
import os
import sys
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qs, urlsplit

count = int(sys.argv[1])
previews_dir = sys.argv[2]
previews = sorted(f for f in os.listdir(previews_dir) if f.endswith(".jpg"))
blobs = [open(os.path.join(previews_dir, f), "rb").read() for f in previews]


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def send(self, status, body, content_type):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        url = urlsplit(self.path)
        if url.path == "/velmoranes/get_flyers":
            query = parse_qs(url.query)
            limit = int(query["limit"][0])
            offset = int(query["offset"][0])
            page = [{"nombre": f"Flyer-{i:04d}.pdf", "preview": f"p{i:04d}.jpg"}
                    for i in range(offset, min(count, offset + limit))]
            self.send(200, json.dumps(page).encode(), "application/json")
        elif url.path.startswith("/velmoranes/get_flyer_preview/p"):
            number = int(url.path.rsplit("/p", 1)[1].split(".")[0])
            self.send(200, blobs[number % len(blobs)], "image/jpeg")
        else:
            self.send(404, b'{"detail":"Not Found"}', "application/json")


class Server(ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        pass  # the client aborts the previews that scrolled away


server = Server(("127.0.0.1", 0), Handler)
print(server.server_address[1], flush=True)
server.serve_forever()
