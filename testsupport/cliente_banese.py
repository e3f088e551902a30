#!/usr/bin/env python3
"""A fake Banese card client, for the TEF tests.

    cliente_banese.py ARQ_REQ ARQ_STS ARQ_RESP ROTEIRO.json LOG.jsonl

It waits for the request file ARQ_REQ (one line), logs it (one JSON object a
line, written before it answers: {"header": the operation letter, or "CF" for
a confirmation, "id": "", "campos": {"linha": the line}}), removes it and, for
anything but a confirmation, writes the status file ARQ_STS and then the answer
ARQ_RESP, each beside its name and renamed in place. The answer's first line
is 18 characters, the return code (characters 19 and 20), 4 more characters
and, from character 25, the text.

ROTEIRO.json: {"C": [answer, ...], "L": [...], "M": [...]}: the answers of an
operation in turn, the last one repeated. An answer may hold:
  "codigo": the return code (default "00")
  "texto": the text from character 25 (default a receipt of 80 characters)
  "resp": false: no answer file (the client took the request and is silent)
  "extras": further lines of the answer after its first, sent as given
"""
import json
import os
import sys
import time

arq_req, arq_sts, arq_resp, arq_roteiro, arq_log = sys.argv[1:6]
roteiro = json.load(open(arq_roteiro, encoding="utf-8"))
vezes = {}


def gravar(arquivo, texto):
    temporario = arquivo + ".gerando"
    with open(temporario, "wb") as f:
        f.write(texto.encode("cp1252"))
    os.replace(temporario, arquivo)


def atender(linha):
    operacao = "CF" if linha.startswith("CF") else linha[10:11]
    with open(arq_log, "a", encoding="utf-8") as log:
        log.write(json.dumps({"header": operacao, "id": "", "campos": {"linha": linha}}) + "\n")
    os.remove(arq_req)
    if operacao == "CF":
        return
    lista = roteiro.get(operacao) or [{}]
    i = vezes.get(operacao, 0)
    vezes[operacao] = i + 1
    r = lista[min(i, len(lista) - 1)]
    codigo = r.get("codigo", "00")
    texto = r.get("texto", ("COMPROVANTE BANESE %s" % operacao).ljust(40) + "VALOR APROVADO".ljust(40))
    gravar(arq_sts, "STATUS\r\n")
    if r.get("resp", True):
        extras = "".join(l + "\r\n" for l in r.get("extras", []))
        gravar(arq_resp, "RESPOSTA-BANESE-01" + codigo + "0000" + texto + "\r\n" + extras)


while True:
    if os.path.exists(arq_req):
        try:
            with open(arq_req, "rb") as f:
                conteudo = f.read().decode("cp1252")
        except OSError:
            continue
        if not conteudo.endswith("\n"):
            time.sleep(0.005)  # still being written
            continue
        atender(conteudo.splitlines()[0] if conteudo else "")
    else:
        time.sleep(0.005)
