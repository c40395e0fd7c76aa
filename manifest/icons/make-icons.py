#!/usr/bin/env python3
"""Draws the application icon (a white cross on a rounded green square) at
every size the packaging uses and writes the PNG files next to this script,
plus 16x16.rgba: the raw 16x16 RGBA bytes of the default window icon.

The results are committed; run this again only when the design changes:
    python3 manifest/icons/make-icons.py      (needs ImageMagick's convert)
"""
import os
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))
GREEN = (21, 128, 61)
WHITE = (255, 255, 255)
SIZES = [16, 24, 32, 48, 64, 128, 256]
SUB = 4  # supersampling per axis


def inside_rounded(x, y, n, r):
    cx = min(max(x, r), n - r)
    cy = min(max(y, r), n - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def inside_cross(x, y, n):
    bar = n * 0.16
    mid = n / 2
    vertical = abs(x - mid) <= bar / 2 and n * 0.18 <= y <= n * 0.84
    horizontal = abs(y - n * 0.38) <= bar / 2 and n * 0.26 <= x <= n * 0.74
    return vertical or horizontal


def draw(n):
    r = n * 0.19
    out = bytearray()
    for py in range(n):
        for px in range(n):
            cover = cross = 0
            for sy in range(SUB):
                for sx in range(SUB):
                    x = px + (sx + 0.5) / SUB
                    y = py + (sy + 0.5) / SUB
                    if inside_rounded(x, y, n, r):
                        cover += 1
                        if inside_cross(x, y, n):
                            cross += 1
            if cover == 0:
                out += bytes(4)
                continue
            t = cross / cover
            rgb = [round(g + (w - g) * t) for g, w in zip(GREEN, WHITE)]
            out += bytes(rgb + [round(255 * cover / (SUB * SUB))])
    return bytes(out)


for n in SIZES:
    raw = draw(n)
    if n == 16:
        with open(os.path.join(HERE, "16x16.rgba"), "wb") as f:
            f.write(raw)
    png = os.path.join(HERE, f"{n}x{n}.png")
    subprocess.run(["convert", "-size", f"{n}x{n}", "-depth", "8", "rgba:-", "-strip", png],
                   input=raw, check=True)
