#!/usr/bin/env python3
"""Serves the browser bundle on loopback, each file in the compressed form the browser accepts.

For NAME the bundle holds NAME.br and NAME.gz beside it (app/web/finish_bundle.py); a request
whose Accept-Encoding names br (or gzip) gets that file with Content-Encoding, else NAME as it
is. Every answer says Vary: Accept-Encoding and Cache-Control: no-cache with an ETag, so the
browser checks a kept copy with one small request (304) instead of loading it again.

Usage: serve.py FOLDER [PORT]   (127.0.0.1 only; Ctrl-C stops it)
"""

import email.utils
import http.server
import os
import sys

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".webmanifest": "application/manifest+json",
    ".png": "image/png",
    ".json": "application/json",
}
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))


def accepted(header):
    """The content codings an Accept-Encoding header allows (q=0 refuses one)."""
    codings = set()
    for part in (header or "").split(","):
        name, _, params = part.strip().partition(";")
        q = params.strip()
        if q.startswith("q=") and float(q[2:] or 0) == 0:
            continue
        codings.add(name.strip().lower())
    return codings


class BundleHandler(http.server.BaseHTTPRequestHandler):
    """Serves `folder` (set on a subclass) read-only: GET and HEAD of its files."""

    folder = "."
    protocol_version = "HTTP/1.1"

    def log_message(self, format, *args):  # noqa: A002 - the base class's name
        pass

    def do_HEAD(self):  # noqa: N802 - the base class's name
        self.answer(body=False)

    def do_GET(self):  # noqa: N802 - the base class's name
        self.answer(body=True)

    def resolve(self):
        path = self.path.split("?", 1)[0].split("#", 1)[0]
        if path.endswith("/"):
            path += "index.html"
        name = os.path.normpath(path.lstrip("/"))
        if name.startswith("..") or os.path.isabs(name) or name.endswith((".gz", ".br")):
            return None
        full = os.path.join(self.folder, name)
        return full if os.path.isfile(full) else None

    def answer(self, body):
        full = self.resolve()
        if not full:
            self.send_error(404)
            return
        send, coding = full, None
        allowed = accepted(self.headers.get("Accept-Encoding"))
        for name, suffix in ENCODINGS:
            if name in allowed and os.path.isfile(full + suffix):
                send, coding = full + suffix, name
                break
        stat = os.stat(send)
        etag = f'"{int(stat.st_mtime_ns):x}-{stat.st_size:x}-{coding or "identity"}"'
        self.send_response(304 if self.headers.get("If-None-Match") == etag else 200)
        self.send_header("Content-Type",
                         TYPES.get(os.path.splitext(full)[1], "application/octet-stream"))
        self.send_header("Cache-Control", "no-cache")
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("ETag", etag)
        self.send_header("Last-Modified", email.utils.formatdate(stat.st_mtime, usegmt=True))
        if coding:
            self.send_header("Content-Encoding", coding)
        if self.headers.get("If-None-Match") == etag:
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        self.send_header("Content-Length", str(stat.st_size))
        self.end_headers()
        if body:
            self.send_body(send, stat.st_size)

    def send_body(self, path, size):
        with open(path, "rb") as f:
            while chunk := f.read(1 << 16):
                self.wfile.write(chunk)


def handler_for(folder, base=BundleHandler):
    return type("Handler", (base,), {"folder": os.path.abspath(folder)})


class BundleServer(http.server.ThreadingHTTPServer):
    """A browser that leaves a page hangs up on what it was still loading: not worth a trace."""

    def handle_error(self, request, client_address):
        if not isinstance(sys.exc_info()[1], ConnectionError):
            super().handle_error(request, client_address)


def main():
    if len(sys.argv) not in (2, 3):
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    port = int(sys.argv[2]) if len(sys.argv) == 3 else 8080
    server = BundleServer(("127.0.0.1", port), handler_for(sys.argv[1]))
    print(f"serve: http://127.0.0.1:{port}/ (Ctrl-C stops)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
