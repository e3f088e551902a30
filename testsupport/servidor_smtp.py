#!/usr/bin/env python3
"""A small SMTP server for the e-mail tests, on a loopback address.

    servidor_smtp.py MODE HOST PORT CERT KEY LOG USER PASSWORD [OPTION ...]

MODE "starttls": plain SMTP that offers STARTTLS and AUTH only after it;
MODE "tls": TLS from the first byte; MODE "plain": no TLS at all, AUTH offered
and taken in clear (a server a careful client must refuse to log in to).
Every message received is appended to LOG as one JSON line (from, rcpt, data,
tls, user, and the MAIL and RCPT parameters apart: from_params, rcpt_params).
Every command line received, AUTH data included, is appended to LOG + ".cmd" as
one JSON line (line, tls), so a test can tell what crossed the wire in clear.

Options:
  --dsn    announce the DSN extension;
  --size   announce SIZE;
  --recusa=STEP[/ARG]:TIMES:REPLY   answer REPLY instead of the normal reply to
           the first TIMES commands of STEP ("*" for every one), counted over
           all connections. STEP is greeting, ehlo, starttls, auth, mail, rcpt,
           data or quit; ARG narrows rcpt to one address (without brackets). A
           refused greeting closes the connection.

The refusals can also change while the server runs: whenever the text of the
file LOG + ".recusas" changes, its lines (the same STEP[/ARG]:TIMES:REPLY form;
"#" lines ignored) replace them, with their counts started again.

The port is printed on the first line of standard output (PORT 0 takes a free
one). Ends on SIGTERM, or by itself after 120 seconds.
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

anuncia_dsn = False
anuncia_size = False
recusas = []  # [step, arg or None, remaining count or None for always, reply]
for opcao in sys.argv[9:]:
    if opcao == "--dsn":
        anuncia_dsn = True
    elif opcao == "--size":
        anuncia_size = True
    elif opcao.startswith("--recusa="):
        recusas.append(opcao[len("--recusa="):])
    else:
        raise SystemExit("opção desconhecida: " + opcao)


def analisa_recusa(texto):
    passo, vezes, resposta = texto.split(":", 2)
    passo, _, alvo = passo.partition("/")
    return [passo, alvo or None, None if vezes == "*" else int(vezes), resposta]


recusas = [analisa_recusa(r) for r in recusas]
arquivo_recusas = log + ".recusas"
texto_recusas = None


def recarrega_recusas():
    global recusas, texto_recusas
    try:
        with open(arquivo_recusas) as f:
            texto = f.read()
    except OSError:
        return
    if texto != texto_recusas:
        texto_recusas = texto
        recusas = [analisa_recusa(l) for l in texto.splitlines() if l and not l.startswith("#")]


def recusa(passo, alvo=None):
    """The refusal reply for this command, or None; counts it down."""
    with trava:
        recarrega_recusas()
        for r in recusas:
            if r[0] != passo or (r[1] is not None and r[1] != alvo):
                continue
            if r[2] is None:
                return r[3]
            if r[2] > 0:
                r[2] -= 1
                return r[3]
    return None


def endereco_e_parametros(arg):
    """"FROM:<a@b> SIZE=10" -> ("<a@b>", ["SIZE=10"])."""
    resto = arg.split(":", 1)[1].strip()
    if resto.startswith("<") and ">" in resto:
        fim = resto.index(">") + 1
        return resto[:fim], resto[fim:].split()
    partes = resto.split()
    return (partes[0] if partes else ""), partes[1:]


class Sessao:
    def __init__(self, conn):
        self.conn = conn
        self.tls = False
        self.buf = b""
        self.usuario = None
        self.de = None
        self.para = []
        self.de_params = []
        self.para_params = []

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

    def comando(self):
        l = self.linha()
        with trava, open(log + ".cmd", "a") as f:
            f.write(json.dumps({"line": l, "tls": self.tls}) + "\n")
        return l

    def confere(self, usuario, senha):
        if usuario == usuario_ok and senha == senha_ok:
            self.usuario = usuario
            self.envia("235 2.7.0 Authentication successful")
        else:
            self.envia("535 5.7.8 Authentication credentials invalid")

    def roda(self):
        r = recusa("greeting")
        if r:
            self.envia(r)
            return
        self.envia("220 teste ESMTP")
        while True:
            l = self.comando()
            cmd = l.split(" ", 1)[0].upper()
            arg = l[len(cmd) + 1:]
            r = recusa({"EHLO": "ehlo", "HELO": "ehlo", "STARTTLS": "starttls", "AUTH": "auth",
                        "MAIL": "mail", "DATA": "data", "QUIT": "quit"}.get(cmd, ""))
            if cmd == "RCPT":
                r = recusa("rcpt", endereco_e_parametros(arg)[0].strip("<>"))
            if r:
                self.envia(r)
                continue
            if cmd in ("EHLO", "HELO"):
                linhas = ["teste"]
                if modo == "starttls" and not self.tls:
                    linhas.append("STARTTLS")
                else:
                    linhas.append("AUTH PLAIN LOGIN")
                if anuncia_dsn:
                    linhas.append("DSN")
                if anuncia_size:
                    linhas.append("SIZE 10240000")
                for i, t in enumerate(linhas):
                    self.envia(("250 " if i == len(linhas) - 1 else "250-") + t)
            elif cmd == "STARTTLS" and modo == "starttls" and not self.tls:
                self.envia("220 2.0.0 Ready to start TLS")
                self.conn = ctx.wrap_socket(self.conn, server_side=True)
                self.tls = True
                self.buf = b""
            elif cmd == "AUTH":
                if not self.tls and modo != "plain":
                    self.envia("538 5.7.11 Encryption required")
                    continue
                partes = arg.split(" ")
                mec = partes[0].upper()
                if mec == "PLAIN":
                    dado = partes[1] if len(partes) > 1 else None
                    if dado is None:
                        self.envia("334 ")
                        dado = self.comando()
                    _, u, s = base64.b64decode(dado).decode().split("\0")
                    self.confere(u, s)
                elif mec == "LOGIN":
                    if len(partes) > 1:
                        u = base64.b64decode(partes[1]).decode()
                    else:
                        self.envia("334 VXNlcm5hbWU6")
                        u = base64.b64decode(self.comando()).decode()
                    self.envia("334 UGFzc3dvcmQ6")
                    s = base64.b64decode(self.comando()).decode()
                    self.confere(u, s)
                else:
                    self.envia("504 5.5.4 Unrecognized authentication type")
            elif cmd == "MAIL":
                if self.usuario is None:
                    self.envia("530 5.7.0 Authentication required")
                    continue
                self.de, self.de_params = endereco_e_parametros(arg)
                self.para, self.para_params = [], []
                self.envia("250 2.1.0 Ok")
            elif cmd == "RCPT":
                endereco, params = endereco_e_parametros(arg)
                self.para.append(endereco)
                self.para_params.append(params)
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
                                        "user": self.usuario, "from_params": self.de_params,
                                        "rcpt_params": self.para_params}) + "\n")
                self.envia("250 2.0.0 Ok: queued")
            elif cmd == "RSET":
                self.de, self.para, self.de_params, self.para_params = None, [], [], []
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
        # Replies of several lines go out line by line: without this, each later
        # line waits for the client's delayed acknowledgement (40 ms).
        conn.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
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
