#!/usr/bin/env python3
"""A fake TicketCar card manager, for the TEF tests: started once a request,
as the back end starts the real one.

    gerenciador_ticketcar.py CONFIG.json [parameters of the start...]

CONFIG.json: {"req", "sts", "resp": the exchange files, "log": LOG.jsonl,
"roteiro": [answer, ...]}. It reads the request ARQ_REQ (field lines "KKK-SSS =
value"), logs it ({"header": 500-000, "id": "", "campos": {the fields...,
"_linhas": the lines in order, "_args": the start's parameters}}), then writes
the status file and the answer, each beside its name and renamed in place. The
answers are used in turn by the number of requests logged, the last repeated:
  "recusa": [code, message]: 517-000 and 517-001 of the status file (default 0)
  "resp": false: no answer file
  "linhas": the receipt lines (515-001...), each sent in double quotes
  "extras": further lines of the answer, sent as given after the receipt's
  "qtd": the text of 514-000 (default: the number of receipt lines)
  "sts_bruto": the status file's whole text, written as given (a file cut
      short, an empty one...) in place of the status lines
"""
import json
import os
import sys
import time

config = json.load(open(sys.argv[1], encoding="utf-8"))
args = sys.argv[2:]


def gravar(arquivo, linhas, bruto=None):
    temporario = arquivo + ".gerando"
    with open(temporario, "wb") as f:
        if bruto is not None:
            f.write(bruto.encode("cp1252"))
        for l in linhas:
            f.write((l + "\r\n").encode("cp1252"))
    os.replace(temporario, arquivo)


limite = time.time() + 10
while not os.path.exists(config["req"]) and time.time() < limite:
    time.sleep(0.005)
with open(config["req"], "rb") as f:
    linhas = f.read().decode("cp1252").splitlines()
campos = {}
for l in linhas:
    chave, sep, valor = l.partition(" = ")
    if sep:
        campos[chave.strip()] = valor
n = sum(1 for _ in open(config["log"])) if os.path.exists(config["log"]) else 0
campos["_linhas"] = linhas
campos["_args"] = args
with open(config["log"], "a", encoding="utf-8") as log:
    log.write(json.dumps({"header": campos.get("500-000", ""), "id": "", "campos": campos}) + "\n")

roteiro = config.get("roteiro") or [{}]
r = roteiro[min(n, len(roteiro) - 1)]
codigo, mensagem = r.get("recusa", [0, ""])
if r.get("resp", True) and not codigo:
    recibo = r.get("linhas", ["TICKETCAR %s" % campos.get("500-000", ""), "VALOR %s" % campos.get("510-000", "")])
    resposta = ["514-000 = %s" % r.get("qtd", len(recibo))] + ['515-%03d = "%s"' % (i, l) for i, l in enumerate(recibo, 1)]
    resposta += r.get("extras", [])
    resposta.append("999-999 = 0")
    gravar(config["resp"], resposta)
if "sts_bruto" in r:
    gravar(config["sts"], [], r["sts_bruto"])
else:
    gravar(config["sts"], ["517-000 = %d" % codigo, "517-001 = %s" % mensagem, "999-999 = 0"])
