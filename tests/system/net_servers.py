#!/usr/bin/python3
"""The servers that the Windows program's network tests talk to, on loopback.

    net_servers.py FOLDER

FOLDER holds ca.pem, server.pem / server.key (a certificate for localhost signed by the test
authority) and other.pem / other.key (signed by it too, for another host name). Serves:
  https on the first port with server.pem, https on the second with other.pem and plain http
  on the third, each giving the files of FOLDER/www, "/moved" as a redirection to "/update.txt";
  SMTP on the fourth port, with AUTH for the user "contabil" and the password "p@r0la:1",
  saving each message it accepts as FOLDER/mail/N.eml and its envelope as FOLDER/mail/N.env.
Writes the four ports to FOLDER/ports when all are listening, then runs until killed.
"""

import http.server
import os
import socket
import ssl
import sys
import threading

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword

USER = b"contabil"
PASSWORD = b"p@r0la:1"


class Files(http.server.SimpleHTTPRequestHandler):
    def do_GET(self):
        if self.path == "/moved":
            self.send_response(302)
            self.send_header("Location", "/update.txt")
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        super().do_GET()

    def log_message(self, *args):
        pass


def serve_http(folder, certificate=None):
    handler = lambda *a, **k: Files(*a, directory=os.path.join(folder, "www"), **k)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    if certificate:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(os.path.join(folder, certificate + ".pem"), os.path.join(folder, certificate + ".key"))
        server.socket = context.wrap_socket(server.socket, server_side=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server.server_address[1]


class Mailbox:
    def __init__(self, folder):
        self.folder = os.path.join(folder, "mail")
        os.makedirs(self.folder, exist_ok=True)
        self.count = 0

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        base = os.path.join(self.folder, str(self.count))
        with open(base + ".eml", "wb") as f:
            f.write(envelope.original_content)
        with open(base + ".env", "w") as f:
            login = session.auth_data.decode() if isinstance(session.auth_data, bytes) else str(session.auth_data)
            f.write("\n".join([login, envelope.mail_from] + list(envelope.rcpt_tos)) + "\n")
        return "250 queued"


def authenticate(server, session, envelope, mechanism, auth_data):
    if isinstance(auth_data, LoginPassword) and auth_data.login == USER and auth_data.password == PASSWORD:
        return AuthResult(success=True, auth_data=USER)
    return AuthResult(success=False, handled=False)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def main():
    folder = sys.argv[1]
    ports = [serve_http(folder, "server"), serve_http(folder, "other"), serve_http(folder)]
    mail_port = free_port()
    mail = Controller(Mailbox(folder), hostname="127.0.0.1", port=mail_port, authenticator=authenticate,
                      auth_require_tls=False)
    mail.start()
    ports.append(mail_port)
    with open(os.path.join(folder, "ports.tmp"), "w") as f:
        f.write(" ".join(str(p) for p in ports) + "\n")
    os.replace(os.path.join(folder, "ports.tmp"), os.path.join(folder, "ports"))
    threading.Event().wait()


if __name__ == "__main__":
    main()
