#!/usr/bin/env python3
"""Draws Numora's icons and bitmaps as PNG files, with nothing but the standard library.

Run it from anywhere; it rewrites the PNGs next to itself:
  icons/144.png (16x16) and icons/128.png (32x32), the calculator icon,
  icons/numora-<N>.png (N = 16 to 256) and icons/numora.svg, the same icon for the desktop's
  icon theme; the SVG is written from the same shapes that the PNGs are drawn from,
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

    def shape(self, inside, colour, samples=4, box=None):
        """Fills the area where inside(x, y) holds, antialiased by supersampling; box, when
        given, is (x0, y0, x1, y1) around the area."""
        step = 1.0 / samples
        x0, y0, x1, y1 = box or (0, 0, self.width, self.height)
        for y in range(max(0, int(y0)), min(self.height, int(y1) + 1)):
            for x in range(max(0, int(x0)), min(self.width, int(x1) + 1)):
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
        self.shape(inside, colour, box=(x0, y0, x1, y1))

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


# The calculator icon on a 32-unit grid: a slate body with a green display and a grid of keys,
# one of them orange. Each entry is (x0, y0, x1, y1, corner radius, colour, smallest size drawn).
ICON_GRID = 32
ICON_SHAPES = [
    (3, 1, 29, 31, 4, (38, 50, 66, 255), 0),
    (4, 2, 28, 30, 3.2, (58, 74, 96, 255), 0),
    (6, 4, 26, 11, 1.5, (168, 214, 120, 255), 0),
    (17, 7, 24, 8, 0, (40, 70, 30, 255), 32),
] + [
    (6 + col * 7, 13.5 + row * 5.7, 11.5 + col * 7, 17.5 + row * 5.7, 1.0,
     (240, 150, 40, 255) if (row, col) == (2, 2) else (222, 228, 236, 255), 0)
    for row in range(3) for col in range(3)
]
ICON_SIZES = (16, 24, 32, 48, 64, 128, 256)


def calculator_icon(size):
    c = Canvas(size, size)
    s = size / float(ICON_GRID)
    for x0, y0, x1, y1, radius, colour, smallest in ICON_SHAPES:
        if size < smallest:
            continue
        if radius:
            c.rounded_rect(x0 * s, y0 * s, x1 * s, y1 * s, radius * s, colour)
        else:
            c.rect(round(x0 * s), round(y0 * s), round(x1 * s), round(y1 * s), colour)
    return c


def calculator_svg():
    lines = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">'
             % (ICON_GRID, ICON_GRID, ICON_GRID, ICON_GRID)]
    for x0, y0, x1, y1, radius, (r, g, b, a), _ in ICON_SHAPES:
        corner = ' rx="%g"' % radius if radius else ''
        lines.append('  <rect x="%g" y="%g" width="%g" height="%g"%s fill="#%02x%02x%02x"/>'
                     % (x0, y0, round(x1 - x0, 6), round(y1 - y0, 6), corner, r, g, b))
    lines.append('</svg>')
    return "\n".join(lines) + "\n"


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
    for size in ICON_SIZES:
        calculator_icon(size).save(os.path.join(HERE, "icons", "numora-%d.png" % size))
    with open(os.path.join(HERE, "icons", "numora.svg"), "w") as f:
        f.write(calculator_svg())
    green_tick().save(os.path.join(HERE, "bitmaps", "137.png"))
    for name, up in (("UP", True), ("DOWN", False)):
        for state in "UDX":
            arrow_button(up, state).save(os.path.join(HERE, "bitmaps", name + state + ".png"))


if __name__ == "__main__":
    main()
