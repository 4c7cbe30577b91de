#!/usr/bin/env python3
"""Stand-in for the company's web server in tests.

POST /adm/Upload.aspx   multipart form ("File", "nmArquivo", "dsCaminho", "sgOperacao"); with
                        sgOperacao "I" stores File at <root>/<dsCaminho>/<nmArquivo>.
GET  /<path>            reads a stored file back.
GET  /__log             JSON list of every request seen (method, path, headers, form parts).
GET  /__fail-next/<n>   the next upload answers with HTTP status n.
GET  /__drop?size=N&send=M
                        announces N bytes, sends M of them and drops the connection.
Any other method (PUT, DELETE, ...) is recorded and answered with 204, so a client's request
headers can be inspected.

Prints "LISTENING <port>" on stdout once it accepts connections and exits when its standard
input closes, so it never outlives the process that started it. Standard library only.
"""
import argparse
import json
import os
import sys
import threading
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qs, unquote, urlsplit

LOG = []
LOG_LOCK = threading.Lock()
STATE = {"fail_next": 0}


def parse_multipart(body, boundary):
    """Returns the parts in the order they were sent: dicts with name, filename, type, data."""
    parts = []
    delimiter = b"--" + boundary
    for chunk in body.split(delimiter)[1:]:
        if chunk.startswith(b"--"):
            break
        chunk = chunk[2:] if chunk.startswith(b"\r\n") else chunk
        head, _, data = chunk.partition(b"\r\n\r\n")
        if data.endswith(b"\r\n"):
            data = data[:-2]
        info = {"name": None, "filename": None, "type": None, "data": data}
        for line in head.decode("utf-8", "replace").split("\r\n"):
            key, _, value = line.partition(":")
            key = key.strip().lower()
            if key == "content-disposition":
                for item in value.split(";"):
                    k, _, v = item.strip().partition("=")
                    if k in ("name", "filename"):
                        info[k] = v.strip('"')
            elif key == "content-type":
                info["type"] = value.strip()
        parts.append(info)
    return parts


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "TestWebServer/1.0"

    def log_message(self, fmt, *args):
        pass

    def record(self, extra=None):
        entry = {"method": self.command, "path": self.path,
                 "headers": [[k, v] for k, v in self.headers.items()]}
        if extra:
            entry.update(extra)
        with LOG_LOCK:
            LOG.append(entry)

    def reply(self, status, body=b"", content_type="text/plain; charset=utf-8"):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)

    def read_body(self):
        length = int(self.headers.get("Content-Length") or 0)
        data = bytearray()
        while len(data) < length:
            block = self.rfile.read(min(1 << 16, length - len(data)))
            if not block:
                break
            data += block
        return bytes(data)

    def target(self, folder, name):
        root = os.path.realpath(self.server.root)
        path = os.path.realpath(os.path.join(root, folder.lstrip("/\\"), name.lstrip("/\\")))
        if not path.startswith(root + os.sep):
            return None
        return path

    def do_POST(self):
        url = urlsplit(self.path)
        body = self.read_body()
        if url.path != "/adm/Upload.aspx":
            self.record()
            return self.reply(404, b"not found")
        ctype = self.headers.get("Content-Type", "")
        boundary = None
        for item in ctype.split(";"):
            k, _, v = item.strip().partition("=")
            if k == "boundary":
                boundary = v.strip('"').encode()
        parts = parse_multipart(body, boundary) if boundary else []
        self.record({"parts": [{"name": p["name"], "filename": p["filename"], "type": p["type"],
                                "size": len(p["data"])} for p in parts]})
        if STATE["fail_next"]:
            status, STATE["fail_next"] = STATE["fail_next"], 0
            return self.reply(status, b"falha simulada")
        fields = {p["name"]: p for p in parts}
        if fields.get("sgOperacao", {}).get("data") != b"I" or "File" not in fields:
            return self.reply(400, b"formulario incompleto")
        folder = fields.get("dsCaminho", {}).get("data", b"").decode("utf-8")
        name = fields.get("nmArquivo", {}).get("data", b"").decode("utf-8")
        path = self.target(folder, name) if name else None
        if path is None:
            return self.reply(400, b"caminho invalido")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as out:
            out.write(fields["File"]["data"])
        return self.reply(200, b"OK")

    def do_GET(self):
        url = urlsplit(self.path)
        if url.path == "/__log":
            with LOG_LOCK:
                data = json.dumps(LOG).encode()
            return self.reply(200, data, "application/json")
        self.record()
        if url.path.startswith("/__fail-next/"):
            STATE["fail_next"] = int(url.path.rsplit("/", 1)[1])
            return self.reply(200, b"OK")
        if url.path == "/__drop":
            query = parse_qs(url.query)
            size = int(query.get("size", ["1000000"])[0])
            send = int(query.get("send", ["1000"])[0])
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            self.send_header("Content-Length", str(size))
            self.end_headers()
            self.wfile.write(b"x" * send)
            self.wfile.flush()
            self.close_connection = True
            return None
        path = self.target("", unquote(url.path))
        if path is None or not os.path.isfile(path):
            return self.reply(404, b"not found")
        size = os.path.getsize(path)
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Length", str(size))
        self.end_headers()
        with open(path, "rb") as src:
            while True:
                block = src.read(1 << 16)
                if not block:
                    break
                self.wfile.write(block)
        return None

    def do_other(self):
        self.read_body()
        self.record()
        self.send_response(204)
        self.send_header("Content-Length", "0")
        self.end_headers()

    do_PUT = do_other
    do_DELETE = do_other
    do_HEAD = do_other


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--port", type=int, default=0)
    args = parser.parse_args()
    server = ThreadingHTTPServer(("127.0.0.1", args.port), Handler)
    server.daemon_threads = True
    server.root = args.root
    threading.Thread(target=server.serve_forever, daemon=True).start()
    print("LISTENING %d" % server.server_address[1], flush=True)
    try:
        while sys.stdin.buffer.read(4096):
            pass
    except (KeyboardInterrupt, OSError):
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
