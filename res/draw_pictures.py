#!/usr/bin/env python3
"""Draws Numora's icons and bitmaps as PNG files, with nothing but the standard library.

Run it from anywhere; it rewrites the PNGs next to itself:
  icons/144.png (16x16) and icons/128.png (32x32), the calculator icon,
  icons/numora-<N>.png, the same icon for the desktop's icon theme,
  bitmaps/137.png (32x32), a green tick,
  bitmaps/UPU|UPD|UPX|DOWNU|DOWND|DOWNX.png (26x24), the panel's arrow buttons.
"""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


class Canvas:
    def __init__(self, width, height, background=(0, 0, 0, 0)):
        self.width, self.height = width, height
        self.pixels = [list(background) for _ in range(width * height)]

    def blend(self, x, y, colour, coverage=1.0):
        if not (0 <= x < self.width and 0 <= y < self.height) or coverage <= 0:
            return
        r, g, b, a = colour
        a = a * min(coverage, 1.0) / 255.0
        p = self.pixels[y * self.width + x]
        out_a = a + p[3] / 255.0 * (1 - a)
        if out_a <= 0:
            return
        for i, c in enumerate((r, g, b)):
            p[i] = (c * a + p[i] * p[3] / 255.0 * (1 - a)) / out_a
        p[3] = out_a * 255.0

    def rect(self, x0, y0, x1, y1, colour):
        """Fills the pixels x0 <= x < x1, y0 <= y < y1."""
        for y in range(max(0, y0), min(self.height, y1)):
            for x in range(max(0, x0), min(self.width, x1)):
                self.blend(x, y, colour)

    def shape(self, inside, colour, samples=4):
        """Fills the area where inside(x, y) holds, antialiased by supersampling."""
        step = 1.0 / samples
        for y in range(self.height):
            for x in range(self.width):
                hits = 0
                for sy in range(samples):
                    for sx in range(samples):
                        if inside(x + (sx + 0.5) * step, y + (sy + 0.5) * step):
                            hits += 1
                if hits:
                    self.blend(x, y, colour, hits / (samples * samples))

    def rounded_rect(self, x0, y0, x1, y1, radius, colour):
        def inside(px, py):
            if not (x0 <= px <= x1 and y0 <= py <= y1):
                return False
            cx = min(max(px, x0 + radius), x1 - radius)
            cy = min(max(py, y0 + radius), y1 - radius)
            return (px - cx) ** 2 + (py - cy) ** 2 <= radius ** 2
        self.shape(inside, colour)

    def polygon(self, points, colour, samples=4):
        def inside(px, py):
            crossings = False
            n = len(points)
            for i in range(n):
                (ax, ay), (bx, by) = points[i], points[(i + 1) % n]
                if (ay > py) != (by > py):
                    if px < ax + (py - ay) * (bx - ax) / (by - ay):
                        crossings = not crossings
            return crossings
        self.shape(inside, colour, samples)

    def save(self, path):
        rows = b""
        for y in range(self.height):
            row = bytearray([0])
            for x in range(self.width):
                row.extend(int(round(max(0, min(255, c)))) for c in self.pixels[y * self.width + x])
            rows += bytes(row)

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 6, 0, 0, 0)
        png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
        with open(path, "wb") as f:
            f.write(png)


def calculator_icon(size):
    """A slate calculator body with a green display and a grid of keys, one of them orange."""
    c = Canvas(size, size)
    s = size / 32.0
    c.rounded_rect(3 * s, 1 * s, 29 * s, 31 * s, 4 * s, (38, 50, 66, 255))
    c.rounded_rect(4 * s, 2 * s, 28 * s, 30 * s, 3.2 * s, (58, 74, 96, 255))
    c.rounded_rect(6 * s, 4 * s, 26 * s, 11 * s, 1.5 * s, (168, 214, 120, 255))
    if size >= 32:
        c.rect(round(17 * s), round(7 * s), round(24 * s), round(8 * s), (40, 70, 30, 255))
    for row in range(3):
        for col in range(3):
            x = 6 + col * 7
            y = 13.5 + row * 5.7
            colour = (240, 150, 40, 255) if (row, col) == (2, 2) else (222, 228, 236, 255)
            c.rounded_rect(x * s, y * s, (x + 5.5) * s, (y + 4) * s, 1.0 * s, colour)
    return c


def green_tick():
    """A green tick in the middle of a clear 32x32 square, so that a button face can clip its edge."""
    c = Canvas(32, 32)
    shadow = [(7.5, 17.5), (11.5, 13.5), (14.5, 17.5), (23.5, 8.0), (27.0, 11.5), (14.5, 25.5)]
    c.polygon([(x + 1, y + 1) for x, y in shadow], (0, 60, 0, 110))
    c.polygon(shadow, (22, 128, 36, 255))
    c.polygon([(8.5, 17.5), (11.5, 14.6), (14.5, 18.6), (23.5, 9.1), (24.6, 10.2), (14.5, 21.0)], (92, 206, 84, 255))
    return c


FACE = (212, 208, 200, 255)
WHITE = (255, 255, 255, 255)
LIGHT = (232, 230, 226, 255)
SHADOW = (128, 128, 128, 255)
DARK = (64, 64, 64, 255)


def arrow_button(pointing_up, state):
    """A raised 3D button with a triangle: state 'U' normal, 'D' pressed, 'X' greyed."""
    w, h = 26, 24
    c = Canvas(w, h, FACE)
    if state == "D":
        c.rect(0, 0, w, 1, DARK)
        c.rect(0, 0, 1, h, DARK)
        c.rect(1, 1, w - 1, 2, SHADOW)
        c.rect(1, 1, 2, h - 1, SHADOW)
        c.rect(0, h - 1, w, h, WHITE)
        c.rect(w - 1, 0, w, h, WHITE)
    else:
        c.rect(0, 0, w, 1, LIGHT)
        c.rect(0, 0, 1, h, LIGHT)
        c.rect(1, 1, w - 1, 2, WHITE)
        c.rect(1, 1, 2, h - 1, WHITE)
        c.rect(0, h - 1, w, h, DARK)
        c.rect(w - 1, 0, w, h, DARK)
        c.rect(1, h - 2, w - 1, h - 1, SHADOW)
        c.rect(w - 2, 1, w - 1, h - 1, SHADOW)
    shift = 1 if state == "D" else 0
    cx, cy = 13 + shift, 12 + shift
    if pointing_up:
        triangle = [(cx - 6, cy + 3.5), (cx + 6, cy + 3.5), (cx, cy - 3.5)]
    else:
        triangle = [(cx - 6, cy - 3.5), (cx + 6, cy - 3.5), (cx, cy + 3.5)]
    if state == "X":
        c.polygon([(x + 1, y + 1) for x, y in triangle], WHITE, samples=1)
        c.polygon(triangle, SHADOW, samples=1)
    else:
        c.polygon(triangle, (0, 0, 0, 255), samples=1)
    return c


def main():
    calculator_icon(16).save(os.path.join(HERE, "icons", "144.png"))
    calculator_icon(32).save(os.path.join(HERE, "icons", "128.png"))
    for size in (16, 32, 48, 128):
        calculator_icon(size).save(os.path.join(HERE, "icons", "numora-%d.png" % size))
    green_tick().save(os.path.join(HERE, "bitmaps", "137.png"))
    for name, up in (("UP", True), ("DOWN", False)):
        for state in "UDX":
            arrow_button(up, state).save(os.path.join(HERE, "bitmaps", name + state + ".png"))


if __name__ == "__main__":
    main()
