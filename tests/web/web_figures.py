#!/usr/bin/env python3
"""Figures of the browser build, for its notes: bundle sizes raw and as served (brotli, gzip),
the time from page load to the first home frame in headless Chromium (median of five fresh
loads), and screenshots written to build/web-shots/: the loading screen of a load at 250 kB/s,
the game installed as an app (standalone) at a phone's size, and home, the run, the tank and
the end screen at a phone and a desktop size. Run after scripts/web.
Usage: tests/web/web_figures.py [--quick]   (--quick: no screenshots of a played level)
"""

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
    for name in ("orvanta.wasm", "orvanta.js", "orvanta.data", "index.html"):
        path = os.path.join(WEB, name)
        served = ", ".join(f"{os.path.getsize(path + suffix)} {kind}"
                           for kind, suffix in (("brotli", ".br"), ("gzip", ".gz"))
                           if os.path.exists(path + suffix))
        print(f"{name}: {os.path.getsize(path)} bytes; served {served}")


def loading_screen(server, width, height):
    browser = Browser(width, height, mobile=True)
    try:
        # A fresh browser's first page waits for its compositor to start: one page first.
        browser.navigate("data:text/html,<p>ready</p>")
        time.sleep(1.0)
        browser.call("Network.enable")
        browser.call("Network.emulateNetworkConditions",
                     {"offline": False, "latency": 0, "downloadThroughput": 250_000,
                      "uploadThroughput": 250_000})
        browser.navigate(server.url("?seed=3"))
        time.sleep(1.5)
        paint = browser.evaluate(
            "(performance.getEntriesByName('first-contentful-paint')[0] || {}).startTime")
        shown = browser.evaluate("document.getElementById('percent').textContent")
        print(f"loading screen at 250 kB/s: first paint {paint} ms after navigation, "
              f"{shown} at 1.5 s")
        save(browser, f"loading-{width}x{height}.png")
    finally:
        browser.close()


def installed(server, width, height):
    """Installs the page as an app, opens it as the app, and shows it."""
    browser = Browser(width, height, mobile=True)
    try:
        browser.navigate(server.url())
        browser.wait_for("navigator.serviceWorker.controller !== null", 120, "the offline copy")
        manifest = server.origin + "/"
        browser.call("PWA.install", {"manifestId": manifest})
        browser.call("PWA.launch", {"manifestId": manifest})
        # The app's window opens at the start address, a page of its own.
        deadline, app = time.monotonic() + 30, None
        while not app and time.monotonic() < deadline:
            pages = browser.call("Target.getTargets", session=False)["targetInfos"]
            app = next((t["targetId"] for t in pages
                        if t["type"] == "page" and t["url"] == manifest), None)
            time.sleep(0.2)
        browser.session = browser.call("Target.attachToTarget",
                                       {"targetId": app, "flatten": True},
                                       session=False)["sessionId"]
        for domain in ("Runtime", "Page"):
            browser.call(domain + ".enable")
        browser.call("Emulation.setDeviceMetricsOverride",
                     {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": True})
        browser.wait_for("window.Module && Module.orvantaState && Module.orvantaState.frames > 90",
                         120, "the app's home")
        mode = browser.evaluate("matchMedia('(display-mode: standalone)').matches")
        print(f"installed app at {width}x{height}: display-mode standalone {mode}")
        save(browser, f"installed-{width}x{height}.png")
    finally:
        browser.close()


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
        loading_screen(server, *SIZES[0])
        installed(server, *SIZES[0])
        if "--quick" in sys.argv[1:]:
            return
        for width, height in SIZES:
            screenshots(server, width, height)
    finally:
        server.close()


if __name__ == "__main__":
    main()
