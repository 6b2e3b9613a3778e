#!/usr/bin/env python3
"""The browser build, played in headless Chromium.

Builds build/web with scripts/web, serves it on a free loopback port and checks, each in a
fresh browser profile (so a fresh localStorage):
  - the bot plays ?autoplay&seed=3 to its report, which says the level was completed;
  - the home frame has its pixels where the desktop draws them (sky, play button, figure);
  - the mouse and real touches (Input.dispatchTouchEvent) drive the game's one pointer: a
    second finger is ignored while the first is down, and a tap on play starts the level;
  - the language is the browser's;
  - share offers the screenshot as a download where the browser cannot share files;
  - hiding the tab sends the game to the background: its two reminders are in localStorage.
Exits 77 (CTest's "skipped") with the reason when emscripten or Chromium are missing, so a
machine without them never reports a pass. Usage: tests/web/web_test.py [--no-build]
"""

import json
import os
import re
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import Browser, BrowserError, Server, chromium_binary  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
SKIP = 77
PHONE = (390, 844)
# Home screen controls at PHONE size.
PLAY_BUTTON = (195, 620)
SETTINGS_BUTTON = (330, 746)
SHARE_BUTTON = (353, 643)  # in the settings fan
SCREENSHOT = "/home/web_user/.cache/orvanta/Screenshot.png"  # in the page's memory files

failures = []


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what, flush=True)
    if not condition:
        failures.append(what)


def missing_tools():
    missing = [name for name in ("emcc", "emcmake", "dpkg-source") if not shutil.which(name)]
    if not chromium_binary():
        missing.append("chromium")
    return missing


def near(rgb, want, tolerance):
    return all(abs(a - b) <= tolerance for a, b in zip(rgb, want))


def test_autoplay(server):
    browser = Browser(*PHONE, mobile=True)
    try:
        browser.navigate(server.url("?autoplay&seed=3&levels=1"))
        browser.wait_for("document.title === 'orvanta: done'", 600, "report")
        report = json.loads(browser.evaluate("document.getElementById('report').textContent"))
        print("     report: " + json.dumps(report))
        check(report.get("seed") == 3, "the report is of seed 3")
        levels = report.get("levels", [])
        check(len(levels) == 1 and levels[0].get("result") == "completed",
              "the bot completed its level in the browser")
        check(report.get("savedLevel") == 2, "the completed level was saved (level 2 is next)")
        check(browser.evaluate("localStorage.getItem('ORVANTA_PLAYER_DATA') !== null"),
              "the saved record is in localStorage under the desktop's key")
        exceptions = [p for p in browser.problems if p.startswith("page exception")]
        check(not exceptions, "no exception in the page: " + "; ".join(exceptions))
    finally:
        browser.close()


def pointer_after_frames(browser):
    """The game's pointer once a few frames have taken in what was sent."""
    frames = browser.evaluate("Module.orvantaState.frames")
    browser.wait_for(f"Module.orvantaState.frames > {frames + 3}", 10, "frames")
    return browser.evaluate("Module.orvantaState")


def test_home_and_touch(server):
    width, height = PHONE
    # A German browser: the game speaks its language.
    browser = Browser(width, height, mobile=True, language="de-DE,de")
    try:
        browser.navigate(server.url("?seed=3"))
        browser.wait_for("window.Module && Module.orvantaState && Module.orvantaState.frames > 30", 120,
                         "home frames")
        check(browser.evaluate("Module.orvantaState.scene") == "Home", "the page shows Home")
        check(browser.evaluate("getComputedStyle(document.getElementById('loading')).display")
              == "none", "the loading bar is gone once the first frame is drawn")
        _, (w, h, pixels) = browser.screenshot()
        check((w, h) == PHONE, f"the screenshot is {w}x{h}")
        sky, button = pixels[60][width // 2], pixels[PLAY_BUTTON[1]][PLAY_BUTTON[0] - 40]
        # The sky runs from blue at the top to a warm tint at the bottom; the button is orange.
        check(sky[2] > sky[0] + 40, f"blue sky at the top (got {sky})")
        check(near(button, (250, 140, 40), 40), f"the orange play button (got {button})")
        middle = {pixels[y][x] for y in range(200, 360, 4) for x in range(150, 240, 4)}
        check(len(middle) > 20, f"the figure is drawn above the platform ({len(middle)} colours)")

        # The localization manager logs the language it chose.
        check(any(re.search(r"Idioma.*:\s+de$", line) for line in browser.console),
              "the browser's language (de) is the game's")

        # The mouse drives the pointer as the finger does.
        for kind, x in (("mousePressed", 50), ("mouseMoved", 70)):
            browser.call("Input.dispatchMouseEvent", {"type": kind, "x": x, "y": 400,
                                                      "button": "left", "buttons": 1,
                                                      "clickCount": 1})
        state = pointer_after_frames(browser)
        check(state["held"] and abs(state["x"] - 70) < 2 and abs(state["y"] - (height - 400)) < 2,
              f"a mouse drag is the pointer ({state})")
        browser.call("Input.dispatchMouseEvent", {"type": "mouseReleased", "x": 70, "y": 400,
                                                  "button": "left", "clickCount": 1})
        browser.wait_for("!Module.orvantaState.held", 10, "the mouse released")

        # One finger is the pointer; a second one is ignored until the first lifts.
        browser.call("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": [
            {"x": 100, "y": 500, "id": 1}]})
        browser.call("Input.dispatchTouchEvent", {"type": "touchMove", "touchPoints": [
            {"x": 140, "y": 520, "id": 1}]})
        browser.call("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": [
            {"x": 140, "y": 520, "id": 1}, {"x": 300, "y": 300, "id": 2}]})
        browser.call("Input.dispatchTouchEvent", {"type": "touchMove", "touchPoints": [
            {"x": 140, "y": 520, "id": 1}, {"x": 320, "y": 280, "id": 2}]})
        state = pointer_after_frames(browser)
        check(state["held"] and abs(state["x"] - 140) < 2 and abs(state["y"] - (height - 520)) < 2,
              f"the first finger's drag is the pointer, the second is ignored ({state})")
        browser.call("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})
        browser.wait_for("!Module.orvantaState.held", 10, "the pointer released")

        # A tap on play goes to the level through the loading scene.
        tap(browser, PLAY_BUTTON)
        browser.wait_for("Module.orvantaState.scene === 'Ingame'", 60, "the level after a tap")
        check(True, "a tap on play starts the level")
        exceptions = [p for p in browser.problems if p.startswith("page exception")]
        check(not exceptions, "no exception in the page: " + "; ".join(exceptions))
    finally:
        browser.close()


def tap(browser, point):
    browser.call("Input.dispatchTouchEvent",
                 {"type": "touchStart", "touchPoints": [{"x": point[0], "y": point[1]}]})
    time.sleep(0.1)
    browser.call("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})


def test_share(server):
    browser = Browser(*PHONE, mobile=True)
    try:
        browser.navigate(server.url("?seed=3"))
        browser.wait_for("window.Module && Module.orvantaState && Module.orvantaState.frames > 30",
                         120, "home frames")
        # The shot a run would have left behind; headless Chromium cannot share files.
        browser.evaluate(f"Module.FS.mkdirTree('{os.path.dirname(SCREENSHOT)}');"
                         f"Module.FS.writeFile('{SCREENSHOT}', new Uint8Array([137, 80, 78, 71]));"
                         "true")
        tap(browser, SETTINGS_BUTTON)
        time.sleep(1.0)  # the fan opens
        tap(browser, SHARE_BUTTON)
        deadline = time.monotonic() + 20
        done = []
        while time.monotonic() < deadline and not done:
            done = [e for e in browser.events if e.get("method") == "Browser.downloadProgress"
                    and e["params"].get("state") == "completed"]
            time.sleep(0.1)
        names = [e["params"].get("suggestedFilename") for e in browser.events
                 if e.get("method") == "Browser.downloadWillBegin"]
        check(names == ["Screenshot.png"] and bool(done),
              f"share downloads the screenshot (downloads: {names})")
    finally:
        browser.close()


def test_hidden_tab(server):
    browser = Browser(*PHONE, mobile=True)
    try:
        browser.navigate(server.url("?seed=3"))
        browser.wait_for("window.Module && Module.orvantaState && Module.orvantaState.frames > 30",
                         120, "home frames")
        stored = "JSON.parse(localStorage.getItem('LocalNotifications.Scheduled') || '[]')"
        check(browser.evaluate(stored + ".length") == 0, "no reminder while the tab is shown")
        # A headless browser has no tab to switch away from: the page is told it is hidden the
        # way a browser tells it, and gets no frame in between, as a hidden tab gets none.
        reminders = browser.evaluate(
            "Object.defineProperty(document, 'hidden', {value: true, configurable: true});"
            "Object.defineProperty(document, 'visibilityState', {value: 'hidden',"
            " configurable: true});"
            "document.dispatchEvent(new Event('visibilitychange'));" + stored)
        check(len(reminders) == 2 and all(r.get("title") for r in reminders),
              f"hiding the tab leaves the two reminders at once (got {reminders})")
    finally:
        browser.close()


def main():
    missing = missing_tools()
    if missing:
        print(f"SKIPPED: the web tools are not installed (missing: {', '.join(missing)}); "
              "scripts/test --web or scripts/setup --web installs them", flush=True)
        return SKIP
    if "--no-build" not in sys.argv[1:]:
        built = subprocess.run([os.path.join(ROOT, "scripts", "web")], cwd=ROOT)
        if built.returncode != 0:
            print("FAIL scripts/web did not build the bundle", flush=True)
            return 1
    server = Server(os.path.join(ROOT, "build", "web"))
    try:
        for test in (test_autoplay, test_home_and_touch, test_share, test_hidden_tab):
            print(f"== {test.__name__}", flush=True)
            try:
                test(server)
            except BrowserError as error:
                check(False, f"{test.__name__}: {error}")
    finally:
        server.close()
    if failures:
        print(f"{len(failures)} check(s) failed", flush=True)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
