"""Writes a small sound FPT memo file, after the byte that tells the memo fuzzer it is one."""
import struct
import sys

BLOCK = 64
HEADER = 512
texts = [b"first text", b"m" * 700]

body = b""
block = HEADER // BLOCK
for text in texts:
    stored = struct.pack(">II", 1, len(text)) + text
    stored += b"\0" * (-len(stored) % BLOCK)
    body += stored
    block += len(stored) // BLOCK
header = struct.pack(">I", block) + b"\0\0" + struct.pack(">H", BLOCK)
header += b"\0" * (HEADER - len(header))
sys.stdout.buffer.write(b"\x01" + header + body)
