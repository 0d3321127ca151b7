#!/usr/bin/env python3
"""A real HTTP server on loopback for the download tests.

usage: http_server.py ROOT [CERT KEY]   -- prints the port on the first line, then serves
until killed; over TLS when given a certificate and its key.
Files under ROOT are served by name; a few paths behave badly on purpose.
"""
import ssl
import sys
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from pathlib import Path

ROOT = Path(sys.argv[1])


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def send(self, status, body, content_type="application/octet-stream", extra=()):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        for k, v in extra:
            self.send_header(k, v)
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        # Asked as a proxy ("GET http://host/path"): serve the path, and say so.
        proxied = self.path.startswith("http://")
        target = urllib.parse.urlsplit(self.path).path if proxied else self.path
        path = urllib.parse.unquote(target.split("?")[0])
        if path == "/proxied":
            return self.send(200 if proxied else 404, b"through the proxy" if proxied else b"direct", "text/plain")
        if path == "/page.html":
            body = b"<!DOCTYPE html><HTML><BODY>" + b"Not an image. " * 200 + b"</BODY></HTML>"
            return self.send(200, body, "text/html")
        if path == "/tiny":
            return self.send(200, bytes(range(256)) + bytes(144))
        if path == "/hang":
            time.sleep(3600)
            return None
        if path == "/redirect":
            return self.send(302, b"", extra=[("Location", "/good.jpg")])
        if path == "/redirect-to":
            target = urllib.parse.unquote(urllib.parse.urlsplit(self.path).query)
            return self.send(302, b"", extra=[("Location", target)])
        if path == "/status-503":
            return self.send(503, b"503", "text/plain")
        if path == "/empty":
            return self.send(200, b"", "text/plain")
        if path == "/drip":
            self.send_response(200)
            self.send_header("Content-Type", "text/html")
            self.send_header("Content-Length", "100000")
            self.end_headers()
            try:
                for _ in range(100000):
                    self.wfile.write(b"<")
                    self.wfile.flush()
                    time.sleep(1)
            except (BrokenPipeError, ConnectionResetError):
                return None
            return None
        if path == "/to-file-scheme":
            return self.send(302, b"", extra=[("Location", "file:///etc/passwd")])
        if path == "/endless":
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            self.end_headers()
            chunk = bytes(65536)
            try:
                while True:
                    self.wfile.write(chunk)
            except (BrokenPipeError, ConnectionResetError):
                return None
        if path == "/echo-headers":
            return self.send(200, str(self.headers).encode(), "text/plain")
        file = (ROOT / path.lstrip("/")).resolve()
        if ROOT.resolve() in file.parents and file.is_file():
            return self.send(200, file.read_bytes(), "image/jpeg")
        return self.send(404, b"<html><body>404 Not Found</body></html>", "text/html")

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        return self.send(200, b"posted:" + self.rfile.read(length), "text/plain")


server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
if len(sys.argv) > 3:
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(sys.argv[2], sys.argv[3])
    server.socket = context.wrap_socket(server.socket, server_side=True)
server.daemon_threads = True
print(server.server_address[1], flush=True)
server.serve_forever()
