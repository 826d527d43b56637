#!/usr/bin/env python3
"""A SiDS telemetry server for the link tests, on a free loopback port.

Prints its port on the first line, then one JSON object per request it gets
(path, content type, body, the form as a list of pairs, the answer given).
Arguments are the answers, one per request in order, the last one repeated:
"201", "500:reason text" (status and reply body), "slow" (201 after a second
and a half), or "hang" (never answers).
Ends by itself after two minutes, should the test that started it be gone.
"""
import json
import os
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qsl

ANSWERS = sys.argv[1:] or ["201"]
LIFETIME_S = 120

lock = threading.Lock()
served = 0


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def do_POST(self):
        global served
        body = self.rfile.read(int(self.headers.get("Content-Length", 0))).decode()
        with lock:
            answer = ANSWERS[min(served, len(ANSWERS) - 1)]
            served += 1
        print(json.dumps({
            "path": self.path,
            "content_type": self.headers.get("Content-Type"),
            "user_agent": self.headers.get("User-Agent"),
            "body": body,
            "form": parse_qsl(body, keep_blank_values=True),
            "answer": answer,
        }), flush=True)
        if answer == "hang":
            time.sleep(LIFETIME_S)
            return
        if answer == "slow":
            time.sleep(1.5)
            answer = "201"
        status, _, reply = answer.partition(":")
        data = reply.encode()
        self.send_response(int(status))
        self.send_header("Content-Type", "text/plain")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def log_message(self, *args):
        pass


def main():
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    threading.Timer(LIFETIME_S, lambda: os._exit(0)).start()
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
