#!/usr/bin/env python3
"""Serves the browser build on 127.0.0.1.

  server.py DIR [--port N] [--file URLPATH=FILE ...] [--post-to FILE]

--file serves one more file under a path of its own (a test's script);
--post-to writes the body of every POST into FILE (the trace a test page sends back).
"""
import argparse
import http.server
import os
import sys


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("dir")
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--file", action="append", default=[])
    parser.add_argument("--post-to")
    args = parser.parse_args()
    extra = dict(item.split("=", 1) for item in args.file)
    root = os.path.abspath(args.dir)

    class Handler(http.server.SimpleHTTPRequestHandler):
        extensions_map = {
            ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm",
            ".data": "application/octet-stream", ".css": "text/css", ".png": "image/png",
            ".txt": "text/plain", "": "application/octet-stream",
        }

        def __init__(self, *a, **kw):
            super().__init__(*a, directory=root, **kw)

        def end_headers(self):
            self.send_header("Cache-Control", "no-store")
            super().end_headers()

        def do_GET(self):
            path = self.path.split("?", 1)[0]
            if path in extra:
                with open(extra[path], "rb") as f:
                    body = f.read()
                self.send_response(200)
                self.send_header("Content-Type", "text/plain")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)
                return
            super().do_GET()

        def do_POST(self):
            body = self.rfile.read(int(self.headers.get("Content-Length", 0)))
            if args.post_to:
                with open(args.post_to, "ab") as f:
                    f.write(body)
            self.send_response(204)
            self.end_headers()

        def log_message(self, fmt, *a):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), Handler)
    print(f"serving {root} on http://127.0.0.1:{args.port}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        sys.exit(0)


if __name__ == "__main__":
    main()
