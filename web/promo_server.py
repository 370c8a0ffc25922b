#!/usr/bin/env python3
"""A promotion server on 127.0.0.1 for the browser build's test: the exit
rules, the promotion rules and the three pictures they name (the pictures of
tests/game/promo/). Every answer lets any page read it (CORS), since the page
comes from another origin (another port).

  promo_server.py [--port N] [--log FILE] [--bomb]

--log appends "METHOD PATH ORIGIN" for every request; --bomb serves, in place
of each picture, a PNG of a few hundred bytes whose header claims 40000 x 40000
pixels (6.4 GB once decoded).
"""
import argparse
import http.server
import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
PICTURES = os.path.join(HERE, "..", "tests", "game", "promo")
EXIT_PATH = "/zentrova_extra/universal/back_exit.xml"
RULES_PATH = "/zentrova_extra/universal/start_universal_landscape.txt"


def bomb_png(side=40000):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    header = struct.pack(">IIBBBBB", side, side, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(b"\0" * 4096, 9))
            + chunk(b"IEND", b""))


def feed(base, bomb=False):
    def picture(name):
        if bomb:
            return bomb_png(), "image/png"
        with open(os.path.join(PICTURES, name), "rb") as f:
            return f.read(), "image/png"
    return {
        EXIT_PATH: (("<ids>a.b,c.d,e.f,g.h</ids>\n<img>%s/img/exit.png</img>\n" % base).encode(), "text/xml"),
        RULES_PATH: (("a=on|b=off|useCase=3|load=4|show=2|apps=com.zentrova.one,com.zentrova.two,"
                      "com.zentrova.three,com.zentrova.four|thumb=%s/img/thumb.png|ad=com.zentrova.panel"
                      "|adImg=%s/img/ad.png\n" % (base, base)).encode(), "text/plain"),
        "/img/exit.png": picture("exit.png"),
        "/img/thumb.png": picture("thumb.png"),
        "/img/ad.png": picture("ad.png"),
    }


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, default=8081)
    parser.add_argument("--log")
    parser.add_argument("--bomb", action="store_true")
    args = parser.parse_args()
    base = "http://127.0.0.1:%d" % args.port
    answers = feed(base, args.bomb)

    class Handler(http.server.BaseHTTPRequestHandler):
        def note(self):
            if args.log:
                with open(args.log, "a") as f:
                    f.write("%s %s %s\n" % (self.command, self.path, self.headers.get("Origin", "-")))

        def do_GET(self):
            self.note()
            body, kind = answers.get(self.path.split("?", 1)[0], (b"not here\n", "text/plain"))
            self.send_response(200 if self.path.split("?", 1)[0] in answers else 404)
            self.send_header("Content-Type", kind)
            self.send_header("Content-Length", str(len(body)))
            self.send_header("Access-Control-Allow-Origin", "*")
            self.send_header("Cache-Control", "no-store")
            self.end_headers()
            self.wfile.write(body)

        def log_message(self, fmt, *a):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), Handler)
    print("serving the promotion feed on %s/" % base, flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        sys.exit(0)


if __name__ == "__main__":
    main()
