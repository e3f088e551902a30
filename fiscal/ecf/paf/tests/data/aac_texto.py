#!/usr/bin/env python3
"""Prints the plain text of an auxiliary file, written apart from the program so
that the file's format is checked by a second reading of it.

Usage: aac_texto.py FILE KEY. Exits 1 when the CRC line does not match."""
import sys


def crc16_arc(data: bytes) -> int:
    crc = 0
    for b in data:
        crc ^= b
        for _ in range(8):
            crc = (crc >> 1) ^ 0xA001 if crc & 1 else crc >> 1
    return crc


def decifrar(dados: bytes, chave: bytes) -> bytes:
    # Each byte is combined with the key byte at its position, except a byte
    # equal to the key byte, which stays.
    return bytes(b if b == chave[i % len(chave)] else b ^ chave[i % len(chave)] for i, b in enumerate(dados))


assert crc16_arc(b"123456789") == 0xBB3D
texto = decifrar(open(sys.argv[1], "rb").read(), sys.argv[2].encode("latin-1"))
corpo, _, crc = texto.strip().rpartition(b"CRC:")
if int(crc) != crc16_arc(corpo):
    sys.exit(1)
sys.stdout.buffer.write(texto)
