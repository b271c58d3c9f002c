#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the popup pictures drawn here as 16 x 16 PNGs in the menu's own manner: hard
pixels, a dark outline, magenta (the bottom-left pixel) see-through.

    tools/artwork/draw_menu_pictures.py src/app/resources/artwork

Kept as text so that a picture can be changed by editing its rows."""
import struct
import sys
import zlib
from pathlib import Path

COLOURS = {
    ".": (255, 0, 255),  # see-through
    "o": (0, 0, 110),  # outline, as the others'
    "w": (255, 255, 255),
    "g": (192, 192, 192),
    "b": (30, 90, 220),
    "y": (255, 220, 60),
    "k": (0, 0, 0),
    "r": (200, 0, 0),
}

PICTURES = {
    # A clock at a quarter past: the message goes at a time of its own.
    "clock": [
        "................",
        ".....oooooo.....",
        "...oowwwwwwoo...",
        "..owwwwkwwwwwo..",
        "..owwwwkwwwwwo..",
        ".owwwwwkwwwwwwo.",
        ".owwwwwkwwwwwwo.",
        ".owwwwwkkkkkwwo.",
        ".owwwwwwwwwwwwo.",
        ".owwwwwwwwwwwwo.",
        "..owwwwwwwwwwo..",
        "..owwwwwwwwwwo..",
        "...oowwwwwwoo...",
        ".....oooooo.....",
        "....rr....rr....",
        "................",
    ],
    # A page of lines waiting their turn.
    "list-of-messages": [
        "................",
        "..oooooooooooo..",
        "..owwwwwwwwwwo..",
        "..owbbwgggggwo..",
        "..owbbwwwwwwwo..",
        "..owwwwwwwwwwo..",
        "..owbbwgggggwo..",
        "..owbbwwwwwwwo..",
        "..owwwwwwwwwwo..",
        "..owbbwgggggwo..",
        "..owbbwwwwwwwo..",
        "..owwwwwwwwwwo..",
        "..owwwwwwwwooo..",
        "..owwwwwwwwoo...",
        "..ooooooooooo...",
        "................",
    ],
    # An eye kept on the letters that come in.
    "eye-on-mail": [
        "................",
        "................",
        ".....oooooo.....",
        "...oowwwwwwoo...",
        "..owwwwoowwwwo..",
        ".owwwwobbowwwwo.",
        "owwwwwobkowwwwwo",
        ".owwwwobbowwwwo.",
        "..owwwwoowwwwo..",
        "...oowwwwwwoo...",
        ".....oooooo.....",
        "................",
        "..ooooooooooo...",
        "..oyoyyyyyoyo...",
        "..oyyooyooyyo...",
        "..ooooooooooo...",
    ],
    # Two speech bubbles, one said and one answered: a conversation.
    "two-bubbles": [
        "................",
        "oooooooooo......",
        "owwwwwwwwo......",
        "owkkkkkkwo......",
        "owwwwwwwwo......",
        "owkkkkwwwo......",
        "oooowwoooo......",
        "...owo..........",
        "...oo.oooooooooo",
        "......obbbbbbbbo",
        "......obwwwwwwbo",
        "......obbbbbbbbo",
        "......obwwwwbbbo",
        "......oooobboooo",
        ".........obbo...",
        "..........ooo...",
    ],
}


def png(rows):
    height, width = len(rows), len(rows[0])
    raw = b"".join(
        b"\x00" + b"".join(bytes(COLOURS[c]) for c in row) for row in rows
    )

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    folder = Path(sys.argv[1] if len(sys.argv) > 1 else "src/app/resources/artwork")
    for name, rows in PICTURES.items():
        assert len(rows) == 16 and all(len(r) == 16 for r in rows), name
        assert rows[-1][0] == ".", name  # the see-through key
        (folder / f"{name}.png").write_bytes(png(rows))


if __name__ == "__main__":
    main()
