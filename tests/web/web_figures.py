#!/usr/bin/env python3
"""Figures of the browser build, for its notes: bundle sizes raw and gzip-compressed, the time
from page load to the first home frame in headless Chromium (median of five fresh loads), and
screenshots of home, the run, the tank and the end screen at a phone and a desktop size, written
to build/web-shots/. Run after scripts/web. Usage: tests/web/web_figures.py
"""

import gzip
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import Browser, Server  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
WEB = os.path.join(ROOT, "build", "web")
SHOTS = os.path.join(ROOT, "build", "web-shots")
SIZES = ((390, 844), (1280, 800))


def sizes():
    for name in ("orvanta.wasm", "orvanta.js", "orvanta.data"):
        with open(os.path.join(WEB, name), "rb") as f:
            data = f.read()
        print(f"{name}: {len(data)} bytes, {len(gzip.compress(data, 9))} gzip -9")


def first_frames(server, width, height):
    times = []
    for _ in range(5):
        browser = Browser(width, height, mobile=width < height)
        try:
            browser.navigate(server.url("?seed=3"))
            times.append(browser.wait_for("window.orvantaFirstFrameMs", 120, "first frame"))
        finally:
            browser.close()
    print(f"first home frame at {width}x{height}: median {statistics.median(times):.0f} ms "
          f"after navigation (loads: {', '.join(f'{t:.0f}' for t in times)})")


def save(browser, name):
    png, _ = browser.screenshot()
    path = os.path.join(SHOTS, name)
    with open(path, "wb") as f:
        f.write(png)
    print(f"wrote {path}")


def screenshots(server, width, height):
    size = f"{width}x{height}"
    # Home without the bot, which would press play as soon as the screen is in.
    browser = Browser(width, height, mobile=width < height)
    try:
        browser.navigate(server.url("?seed=3"))
        browser.wait_for("window.Module && Module.orvantaState && Module.orvantaState.frames > 90",
                         120, "home")
        save(browser, f"home-{size}.png")
    finally:
        browser.close()
    browser = Browser(width, height, mobile=width < height)
    try:
        browser.navigate(server.url("?autoplay&seed=3&levels=1"))
        browser.wait_for("window.Module && Module.orvantaState && Module.orvantaState.scene === 'Ingame'",
                         120, "the level")
        start = browser.evaluate("Module.orvantaState.frames")
        browser.wait_for(f"Module.orvantaState.frames > {start + 420}", 300, "the run")
        save(browser, f"run-{size}.png")
        deadline = time.monotonic() + 300
        while not any("AutoplayTank: with" in line for line in browser.console):
            if time.monotonic() > deadline:
                raise RuntimeError("the tank phase never came")
            time.sleep(0.1)
        bought = browser.evaluate("Module.orvantaState.frames")
        browser.wait_for(f"Module.orvantaState.frames > {bought + 150}", 300, "the tank")
        save(browser, f"tank-{size}.png")
        browser.wait_for("document.title === 'orvanta: done'", 300, "the end screen")
        save(browser, f"end-{size}.png")
    finally:
        browser.close()


def main():
    os.makedirs(SHOTS, exist_ok=True)
    sizes()
    server = Server(WEB)
    try:
        for width, height in SIZES:
            first_frames(server, width, height)
        for width, height in SIZES:
            screenshots(server, width, height)
    finally:
        server.close()


if __name__ == "__main__":
    main()
