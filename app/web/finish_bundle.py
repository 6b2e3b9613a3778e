#!/usr/bin/env python3
"""Finishes the browser bundle once orvanta.js, orvanta.wasm and orvanta.data are linked:

- the icons at 192 and 512 pixels, drawn by the game's icon tool;
- the bundle's version, a digest of everything it is made of;
- index.html and sw.js from their templates, with the version, the size of each file the page
  loads (for its progress bar) and the SHA-256 of each file the offline copy keeps;
- the web app manifest;
- every file also written gzip- and brotli-compressed beside it (NAME.gz, NAME.br), for a
  server that sends the compressed form to a browser that accepts it (app/web/serve.py).

Usage: finish_bundle.py --out DIR --src app/web --icon-tool TOOL --icon-model MODEL.vox.txt
"""

import argparse
import gzip
import hashlib
import json
import os
import shutil
import subprocess
import sys

LOADED = ("orvanta.js", "orvanta.wasm", "orvanta.data")  # fetched by index.html itself
ICONS = {"icon-192.png": 192, "icon-512.png": 512}
KEPT = ("index.html",) + LOADED + ("manifest.webmanifest",) + tuple(ICONS)  # the offline copy


def read(path):
    with open(path, "rb") as f:
        return f.read()


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def fill(template, values):
    text = template
    for key, value in values.items():
        text = text.replace(f"@{key}@", value)
    if "@ORVANTA_" in text:
        raise SystemExit("finish_bundle: a placeholder was left unfilled")
    return text.encode()


def precompress(out):
    names = set(os.listdir(out))
    for name in sorted(names):
        path = os.path.join(out, name)
        if name.endswith((".gz", ".br")):
            if name[:-3] not in names:
                os.remove(path)  # left from a file that is gone
            continue
        data = read(path)
        write(path + ".gz", gzip.compress(data, 9, mtime=0))
        subprocess.run(["brotli", "-f", "-q", "11", "-o", path + ".br", path], check=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", required=True)
    parser.add_argument("--src", required=True)
    parser.add_argument("--icon-tool", required=True)
    parser.add_argument("--icon-model", required=True)
    args = parser.parse_args()
    out, src = args.out, args.src

    for name, size in ICONS.items():
        subprocess.run([args.icon_tool, args.icon_model, os.path.join(out, name), str(size)],
                       check=True, stdout=subprocess.DEVNULL)
    shutil.copyfile(os.path.join(src, "manifest.webmanifest"),
                    os.path.join(out, "manifest.webmanifest"))

    version = hashlib.sha256()
    for name in LOADED + tuple(ICONS) + ("manifest.webmanifest",):
        version.update(name.encode() + b"\0" + read(os.path.join(out, name)))
    for name in ("index.html", "sw.js"):
        version.update(read(os.path.join(src, name)))
    version = version.hexdigest()[:16]

    sizes = {name: os.path.getsize(os.path.join(out, name)) for name in LOADED}
    page = read(os.path.join(src, "index.html")).decode()
    write(os.path.join(out, "index.html"),
          fill(page, {"ORVANTA_VERSION": version, "ORVANTA_BUNDLE": json.dumps(sizes)}))
    digests = {name: hashlib.sha256(read(os.path.join(out, name))).hexdigest() for name in KEPT}
    worker = read(os.path.join(src, "sw.js")).decode()
    write(os.path.join(out, "sw.js"),
          fill(worker, {"ORVANTA_VERSION": version,
                        "ORVANTA_DIGESTS": json.dumps(digests, indent=2)}))
    precompress(out)
    print(f"finish_bundle: version {version}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
