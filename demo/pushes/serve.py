#!/usr/bin/env python3
"""A loopback stand-in for the services the sample pushes reach: the server holding the chat senders'
avatars (GET /avatars/<name>) and the customer-messaging tracking endpoint (POST /track/push/events,
each receipt appended as one line to RECEIPTS). Listens on 127.0.0.1 on a free port, which it writes
to PORT_FILE once it is ready.

    serve.py PORT_FILE RECEIPTS
"""
import http.server
import json
import pathlib
import sys

AVATARS = pathlib.Path(__file__).resolve().parent / "avatars"
port_file, receipts = sys.argv[1], sys.argv[2]


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        name = self.path.removeprefix("/avatars/")
        path = AVATARS / name
        if not self.path.startswith("/avatars/") or "/" in name or not path.is_file():
            self.send_error(404)
            return
        body = path.read_bytes()
        self.send_response(200)
        self.send_header("Content-Type", "image/png")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_POST(self):
        body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
        if self.path != "/track/push/events":
            self.send_error(404)
            return
        with open(receipts, "a", encoding="utf-8") as out:
            # The API key is a credential: the receipt is kept without it.
            out.write(json.dumps({"authorized": self.headers.get("Authorization", "").startswith("Bearer "),
                                  "receipt": json.loads(body)}) + "\n")
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", "2")
        self.end_headers()
        self.wfile.write(b"{}")

    def log_message(self, *args):
        pass


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
pathlib.Path(port_file).write_text(str(server.server_address[1]))
server.serve_forever()
