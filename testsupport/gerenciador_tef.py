#!/usr/bin/env python3
"""A fake payment manager of the file-exchange kind, for the TEF tests.

    gerenciador_tef.py ARQ_REQ ARQ_STS ARQ_RESP ROTEIRO.json LOG.jsonl

It waits for the request file ARQ_REQ, logs it (one JSON object a line, written
before it answers: {"header", "id", "campos": {key: value}}), removes it, and
answers from the script: a status file ARQ_STS and, for the transactions that
have one, a response file ARQ_RESP, each written beside its name and renamed in
place, so the reader never sees half a file. Files are Windows-1252 with CR LF.

ROTEIRO.json: {"CRT": [answer, ...], "ADM": [...], ...}: the answers of a header
are used in turn, the last one repeated; a header without answers gets {}.
An answer may hold:
  "sts": "ok" (default) | "header_errado" | "id_errado" | "sem_trailer" | "nenhum"
  "resp": "aprovada" | "recusada" | "nenhuma" (silence); default "nenhuma" for
          ATV, CNF and NCN, "aprovada" for the others
  "id_errado_antes": true: first a response with another identification, and the
          right one once the reader has deleted it
  "linhas": the receipt lines (default two lines for an approval, none otherwise)
  "campos": fields added to or replacing those of the response ("KKK-SSS": value;
          null leaves the field out)
  "linhas_brutas": list of whole lines added as they are after the fields (a key given
          twice, a line that is no field)
  "resp_antes": true: the response is written before the status file
  "sair": true: the process ends right after answering (a crash)
  "liberar": a file name: the response is written only once that file exists
          (a late answer, after the reader may have given up)
"""
import datetime
import json
import os
import sys
import time

arq_req, arq_sts, arq_resp, arq_roteiro, arq_log = sys.argv[1:6]
roteiro = json.load(open(arq_roteiro, encoding="utf-8"))
vezes = {}
# NSUs go on across restarts of the manager over the same folder.
nsu = [1000 + (sum(1 for _ in open(arq_log)) if os.path.exists(arq_log) else 0)]


def ler(arquivo):
    campos = {}
    with open(arquivo, "rb") as f:
        texto = f.read().decode("cp1252")
    for linha in texto.splitlines():
        chave, sep, valor = linha.partition(" = ")
        if sep:
            campos[chave.strip()] = valor
    return campos


def gravar(arquivo, campos, brutas=()):
    temporario = arquivo + ".gerando"
    with open(temporario, "wb") as f:
        for chave in sorted(campos):
            f.write(("%s = %s\r\n" % (chave, campos[chave])).encode("cp1252"))
        for linha in brutas:
            f.write((linha + "\r\n").encode("cp1252"))
    os.replace(temporario, arquivo)


def resposta_do_roteiro(header):
    lista = roteiro.get(header) or [{}]
    i = vezes.get(header, 0)
    vezes[header] = i + 1
    return lista[min(i, len(lista) - 1)]


def atender(req):
    header = req.get("000-000", "")
    ident = req.get("001-000", "")
    with open(arq_log, "a", encoding="utf-8") as log:
        log.write(json.dumps({"header": header, "id": ident, "campos": req}) + "\n")
    os.remove(arq_req)
    r = resposta_do_roteiro(header)

    resposta = montar_resposta(req, header, ident, r)
    if resposta and r.get("resp_antes"):
        gravar(arq_resp, resposta)
        resposta = None
    sts = r.get("sts", "ok")
    if sts != "nenhum":
        campos = {"000-000": header, "001-000": ident, "999-999": "0"}
        if sts == "header_errado":
            campos["000-000"] = "XXX"
        elif sts == "id_errado":
            campos["001-000"] = str(int(ident or 0) + 1)
        elif sts == "sem_trailer":
            del campos["999-999"]
        gravar(arq_sts, campos)

    if resposta and r.get("liberar"):
        while not os.path.exists(r["liberar"]):
            time.sleep(0.005)
    if resposta:
        if r.get("id_errado_antes"):
            errado = dict(resposta)
            errado["001-000"] = str(int(ident or 0) + 1000)
            gravar(arq_resp, errado)
            limite = time.time() + 10
            while os.path.exists(arq_resp) and time.time() < limite:
                time.sleep(0.005)
        gravar(arq_resp, resposta, r.get("linhas_brutas", ()))
    if r.get("sair"):
        os._exit(3)


def montar_resposta(req, header, ident, r):
    modo = r.get("resp", "nenhuma" if header in ("ATV", "CNF", "NCN") else "aprovada")
    if modo != "nenhuma":
        agora = datetime.datetime.now()
        nsu[0] += 1
        campos = {"000-000": header, "001-000": ident, "999-999": "0",
                  "022-000": agora.strftime("%d%m%Y"), "023-000": agora.strftime("%H%M%S")}
        for chave in ("002-000", "003-000"):
            if chave in req:
                campos[chave] = req[chave]
        if modo == "aprovada":
            campos.update({"009-000": "0", "010-000": "REDETESTE", "012-000": str(nsu[0]),
                           "027-000": "FIN%d" % nsu[0]})
            linhas = r.get("linhas", ["COMPROVANTE %s" % header, "NSU %d" % nsu[0]])
        else:
            campos.update({"009-000": "5", "030-000": "TRANSACAO RECUSADA"})
            linhas = r.get("linhas", [])
        if linhas:
            campos["028-000"] = str(len(linhas))
            for i, l in enumerate(linhas, 1):
                campos["029-%03d" % i] = '"%s"' % l
        for chave, valor in r.get("campos", {}).items():
            if valor is None:
                campos.pop(chave, None)
            else:
                campos[chave] = valor
        return campos
    return None


while True:
    if os.path.exists(arq_req):
        try:
            req = ler(arq_req)
        except OSError:
            continue
        atender(req)
    else:
        time.sleep(0.005)
