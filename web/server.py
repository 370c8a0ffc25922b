#!/usr/bin/env python3
"""Serves the browser build on 127.0.0.1.

  server.py DIR [--port N] [--log FILE]

Files are sent gzip-compressed to a browser that accepts it (compressed once
and kept), with an ETag and "Cache-Control: no-cache": a browser keeps them
and asks again with If-None-Match, answered "304 Not Modified" while the file
is unchanged. --log appends "METHOD PATH STATUS BYTES" for every request.
"""
import argparse
import gzip
import hashlib
import http.server
import os
import sys
import threading

TYPES = {
    ".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8", ".wasm": "application/wasm",
    ".data": "application/octet-stream", ".css": "text/css", ".png": "image/png", ".txt": "text/plain",
    ".webmanifest": "application/manifest+json", ".svg": "image/svg+xml", ".ico": "image/x-icon",
}
COMPRESSED = {".html", ".js", ".wasm", ".data", ".css", ".txt", ".webmanifest", ".svg"}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("dir")
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--log")
    args = parser.parse_args()
    root = os.path.realpath(args.dir)
    kept = {}  # path -> (mtime, size, etag, body, gzipped body)
    lock = threading.Lock()

    def load(path):
        st = os.stat(path)
        with lock:
            entry = kept.get(path)
            if entry and entry[0] == st.st_mtime_ns and entry[1] == st.st_size:
                return entry
        with open(path, "rb") as f:
            body = f.read()
        etag = '"%s"' % hashlib.sha256(body).hexdigest()[:20]
        packed = gzip.compress(body, 9, mtime=0) if os.path.splitext(path)[1] in COMPRESSED else None
        entry = (st.st_mtime_ns, st.st_size, etag, body, packed)
        with lock:
            kept[path] = entry
        return entry

    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def note(self, status, size):
            if args.log:
                with open(args.log, "a") as f:
                    f.write("%s %s %d %d\n" % (self.command, self.path, status, size))

        def fail(self, status):
            body = b"not here\n"
            self.send_response(status)
            self.send_header("Content-Type", "text/plain")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            if self.command != "HEAD":
                self.wfile.write(body)
            self.note(status, len(body))

        def do_GET(self):
            name = self.path.split("?", 1)[0].split("#", 1)[0]
            if name.endswith("/"):
                name += "index.html"
            path = os.path.realpath(os.path.join(root, name.lstrip("/")))
            if not path.startswith(root + os.sep) or not os.path.isfile(path):
                return self.fail(404)
            _, _, etag, body, packed = load(path)
            if self.headers.get("If-None-Match") == etag:
                self.send_response(304)
                self.send_header("ETag", etag)
                self.send_header("Cache-Control", "no-cache")
                self.send_header("Content-Length", "0")
                self.end_headers()
                return self.note(304, 0)
            gzipped = packed is not None and "gzip" in self.headers.get("Accept-Encoding", "")
            out = packed if gzipped else body
            self.send_response(200)
            self.send_header("Content-Type", TYPES.get(os.path.splitext(path)[1], "application/octet-stream"))
            self.send_header("Content-Length", str(len(out)))
            self.send_header("ETag", etag)
            self.send_header("Cache-Control", "no-cache")
            self.send_header("Vary", "Accept-Encoding")
            if gzipped:
                self.send_header("Content-Encoding", "gzip")
            self.end_headers()
            if self.command != "HEAD":
                self.wfile.write(out)
            self.note(200, len(out))

        do_HEAD = do_GET

        def log_message(self, fmt, *a):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), Handler)
    server.daemon_threads = True
    print(f"serving {root} on http://127.0.0.1:{args.port}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        sys.exit(0)


if __name__ == "__main__":
    main()
