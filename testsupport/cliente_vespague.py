#!/usr/bin/env python3
"""A fake V&SPague client for the TEF tests: a TCP server on 127.0.0.1.

    cliente_vespague.py ROTEIRO.json LOG.jsonl PORTA_ARQ [PORTA]

It listens on PORTA (0 or absent: any free port), writes "port pid" to PORTA_ARQ
(beside it and renamed, so a reader never sees half of it) and serves one
connection at a time. Every frame received is logged before it is answered, one
JSON object a line: {"conexao": n, "campos": [[name, value], ...], "bruto": text};
events are logged as {"evento": "conexao" | "derrubada" | "fechada", "conexao": n}.
A request frame has no terminator: it is complete when it ends with CR LF and
nothing more is waiting. Text is Windows-1252.

ROTEIRO.json: {"passos": [step, ...], "iniciar_retorno": 1}. Steps are used in
order; a request that does not match the next step gets the default answer
(its sequencial, retorno "1" or iniciar_retorno for "iniciar", its servico).
A step may hold:
  "quando": "iniciar" | "consultar" | "executar" | "finalizar" | "coleta" (a
            frame with automacao_coleta_sequencial); absent: any request
  "retorno_pedido": the request's return code the step waits for ("0", "9")
  "vezes": how many requests the step answers (default 1; -1: all that match)
  "responde": [[name, value], ...]: the answer's fields, each line name="value";
            "{seq}" and "{seq+N}" in a value stand for the request's number
  "bruto": the answer's text as it stands (instead of "responde")
  "partes": the answer is sent in so many pieces, 30 ms apart
  "atraso_ms": the answer waits so long first
  "sem_resposta": true: no answer
  "derrubar_ms": after answering, the connection is reset so many ms later
  "fechar": true: the connection is reset instead of answering
"""
import json
import os
import re
import select
import socket
import struct
import sys
import time

TERMINADOR = b"\r\n\t\t\r\n\t\t\t\r\n\t\t\r\n\t"

arq_roteiro, arq_log, arq_porta = sys.argv[1:4]
porta = int(sys.argv[4]) if len(sys.argv) > 4 else 0
roteiro = json.load(open(arq_roteiro, encoding="utf-8"))
passos = [dict(p) for p in roteiro.get("passos", [])]
iniciar_retorno = str(roteiro.get("iniciar_retorno", 1))


def registrar(obj):
    with open(arq_log, "a", encoding="utf-8") as f:
        f.write(json.dumps(obj, ensure_ascii=False) + "\n")


def campos_de(texto):
    campos = []
    for linha in texto.split("\r\n"):
        if not linha:
            continue
        nome, _, valor = linha.partition("=")
        if valor.startswith('"') and valor.endswith('"') and len(valor) >= 2:
            valor = valor[1:-1]
        campos.append([nome, valor])
    return campos


def valor_de(campos, nome):
    for n, v in campos:
        if n == nome:
            return v
    return ""


def tipo_de(campos):
    if valor_de(campos, "automacao_coleta_sequencial"):
        return "coleta"
    return valor_de(campos, "servico")


def trocar(valor, seq):
    def f(m):
        return str(seq + int(m.group(1) or 0))
    return re.sub(r"\{seq(?:\+(\d+))?\}", f, valor)


def passo_para(campos):
    if not passos:
        return None
    p = passos[0]
    if p.get("quando") and p["quando"] != tipo_de(campos):
        return None
    if "retorno_pedido" in p:
        ret = valor_de(campos, "automacao_coleta_retorno") or valor_de(campos, "retorno")
        if ret != str(p["retorno_pedido"]):
            return None
    vezes = p.get("vezes", 1)
    if vezes > 0:
        p["vezes"] = vezes - 1
        if vezes - 1 == 0:
            passos.pop(0)
    return p


def resposta_padrao(campos):
    seq = valor_de(campos, "sequencial") or valor_de(campos, "automacao_coleta_sequencial") or "0"
    servico = valor_de(campos, "servico")
    ret = iniciar_retorno if servico == "iniciar" else "1"
    return '\r\n'.join('%s="%s"' % tuple(c) for c in [["sequencial", seq], ["retorno", ret], ["servico", servico]])


def resetar(conexao):
    conexao.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
    conexao.close()


def ler_quadro(conexao, pendente):
    dados = pendente
    while True:
        if dados.endswith(b"\r\n"):
            pronto, _, _ = select.select([conexao], [], [], 0.005)
            if not pronto:
                return dados
        bloco = conexao.recv(65536)
        if not bloco:
            return None if not dados else dados
        dados += bloco


def atender(conexao, numero):
    while True:
        dados = ler_quadro(conexao, b"")
        if dados is None:
            registrar({"evento": "fechada", "conexao": numero})
            conexao.close()
            return
        texto = dados.decode("cp1252")
        campos = campos_de(texto)
        registrar({"conexao": numero, "campos": campos, "bruto": texto})
        p = passo_para(campos)
        if p is None:
            resposta = resposta_padrao(campos)
            p = {}
        elif p.get("fechar"):
            resetar(conexao)
            registrar({"evento": "derrubada", "conexao": numero})
            return
        elif p.get("sem_resposta"):
            continue
        elif "bruto" in p:
            resposta = p["bruto"]
        else:
            seq = int(valor_de(campos, "sequencial") or valor_de(campos, "automacao_coleta_sequencial") or 0)
            resposta = "\r\n".join('%s="%s"' % (n, trocar(str(v), seq)) for n, v in p.get("responde", []))
        if p.get("atraso_ms"):
            time.sleep(p["atraso_ms"] / 1000.0)
        corpo = resposta.encode("cp1252") + TERMINADOR
        partes = max(1, int(p.get("partes", 1)))
        tamanho = (len(corpo) + partes - 1) // partes
        for i in range(0, len(corpo), tamanho):
            conexao.sendall(corpo[i:i + tamanho])
            if partes > 1:
                time.sleep(0.03)
        if p.get("derrubar_ms") is not None:
            time.sleep(p["derrubar_ms"] / 1000.0)
            resetar(conexao)
            registrar({"evento": "derrubada", "conexao": numero})
            return


def main():
    servidor = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    servidor.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    servidor.bind(("127.0.0.1", porta))
    servidor.listen(4)
    temporario = arq_porta + ".gerando"
    with open(temporario, "w") as f:
        f.write("%d %d\n" % (servidor.getsockname()[1], os.getpid()))
    os.replace(temporario, arq_porta)
    numero = 0
    while True:
        conexao, _ = servidor.accept()
        numero += 1
        registrar({"evento": "conexao", "conexao": numero})
        try:
            atender(conexao, numero)
        except (ConnectionResetError, BrokenPipeError):
            registrar({"evento": "fechada", "conexao": numero})


if __name__ == "__main__":
    main()
