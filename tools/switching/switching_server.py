#!/usr/bin/env python3
"""A switching-state server for tests and demos.

It answers POST /s/SwitchingState.aspx the way the game's server does: the body is a JSON string
whose content is the JSON text of the answer object (encoded twice), unless the chosen answer
says otherwise. The answer is chosen with --answer, or per request with the URL query
"?answer=NAME", which wins. Each request is checked (method, path, content type, the form's
fields "gameid", "platid" and "versionnumber" in that order, each decimal); a request that fails
a check gets status 400 with the reason as the body.

For every request one JSON line goes to stdout: {"path", "contentType", "body", "answer",
"problem"}, so a test can read what the server saw. The first line is "port N", the port it
listens on (--port 0 picks a free one).

    switching_server.py make-cert DIR          # DIR/cert.pem and DIR/key.pem, for 127.0.0.1
    switching_server.py serve --cert DIR/cert.pem --key DIR/key.pem --port 0 --answer full

With --exit-with-stdin it stops when its standard input closes, so a test that starts it through
a pipe cannot leave it running, even when the test itself dies.

Without --cert it speaks plain HTTP (the game speaks plain HTTP to a loopback address only).
The answer "never" reads the request and never answers: the connection stays open until the
server stops.
"""

import argparse
import http.server
import json
import os
import ssl
import subprocess
import sys
import threading
import urllib.parse

PATH = "/s/SwitchingState.aspx"
FORM_CONTENT_TYPE = "application/x-www-form-urlencoded"
FORM_FIELDS = ["gameid", "platid", "versionnumber"]

IDENTITY = {"gameid": "1061", "gamename": "Ringfall", "platid": "1117", "platname": "desktop",
            "Versionnumber": "1100"}
ALL_ON = {"1002": {"status": "1"}, "1011": {"status": "1"}, "1014": {"status": "1"}}


def twice(answer):
    return json.dumps(json.dumps(answer))


def once(answer):
    return json.dumps(answer)


# name -> the response body
ANSWERS = {
    # every feature on
    "full": twice(dict(IDENTITY, status="1", data=ALL_ON)),
    # the same object, encoded only once
    "once": once(dict(IDENTITY, status="1", data=ALL_ON)),
    # advertising on, no feature switches
    "no-data": twice(dict(IDENTITY, status="1")),
    # advertising off: the switches are not read
    "status-0": twice(dict(IDENTITY, status="0", data=ALL_ON)),
    # forced exit switched off, the other features left as they are
    "exit-off": twice(dict(IDENTITY, status="1", data={"1011": {"status": "0"}})),
    # "1002" carries the JSON number 1 instead of the text "1"
    "number-status": twice(dict(IDENTITY, status="1",
                                data={"1002": {"status": 1}, "1011": {"status": "1"},
                                      "1014": {"status": "1"}})),
    # "data" is not an object
    "data-not-object": twice(dict(IDENTITY, status="1", data=["1002", "1011", "1014"])),
}
NEVER = "never"


def make_cert(directory):
    os.makedirs(directory, exist_ok=True)
    cert = os.path.join(directory, "cert.pem")
    key = os.path.join(directory, "key.pem")
    subprocess.run(
        ["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
         "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1", "-keyout", key, "-out", cert,
         "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost",
         "-addext", "basicConstraints=critical,CA:TRUE"],
        check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    print(cert, flush=True)


def check_request(path, content_type, body):
    """The reason the request is not one the game sends, or None."""
    if path != PATH:
        return f"path {path!r} is not {PATH}"
    if content_type != FORM_CONTENT_TYPE:
        return f"content type {content_type!r} is not {FORM_CONTENT_TYPE}"
    try:
        fields = urllib.parse.parse_qsl(body, keep_blank_values=True, strict_parsing=True)
    except ValueError as error:
        return f"the body is not a URL-encoded form: {error}"
    names = [name for name, _ in fields]
    if names != FORM_FIELDS:
        return f"form fields {names} are not {FORM_FIELDS}"
    for name, value in fields:
        if not value.isdigit():
            return f"form field {name} is {value!r}, not a decimal number"
    return None


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, format, *args):  # the stdout lines are the server's record
        pass

    def do_GET(self):
        self.answer(405, "only POST is served")

    def do_POST(self):
        url = urllib.parse.urlsplit(self.path)
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length).decode("utf-8", errors="replace")
        content_type = self.headers.get("Content-Type", "")
        query = dict(urllib.parse.parse_qsl(url.query))
        answer = query.get("answer", self.server.default_answer)
        problem = check_request(url.path, content_type, body)
        if problem is None and answer != NEVER and answer not in ANSWERS:
            problem = f"no answer named {answer!r}"
        print(json.dumps({"path": url.path, "contentType": content_type, "body": body,
                          "answer": answer, "problem": problem}), flush=True)
        if problem is not None:
            self.answer(400, problem)
        elif answer == NEVER:
            self.server.stopping.wait()
            self.close_connection = True
        else:
            self.answer(200, ANSWERS[answer])

    def answer(self, status, text):
        data = text.encode("utf-8")
        self.send_response(status)
        self.send_header("Content-Type", "text/plain; charset=utf-8")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)


def serve(args):
    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), Handler)
    server.daemon_threads = True
    server.default_answer = args.answer
    server.stopping = threading.Event()
    if args.cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.cert, args.key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
    if args.exit_with_stdin:
        def watch_stdin():
            sys.stdin.buffer.read()
            os._exit(0)
        threading.Thread(target=watch_stdin, daemon=True).start()
    print(f"port {server.server_address[1]}", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.stopping.set()
        server.server_close()


def main():
    parser = argparse.ArgumentParser(description="A switching-state server for tests and demos.")
    commands = parser.add_subparsers(dest="command", required=True)
    cert = commands.add_parser("make-cert", help="write DIR/cert.pem and DIR/key.pem")
    cert.add_argument("dir")
    run = commands.add_parser("serve", help="serve the answers")
    run.add_argument("--port", type=int, default=0, help="loopback port; 0 picks a free one")
    run.add_argument("--cert", help="PEM certificate: serve HTTPS (with --key)")
    run.add_argument("--key", help="PEM private key of --cert")
    run.add_argument("--answer", default="full", choices=sorted(ANSWERS) + [NEVER],
                     help="the answer when the request's query names none")
    run.add_argument("--exit-with-stdin", action="store_true",
                     help="stop when standard input closes (the parent's end of a pipe)")
    args = parser.parse_args()
    if args.command == "make-cert":
        make_cert(args.dir)
    else:
        if bool(args.cert) != bool(args.key):
            parser.error("--cert and --key go together")
        serve(args)


if __name__ == "__main__":
    sys.exit(main())
