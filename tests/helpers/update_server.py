#!/usr/bin/python3
"""A web server on the loopback for the tests of the online update.

Serves the files of a folder, over HTTPS with the certificate and key given, or over plain
HTTP without them. A file NAME.redirect in the folder answers a request for NAME with a
redirection to the address it holds. The server listens on a free port of 127.0.0.1,
writes the port into the port file once it listens, and stops by itself after its
lifetime, so that no test leaves it behind.
"""

import argparse
import functools
import http.server
import os
import ssl
import threading


class Handler(http.server.SimpleHTTPRequestHandler):
    def do_GET(self):
        target = self.translate_path(self.path) + ".redirect"
        if os.path.isfile(target):
            with open(target, encoding="ascii") as f:
                location = f.read().strip()
            self.send_response(302)
            self.send_header("Location", location)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        super().do_GET()

    def log_message(self, format, *args):
        pass


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--port-file", required=True)
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--lifetime", type=float, default=120)
    args = parser.parse_args()

    handler = functools.partial(Handler, directory=args.root)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    if args.cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.cert, args.key)
        server.socket = context.wrap_socket(server.socket, server_side=True)

    # The port file appears whole: written aside, then renamed.
    partial = args.port_file + ".part"
    with open(partial, "w", encoding="ascii") as f:
        f.write(str(server.server_address[1]))
    os.replace(partial, args.port_file)

    threading.Timer(args.lifetime, server.shutdown).start()
    server.serve_forever()


if __name__ == "__main__":
    main()
