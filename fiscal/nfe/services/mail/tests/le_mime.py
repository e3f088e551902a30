#!/usr/bin/env python3
"""Reads one e-mail message with Python's own parser and prints it as JSON.

    le_mime.py FILE ...

Output: one JSON array, an entry per file: {"headers": {name (lower case): [decoded values]}, "defects": [...],
"tree": node}, node = {"type", "charset", "disposition", "filename", "cid",
"description", "text" (text parts, decoded), "hex" (other leaves, the decoded
bytes), "parts": [node, ...]}. The tests compare what a real mail reader sees,
not the bytes we wrote.
"""
import email
import email.policy
import json
import sys

def no(parte, defeitos):
    defeitos.extend(type(d).__name__ for d in parte.defects)
    r = {
        "type": parte.get_content_type(),
        "charset": parte.get_content_charset(),
        "disposition": parte.get_content_disposition(),
        "filename": parte.get_filename(),
        "cid": parte.get("Content-ID"),
        "description": parte.get("Content-Description"),
        "parts": [],
    }
    if parte.get_content_maintype() == "multipart":
        r["parts"] = [no(p, defeitos) for p in parte.iter_parts()]
    elif parte.get_content_maintype() == "text":
        r["text"] = parte.get_content()
    else:
        r["hex"] = parte.get_content().hex()
    return r


def le(arquivo):
    with open(arquivo, "rb") as f:
        msg = email.message_from_binary_file(f, policy=email.policy.default)
    defeitos = []
    arvore = no(msg, defeitos)
    cabecalhos = {}
    for nome, valor in msg.items():
        cabecalhos.setdefault(nome.lower(), []).append(str(valor))
    return {"headers": cabecalhos, "defects": defeitos, "tree": arvore}


json.dump([le(a) for a in sys.argv[1:]], sys.stdout)
