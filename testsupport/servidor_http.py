#!/usr/bin/env python3
"""A scripted HTTP/HTTPS server for the web look-up tests, on 127.0.0.1 only.

    servidor_http.py ROUTES.json LOG.jsonl [CERT.pem KEY.pem [CLIENT_CA.pem]]

ROUTES.json: {"routes": [{"method": "GET", "path": "/a", "query": "x=1" (optional),
"responses": [{"status": 302, "reason": "Found", "headers": [["Location", "/b"]],
"body": "text sent as UTF-8" | "body_hex": "...", "delay": seconds (optional, waited
before answering), "substitute": {"MARKER": "regex"} (optional: each marker in the
body becomes the first group the regex finds in the request's body, so one
scripted answer can name what each request carried)}]}]}. Method "*" matches any;
"prefix": true matches every path that begins with "path".
"remember": [{"name": "N", "pattern": "regex", "first": true (optional)}] (optional,
beside "routes"): every request's body is searched for each pattern (dot matching
line breaks too), and each match keeps its second group under "N:" + its first (with
"first", only the first text kept under that name: a later one never replaces it),
for the rest of the run (and
so is what was added to the file "seen_file" names, read before each answer: the
texts the server is told it got another way, before it started or while it runs); a
marker @{N:first}@ in any later answer's body (after "substitute") becomes what was
kept under that name, "" when nothing was, so an answer can state what an earlier
request carried.
Answers of a route are served in turn, the last one repeated. Every request is
logged (one JSON object per line, written before the answer) with its method,
path with query, headers and body in hex, and the subject of the client's
certificate ("client_subject", "" without one), the number of the connection it
came on ("connection", counted from 1 in order of acceptance: with TLS each one
is a handshake) and whether that handshake resumed a TLS session
("session_reused"). An answer with "close": true is sent with "Connection:
close" and its connection closed after it; "drop": true closes the connection
without any answer once the request was read. With CLIENT_CA.pem the server
requires a client certificate issued by that authority: a client without one
fails the TLS handshake. The chosen port is printed first.
"""
import json
import re
import socket
import ssl
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

configuracao = json.load(open(sys.argv[1], encoding="utf-8"))
rotas = configuracao["routes"]
lembrar = [(l["name"], re.compile(l["pattern"], re.S), bool(l.get("first")))
           for l in configuracao.get("remember", [])]
memoria = {}
MARCA_MEMORIA = re.compile(rb"@\{([^{}@]*)\}@")


def lembrar_de(texto):
    for nome, padrao, primeiro in lembrar:
        for achado in padrao.finditer(texto):
            chave = nome + ":" + achado.group(1)
            if primeiro and chave in memoria:
                continue
            memoria[chave] = achado.group(2)


arquivo_vistos = configuracao.get("seen_file")
vistos_lidos = [0]  # bytes of the file already taken


def lembrar_vistos():
    if not arquivo_vistos:
        return
    try:
        with open(arquivo_vistos, "rb") as f:
            f.seek(vistos_lidos[0])
            novo = f.read()
    except FileNotFoundError:
        return
    vistos_lidos[0] += len(novo)
    lembrar_de(novo.decode("utf-8", "replace"))


arquivo_log = sys.argv[2]
trava = threading.Lock()
vezes = {}
conexoes = [0]


class Tratador(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def setup(self):
        super().setup()
        # The headers and the body go out in two writes: without this, the body
        # waits for the client's delayed acknowledgement of the headers (40 ms
        # on Linux) on every answer of a kept connection.
        self.connection.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        with trava:
            conexoes[0] += 1
            self.numero = conexoes[0]

    def tratar(self):
        tamanho = int(self.headers.get("Content-Length") or 0)
        corpo = self.rfile.read(tamanho) if tamanho else b""
        caminho, _, consulta = self.path.partition("?")
        sujeito = ""
        reusada = False
        if isinstance(self.connection, ssl.SSLSocket):
            cert = self.connection.getpeercert() or {}
            sujeito = ", ".join("%s=%s" % par for rdn in cert.get("subject", ()) for par in rdn)
            reusada = bool(self.connection.session_reused)
        with trava:
            with open(arquivo_log, "a", encoding="utf-8") as log:
                log.write(json.dumps({"method": self.command, "path": self.path,
                                      "headers": [[k, v] for k, v in self.headers.items()],
                                      "body_hex": corpo.hex(),
                                      "client_subject": sujeito, "connection": self.numero,
                                      "session_reused": reusada}) + "\n")
            lembrar_vistos()
            lembrar_de(corpo.decode("utf-8", "replace"))
            resposta = None
            for i, r in enumerate(rotas):
                if r["method"] not in ("*", self.command):
                    continue
                if r.get("prefix") and not caminho.startswith(r["path"]):
                    continue
                if not r.get("prefix") and r["path"] != caminho:
                    continue
                if "query" in r and r["query"] != consulta:
                    continue
                n = vezes.get(i, 0)
                vezes[i] = n + 1
                lista = r["responses"]
                resposta = lista[min(n, len(lista) - 1)]
                break
        if resposta is None:
            resposta = {"status": 404, "reason": "Not Found", "body": "nao encontrado"}
        if resposta.get("delay"):
            time.sleep(float(resposta["delay"]))
        if resposta.get("drop"):
            self.close_connection = True
            return
        if "body_hex" in resposta:
            dados = bytes.fromhex(resposta["body_hex"])
        else:
            dados = resposta.get("body", "").encode("utf-8")
        # Markers are ASCII, so they are replaced in the bytes whichever way the
        # body was given (an answer in hex keeps its own code page).
        for marca, padrao in resposta.get("substitute", {}).items():
            achado = re.search(padrao, corpo.decode("utf-8", "replace"))
            valor = achado.group(1) if achado else ""
            dados = dados.replace(marca.encode("utf-8"), valor.encode("utf-8"))
        if lembrar:
            with trava:
                dados = MARCA_MEMORIA.sub(lambda m: memoria.get(m.group(1).decode("utf-8", "replace"), "")
                                          .encode("utf-8"), dados)
        self.send_response(resposta["status"], resposta.get("reason"))
        for k, v in resposta.get("headers", []):
            self.send_header(k, v)
        if resposta.get("close"):
            self.send_header("Connection", "close")
            self.close_connection = True
        self.send_header("Content-Length", str(len(dados)))
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(dados)

    do_GET = do_POST = do_PUT = do_HEAD = do_DELETE = tratar


servidor = ThreadingHTTPServer(("127.0.0.1", 0), Tratador)
servidor.daemon_threads = True
if len(sys.argv) > 4:
    ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    ctx.load_cert_chain(sys.argv[3], sys.argv[4])
    if len(sys.argv) > 5:
        ctx.verify_mode = ssl.CERT_REQUIRED
        ctx.load_verify_locations(sys.argv[5])
    servidor.socket = ctx.wrap_socket(servidor.socket, server_side=True)
print(servidor.server_address[1], flush=True)
servidor.serve_forever()
