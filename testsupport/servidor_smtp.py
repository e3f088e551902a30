#!/usr/bin/env python3
"""A small SMTP server for the e-mail tests, on a loopback address.

    servidor_smtp.py MODE HOST PORT CERT KEY LOG USER PASSWORD

MODE "starttls": plain SMTP that offers STARTTLS and AUTH only after it;
MODE "tls": TLS from the first byte. Every message received is appended to LOG as
one JSON line (from, rcpt, data, tls, user). The port is printed on the first line
of standard output (PORT 0 takes a free one). Ends on SIGTERM, or by itself after 120 seconds.
"""
import base64
import json
import signal
import socket
import ssl
import sys
import threading

modo, host, porta, cert, key, log, usuario_ok, senha_ok = sys.argv[1:9]
ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
ctx.load_cert_chain(cert, key)
trava = threading.Lock()


class Sessao:
    def __init__(self, conn):
        self.conn = conn
        self.tls = False
        self.buf = b""
        self.usuario = None
        self.de = None
        self.para = []

    def envia(self, linha):
        self.conn.sendall(linha.encode() + b"\r\n")

    def linha(self):
        while b"\r\n" not in self.buf:
            dados = self.conn.recv(65536)
            if not dados:
                raise EOFError
            self.buf += dados
        l, self.buf = self.buf.split(b"\r\n", 1)
        return l.decode("latin-1")

    def confere(self, usuario, senha):
        if usuario == usuario_ok and senha == senha_ok:
            self.usuario = usuario
            self.envia("235 2.7.0 Authentication successful")
        else:
            self.envia("535 5.7.8 Authentication credentials invalid")

    def roda(self):
        self.envia("220 teste ESMTP")
        while True:
            l = self.linha()
            cmd = l.split(" ", 1)[0].upper()
            arg = l[len(cmd) + 1:]
            if cmd in ("EHLO", "HELO"):
                linhas = ["teste"]
                if modo == "starttls" and not self.tls:
                    linhas.append("STARTTLS")
                else:
                    linhas.append("AUTH PLAIN LOGIN")
                for i, t in enumerate(linhas):
                    self.envia(("250 " if i == len(linhas) - 1 else "250-") + t)
            elif cmd == "STARTTLS" and modo == "starttls" and not self.tls:
                self.envia("220 2.0.0 Ready to start TLS")
                self.conn = ctx.wrap_socket(self.conn, server_side=True)
                self.tls = True
                self.buf = b""
            elif cmd == "AUTH":
                if not self.tls:
                    self.envia("538 5.7.11 Encryption required")
                    continue
                partes = arg.split(" ")
                mec = partes[0].upper()
                if mec == "PLAIN":
                    dado = partes[1] if len(partes) > 1 else None
                    if dado is None:
                        self.envia("334 ")
                        dado = self.linha()
                    _, u, s = base64.b64decode(dado).decode().split("\0")
                    self.confere(u, s)
                elif mec == "LOGIN":
                    if len(partes) > 1:
                        u = base64.b64decode(partes[1]).decode()
                    else:
                        self.envia("334 VXNlcm5hbWU6")
                        u = base64.b64decode(self.linha()).decode()
                    self.envia("334 UGFzc3dvcmQ6")
                    s = base64.b64decode(self.linha()).decode()
                    self.confere(u, s)
                else:
                    self.envia("504 5.5.4 Unrecognized authentication type")
            elif cmd == "MAIL":
                if self.usuario is None:
                    self.envia("530 5.7.0 Authentication required")
                    continue
                self.de = arg.split(":", 1)[1].strip()
                self.para = []
                self.envia("250 2.1.0 Ok")
            elif cmd == "RCPT":
                self.para.append(arg.split(":", 1)[1].strip())
                self.envia("250 2.1.5 Ok")
            elif cmd == "DATA":
                self.envia("354 End data with <CR><LF>.<CR><LF>")
                linhas = []
                while True:
                    l = self.linha()
                    if l == ".":
                        break
                    linhas.append(l[1:] if l.startswith("..") else l)
                with trava, open(log, "a") as f:
                    f.write(json.dumps({"from": self.de, "rcpt": self.para,
                                        "data": "\r\n".join(linhas), "tls": self.tls,
                                        "user": self.usuario}) + "\n")
                self.envia("250 2.0.0 Ok: queued")
            elif cmd == "RSET":
                self.de, self.para = None, []
                self.envia("250 Ok")
            elif cmd == "NOOP":
                self.envia("250 Ok")
            elif cmd == "QUIT":
                self.envia("221 2.0.0 Bye")
                return
            else:
                self.envia("502 5.5.2 Error: command not recognized")


def atende(conn):
    try:
        if modo == "tls":
            conn = ctx.wrap_socket(conn, server_side=True)
        s = Sessao(conn)
        s.tls = modo == "tls"
        s.roda()
    except (EOFError, OSError, ssl.SSLError, ValueError):
        pass
    finally:
        try:
            conn.close()
        except OSError:
            pass


def main():
    signal.signal(signal.SIGTERM, lambda *a: sys.exit(0))
    signal.signal(signal.SIGALRM, lambda *a: sys.exit(0))
    signal.alarm(120)
    srv = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    srv.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    srv.bind((host, int(porta)))
    srv.listen(8)
    print(srv.getsockname()[1], flush=True)
    while True:
        conn, _ = srv.accept()
        threading.Thread(target=atende, args=(conn,), daemon=True).start()


main()
