#!/usr/bin/env python3
"""Checks the files that fit Numora into the desktop with the ecosystem's own tools: the desktop
entry (desktop-file-validate), the AppStream metainfo (appstreamcli), the manual pages (man's
warnings), and the icons: each PNG of the icon theme has its size, and all of them show the same
picture as the SVG (rendered with rsvg-convert, compared with ImageMagick).

Usage: check_desktop_files.py SOURCE_DIR VERSION
A tool that is not installed leaves its checks out; with none of them the test is skipped."""
import glob
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

SOURCE, VERSION = sys.argv[1], sys.argv[2]
RES = os.path.join(SOURCE, "res")
ICON_SIZES = (16, 24, 32, 48, 64, 128, 256)
failures = []
ran = []


def have(tool):
    return shutil.which(tool) is not None


def run(args):
    return subprocess.run(args, capture_output=True, text=True)


def check_validators():
    desktop = os.path.join(RES, "numora.desktop")
    metainfo = os.path.join(RES, "io.github.numora.Numora.metainfo.xml")
    if have("desktop-file-validate"):
        ran.append("desktop-file-validate")
        result = run(["desktop-file-validate", desktop])
        if result.returncode != 0 or result.stdout.strip():
            failures.append("desktop-file-validate: " + result.stdout + result.stderr)
    if have("appstreamcli"):
        ran.append("appstreamcli")
        result = run(["appstreamcli", "validate", "--no-net", "--explain", metainfo])
        if result.returncode != 0:
            failures.append("appstreamcli validate: " + result.stdout + result.stderr)
    # What the metainfo promises must match what is shipped.
    root = ET.parse(metainfo).getroot()
    launchable = root.find("launchable[@type='desktop-id']")
    if launchable is None or launchable.text != os.path.basename(desktop):
        failures.append("the metainfo does not launch numora.desktop")
    releases = [r.get("version") for r in root.iter("release")]
    if not releases or releases[0] != VERSION:
        failures.append("the newest release in the metainfo is %s, the program is %s" % (releases[:1], VERSION))
    with open(os.path.join(SOURCE, "README.md"), encoding="utf-8") as f:
        readme_shots = set(re.findall(r"\(docs/screenshots/([\w.-]+\.png)\)", f.read()))
    meta_shots = {os.path.basename(i.text) for i in root.iter("image")}
    if not readme_shots or readme_shots != meta_shots:
        failures.append("screenshots: README %s, metainfo %s" % (sorted(readme_shots), sorted(meta_shots)))


def check_manual_pages():
    if not have("man"):
        return
    ran.append("man")
    pages = glob.glob(os.path.join(SOURCE, "docs", "*.1"))
    if not any(p.endswith("/numora.1") for p in pages):
        failures.append("docs/numora.1 is missing")
    for page in pages:
        result = run(["man", "--warnings", "-E", "UTF-8", "-l", "-Tutf8", "-Z", page])
        if result.returncode != 0 or result.stderr.strip():
            failures.append("man %s: %s" % (os.path.basename(page), result.stderr))


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return struct.unpack(">II", head[16:24])


def check_icons():
    svg = os.path.join(RES, "icons", "numora.svg")
    ET.parse(svg)
    for size in ICON_SIZES:
        path = os.path.join(RES, "icons", "numora-%d.png" % size)
        if not os.path.exists(path) or png_size(path) != (size, size):
            failures.append("icons/numora-%d.png is not a %dx%d PNG" % (size, size, size))
    if not (have("rsvg-convert") and have("compare")):
        return
    ran.append("rsvg-convert")
    with tempfile.TemporaryDirectory() as work:
        for size in ICON_SIZES:
            rendered = os.path.join(work, "%d.png" % size)
            drawn = os.path.join(RES, "icons", "numora-%d.png" % size)
            subprocess.run(["rsvg-convert", "-w", str(size), "-h", str(size), svg, "-o", rendered], check=True)
            # The normalised root mean square difference; a few edge pixels of antialiasing
            # and the display's line, left out below 32 px, stay well under the bound.
            result = run(["compare", "-metric", "RMSE", rendered, drawn, "null:"])
            match = re.search(r"\(([\d.e-]+)\)", result.stderr)
            if not match or float(match.group(1)) > 0.05:
                failures.append("numora-%d.png differs from the SVG: %s" % (size, result.stderr.strip()))


check_validators()
check_manual_pages()
check_icons()
for failure in failures:
    print("FAIL:", failure)
if failures:
    sys.exit(1)
if not ran:
    print("SKIP: none of the desktop's validators is installed")
    sys.exit(77)
print("checked with", ", ".join(ran))
