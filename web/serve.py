#!/usr/bin/env python3
"""Serves the pack's web site (build-web/site) on this machine, as a static web server would.

    serve.py SITE [--host 127.0.0.1] [--port 8000]

Prints the address to open ("http://127.0.0.1:8000/") on a line of its own once it
listens; --port 0 takes any free port (the tests do). What it does, which a school's
own server should do as well (see the README):

  - sends each file with its type: application/wasm for the module (browsers compile
    it while it downloads only then), text/javascript, text/html and so on;
  - sends the precompressed copy (file.br, file.gz) with Content-Encoding when the
    browser accepts it, and Vary: Accept-Encoding;
  - lets browsers keep the files whose names carry a hash of their contents for good
    (Cache-Control: immutable, a year), and makes them ask again for the pages, whose
    names stay (no-cache, answered with 304 Not Modified while a page is unchanged).
"""
import argparse
import email.utils
import http.server
import os
import re
import sys
import urllib.parse

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".css": "text/css; charset=utf-8",
    ".json": "application/json",
    ".txt": "text/plain; charset=utf-8",
    ".svg": "image/svg+xml",
    ".png": "image/png",
    ".ico": "image/x-icon",
    ".webmanifest": "application/manifest+json",
}
# The precompressed copies, in the order they are preferred.
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))
# A name that carries a hash of the file's contents: hororo.1a2b3c4d5e.wasm.
HASHED = re.compile(r"\.[0-9a-f]{10}\.[a-z]+$")


def accepted(header):
    """The content codings an Accept-Encoding header accepts (q=0 refuses one)."""
    codings = set()
    for part in header.split(","):
        fields = [f.strip() for f in part.split(";")]
        if not fields[0]:
            continue
        refused = any(f.replace(" ", "") in ("q=0", "q=0.0", "q=0.00", "q=0.000") for f in fields[1:])
        if not refused:
            codings.add(fields[0].lower())
    return codings


class SiteHandler(http.server.BaseHTTPRequestHandler):
    server_version = "hororo-site"
    protocol_version = "HTTP/1.1"

    def do_GET(self):
        self.send_site_file(body=True)

    def do_HEAD(self):
        self.send_site_file(body=False)

    def log_message(self, format, *args):
        if not self.server.quiet:
            super().log_message(format, *args)

    def log_request(self, code="-", size="-"):
        # Logged once the answer is sent, with the bytes it took on the wire (the
        # status line and headers with the body), for the benchmark to add up.
        pass

    def end_headers(self):
        self.sent_bytes = sum(len(line) for line in getattr(self, "_headers_buffer", [])) + 2
        super().end_headers()

    def site_path(self):
        """The file of the site the request names, or None."""
        path = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path)
        if path.endswith("/"):
            path += "index.html"
        root = self.server.site
        full = os.path.realpath(os.path.join(root, path.lstrip("/")))
        if full != root and not full.startswith(root + os.sep):
            return None
        if not os.path.isfile(full) or full.endswith((".br", ".gz")):
            return None
        return full

    def send_site_file(self, body):
        full = self.site_path()
        if full is None:
            self.send_error(404, "Not Found")
            return
        name = os.path.basename(full)
        extension = os.path.splitext(name)[1]
        content_type = TYPES.get(extension, "application/octet-stream")
        sent, coding = full, None
        codings = accepted(self.headers.get("Accept-Encoding", ""))
        for candidate, suffix in ENCODINGS:
            if candidate in codings and os.path.isfile(full + suffix):
                sent, coding = full + suffix, candidate
                break
        status = os.stat(sent)
        tag = '"%x-%x%s"' % (int(status.st_mtime_ns), status.st_size, "-" + coding if coding else "")
        modified = email.utils.formatdate(status.st_mtime, usegmt=True)
        not_modified = self.headers.get("If-None-Match") == tag

        self.send_response(304 if not_modified else 200)
        self.send_header("Content-Type", content_type)
        if coding:
            self.send_header("Content-Encoding", coding)
        if any(os.path.isfile(full + suffix) for _, suffix in ENCODINGS):
            self.send_header("Vary", "Accept-Encoding")
        if HASHED.search(name):
            self.send_header("Cache-Control", "public, max-age=31536000, immutable")
        else:
            self.send_header("Cache-Control", "no-cache")
        self.send_header("ETag", tag)
        self.send_header("Last-Modified", modified)
        self.send_header("X-Content-Type-Options", "nosniff")
        self.send_header("Content-Length", "0" if not_modified else str(status.st_size))
        self.end_headers()
        if body and not not_modified:
            with open(sent, "rb") as f:
                while chunk := f.read(1 << 16):
                    self.wfile.write(chunk)
                    self.sent_bytes += len(chunk)
        self.log_message('"%s" %s %d', self.requestline, 304 if not_modified else 200, self.sent_bytes)


class SiteServer(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        # A browser that closes its connection mid-answer (a tab closed, a page left) is
        # no fault of the server's.
        if isinstance(sys.exc_info()[1], ConnectionError):
            return
        super().handle_error(request, client_address)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("site")
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=8000)
    parser.add_argument("--quiet", action="store_true", help="log no requests")
    args = parser.parse_args()
    site = os.path.realpath(args.site)
    if not os.path.isfile(os.path.join(site, "index.html")):
        sys.exit(f"{args.site} holds no site (no index.html): run make web first")
    server = SiteServer((args.host, args.port), SiteHandler)
    server.site = site
    server.quiet = args.quiet
    host, port = server.server_address[:2]
    print(f"http://{host}:{port}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
