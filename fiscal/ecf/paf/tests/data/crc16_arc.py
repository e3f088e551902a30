#!/usr/bin/env python3
# CRC-16/ARC (reflected polynomial 0xA001, initial value 0) of each line of a
# file of bytes, one decimal code per line: an independent check of the
# integrity code of the RFD detail lines.
import sys


def crc16_arc(data: bytes) -> int:
    crc = 0
    for byte in data:
        crc ^= byte
        for _ in range(8):
            crc = (crc >> 1) ^ 0xA001 if crc & 1 else crc >> 1
    return crc


assert crc16_arc(b"123456789") == 0xBB3D
with open(sys.argv[1], "rb") as f:
    for line in f.read().split(b"\n"):
        if line:
            print(crc16_arc(line))
