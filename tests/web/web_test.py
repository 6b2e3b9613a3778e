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
  - hiding the tab sends the game to the background: its two reminders are in localStorage;
  - a first load throttled to 250 kB/s: the loading screen is drawn from the page alone, whose
    bytes arrive within 100 ms at that rate, and counts up; the files come compressed, and all
    of the load's bytes on the wire stay within 1.2 MB;
  - the page is installable (the browser's own check finds nothing missing), and once its
    offline copy is kept, a second load with the server gone plays to the same report;
  - a new build takes over whole on a later visit and its old copy is deleted; a server that
    holds two builds at once fails the copy instead of mixing them; a cache that refuses the
    copy leaves the game on the network with one console line;
  - a fetch cut halfway shows the message and the retry button, and retry loads the game;
  - one swipe across the screen at 390x844 brings the next figure of the carousel;
  - board= points the leaderboard at a board on another loopback port, and at nothing else.
Exits 77 (CTest's "skipped") with the reason when emscripten or Chromium are missing, so a
machine without them never reports a pass. Usage: tests/web/web_test.py [--no-build]
"""

import hashlib
import http.server
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import BundleHandler, Browser, BrowserError, Server, chromium_binary  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
SKIP = 77
PHONE = (390, 844)
# Home screen controls at PHONE size.
PLAY_BUTTON = (195, 620)
SETTINGS_BUTTON = (330, 746)
SHARE_BUTTON = (353, 643)  # in the settings fan
SCREENSHOT = "/home/web_user/.cache/orvanta/Screenshot.png"  # in the page's memory files
LEADERBOARD_BUTTON = (240, 746)
SELECT_BUTTON = (195, 739)  # on the character screen
FIRST_LOAD_LIMIT = 1_200_000  # bytes on the wire
PAGE_LIMIT = 25_000  # bytes on the wire: what 250 kB/s brings in 100 ms
AUTOPLAY = "?autoplay&seed=3&levels=1"
BUNDLE = os.path.join(ROOT, "build", "web")
# From x = 350 to x = 50 at y = 420 in twelve moves, one a frame.
SWIPE = """new Promise((done) => {
  const canvas = document.getElementById("canvas");
  const send = (type, x) => {
    const touch = new Touch({identifier: 7, target: canvas, clientX: x, clientY: 420,
                             pageX: x, pageY: 420, screenX: x, screenY: 420});
    const down = type === "touchend" ? [] : [touch];
    canvas.dispatchEvent(new TouchEvent(type, {touches: down, targetTouches: down,
                                               changedTouches: [touch], bubbles: true,
                                               cancelable: true}));
  };
  let move = 0;
  send("touchstart", 350);
  const next = () => {
    move++;
    if (move <= 12) {
      send("touchmove", 350 - 25 * move);
      requestAnimationFrame(next);
    } else {
      send("touchend", 50);
      done(true);
    }
  };
  requestAnimationFrame(next);
})"""
# A saved record with a name on the board, so the leaderboard screen reads the board at once.
NAMED_RECORD = {"SoundState": 1, "MusicState": 1, "CurrentLevel": 1, "TotalCoins": 500,
                "WatchedTutorial": 0, "CurrentRewardIndex": 0, "SelectedCharacterIndex": 1,
                "UserName": "WebBot", "TimeOfLastReward": "",
                "ListUnlockedCharacter": ["Chick", "Fox"]}

failures = []
online_report = {}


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
        online_report.update(report)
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


def game_fields(report):
    """The report without what measures this machine (start-up time, frame costs, heap)."""
    return {k: v for k, v in report.items()
            if k not in ("startupMs", "frameCpuUs", "frameWorkUs", "frameWallMs", "worstFrameMs",
                         "heapAllocationsPerFrameAfterWarmup", "heapAllocationsAfterWarmup")}


def wait_home(browser, frames=30):
    browser.wait_for("window.Module && Module.orvantaState && "
                     f"Module.orvantaState.frames > {frames}", 120, "home frames")


def wait_worker(browser):
    """Waits until this version's offline copy is kept and its worker controls the page."""
    browser.wait_for("navigator.serviceWorker.controller !== null", 60, "the offline worker")


def offline_lines(browser):
    return [line for line in browser.console if "no offline copy" in line]


def wait_line(browser):
    """Waits for the page to say that its offline copy could not be kept, and a little more."""
    deadline = time.monotonic() + 60
    while not offline_lines(browser) and time.monotonic() < deadline:
        time.sleep(0.1)
    time.sleep(1.0)


def test_first_load(server):
    browser = Browser(*PHONE, mobile=True)
    try:
        # The loading screen needs nothing but the page: with the bundle's files refused, it is
        # painted all the same, and then says that the game could not be loaded.
        browser.call("Network.enable")
        browser.call("Network.setBlockedURLs",
                     {"urls": ["*orvanta.js", "*orvanta.wasm", "*orvanta.data"]})
        browser.navigate(server.url("?seed=3"))
        browser.wait_for("performance.getEntriesByName('first-contentful-paint').length", 30,
                         "the loading screen's first paint")
        browser.wait_for("document.getElementById('loading')?.classList.contains('failed')", 30,
                         "the failure message")
        drawn = browser.evaluate(
            "[document.querySelector('#loading img').naturalWidth,"
            " document.querySelector('#loading h1').getBoundingClientRect().width,"
            " getComputedStyle(document.getElementById('retry')).display]")
        check(drawn[0] == 192 and drawn[1] > 0 and drawn[2] != "none",
              f"the loading screen (icon, name, retry) is drawn from the page alone ({drawn})")
        browser.call("Network.setBlockedURLs", {"urls": []})
        browser.call("Network.clearBrowserCache")  # the load below is a first one again
        browser.events.clear()
        browser.call("Network.emulateNetworkConditions",
                     {"offline": False, "latency": 0, "downloadThroughput": 250_000,
                      "uploadThroughput": 250_000})
        browser.navigate(server.url("?seed=3"))
        shown, deadline = [], time.monotonic() + 60
        while time.monotonic() < deadline:
            state = browser.evaluate(
                "[document.getElementById('percent') && document.getElementById('percent')"
                ".textContent, !!window.orvantaFirstFrameMs]")
            if state[0] and (not shown or shown[-1] != state[0]):
                shown.append(state[0])
            if state[1]:
                break
            time.sleep(0.05)
        # The time is this machine's (reported, not judged); what the page controls is judged:
        # the bytes it needs before the loading screen can be drawn.
        paint = browser.evaluate(
            "(performance.getEntriesByName('first-contentful-paint')[0] || {}).startTime")
        print(f"     first paint at {paint} ms; percentages shown: {', '.join(shown)}")
        numbers = [int(t.split()[0]) for t in shown]
        check(len(numbers) >= 4 and numbers == sorted(numbers) and numbers[-1] >= 90,
              f"the loading screen shows a rising percentage ({shown})")
        wait_home(browser)
        browser.call("Network.emulateNetworkConditions",
                     {"offline": False, "latency": 0, "downloadThroughput": -1,
                      "uploadThroughput": -1})
        wait_worker(browser)
        finished = {e["params"]["requestId"]: e["params"]["encodedDataLength"]
                    for e in browser.events if e.get("method") == "Network.loadingFinished"}
        responses = {e["params"]["requestId"]: e["params"]["response"]
                     for e in browser.events if e.get("method") == "Network.responseReceived"}
        total = sum(finished.values())
        wasm = [r for r in responses.values() if r["url"].endswith("orvanta.wasm")]
        coding = {k.lower(): v for k, v in wasm[0]["headers"].items()}.get(
            "content-encoding") if wasm else None
        page = [i for i, r in responses.items() if r["url"].split("?")[0].endswith("index.html")]
        page_bytes = finished.get(page[0]) if page else None
        print(f"     first load: {total} bytes on the wire in {len(finished)} requests; "
              f"orvanta.wasm as {coding}; the page {page_bytes} bytes")
        check(page_bytes is not None and page_bytes <= PAGE_LIMIT,
              f"the page, all the loading screen needs, is at most {PAGE_LIMIT} bytes on the "
              f"wire: 100 ms at 250 kB/s ({page_bytes})")
        check(coding in ("br", "gzip"), f"orvanta.wasm comes compressed ({coding})")
        check(0 < total <= FIRST_LOAD_LIMIT,
              f"a first load is at most {FIRST_LOAD_LIMIT} bytes on the wire ({total})")
        errors = browser.call("Page.getInstallabilityErrors").get("installabilityErrors")
        check(errors == [], f"the browser finds the page installable ({errors})")
        check(not offline_lines(browser), "the offline copy was kept without a word")
    finally:
        browser.close()


def test_offline(folder):
    """A second load with the server gone plays the bot's level to the online report."""
    server = Server(folder)
    browser = Browser(*PHONE, mobile=True)
    try:
        browser.navigate(server.url("?seed=3"))
        wait_home(browser)
        wait_worker(browser)
        browser.navigate("about:blank")
        port = server.port
        server.close()
        server = None
        browser.navigate(f"http://127.0.0.1:{port}/index.html{AUTOPLAY}")
        browser.wait_for("document.title === 'orvanta: done'", 600, "the report offline")
        report = json.loads(browser.evaluate("document.getElementById('report').textContent"))
        check(bool(online_report) and game_fields(report) == game_fields(online_report),
              "with the server gone the bot plays to the same report as online")
    finally:
        browser.close()
        if server:
            server.close()


def rebuild(folder, version):
    """Makes `folder` a bundle of another version, the way a new build would: a page and a
    worker of the new version (the other files stay, as unchanged files of a build do)."""
    old = read_version(BUNDLE)
    for name in ("index.html", "sw.js"):
        shutil.copyfile(os.path.join(BUNDLE, name), os.path.join(folder, name))
    with open(os.path.join(folder, "index.html"), encoding="utf-8") as f:
        page = f.read().replace(old, version)
    with open(os.path.join(folder, "index.html"), "w", encoding="utf-8") as f:
        f.write(page)
    with open(os.path.join(folder, "sw.js"), encoding="utf-8") as f:
        worker = f.read().replace(old, version)
    digest = hashlib.sha256(page.encode()).hexdigest()
    worker = re.sub(r'"index.html": "[0-9a-f]+"', f'"index.html": "{digest}"', worker)
    with open(os.path.join(folder, "sw.js"), "w", encoding="utf-8") as f:
        f.write(worker)
    for name in ("index.html", "sw.js"):
        for suffix in (".gz", ".br"):
            path = os.path.join(folder, name + suffix)
            if os.path.exists(path):
                os.remove(path)


def read_version(folder):
    with open(os.path.join(folder, "sw.js"), encoding="utf-8") as f:
        return re.search(r'const VERSION = "([0-9a-f]+)"', f.read()).group(1)


def test_versions(folder):
    server = Server(folder)
    browser = Browser(*PHONE, mobile=True)
    cached = "caches.keys().then((keys) => keys.filter((k) => k.startsWith('orvanta-')))"
    try:
        first = read_version(folder)
        browser.navigate(server.url("?seed=3"))
        wait_home(browser)
        wait_worker(browser)
        # A server halfway through a deploy: the new worker, the old page. The copy is refused
        # and the old version goes on being served whole.
        rebuild(folder, "0" * 16)
        with open(os.path.join(folder, "index.html"), encoding="utf-8") as f:
            half = f.read()
        with open(os.path.join(folder, "index.html"), "w", encoding="utf-8") as f:
            f.write(half.replace("0" * 16, first))
        browser.navigate("about:blank")
        browser.navigate(server.url("?seed=3"))
        wait_home(browser)
        wait_line(browser)
        check(browser.evaluate("window.orvantaVersion") == first and
              browser.evaluate(cached, await_promise=True) == [f"orvanta-{first}"],
              "a server holding two builds at once: the old copy is served whole and kept")
        check(len(offline_lines(browser)) == 1,
              f"and the page says so in one line ({offline_lines(browser)})")
        # A whole new build: kept on the next visit, in charge on the one after, alone.
        second = "f" * 16
        rebuild(folder, second)
        browser.navigate("about:blank")
        browser.navigate(server.url("?seed=3"))
        wait_home(browser)
        browser.wait_for("navigator.serviceWorker.getRegistration().then((r) => !!r.waiting)",
                         60, "the new version kept")
        browser.navigate("about:blank")
        browser.navigate(server.url("?seed=3"))
        wait_home(browser)
        check(browser.evaluate("window.orvantaVersion") == second and
              browser.evaluate(cached, await_promise=True) == [f"orvanta-{second}"],
              "a new build takes over on a later visit and its old copy is deleted")
    finally:
        browser.close()
        server.close()


def test_refused_cache(server):
    browser = Browser(*PHONE, mobile=True)
    try:
        browser.call("Storage.overrideQuotaForOrigin",
                     {"origin": server.origin, "quotaSize": 1000})
        browser.navigate(server.url("?seed=3"))
        wait_home(browser)
        wait_line(browser)
        state = pointer_after_frames(browser)
        lines = offline_lines(browser)
        print("     " + "; ".join(lines))
        check(len(lines) == 1 and state["scene"] == "Home",
              f"a cache that refuses the copy: one console line, the game plays ({lines})")
    finally:
        browser.close()


class CutHandler(BundleHandler):
    """Sends half of orvanta.data and then hangs up, once; later requests are whole."""

    cut = threading.Event()

    def send_body(self, path, size):
        if "orvanta.data" in path and not self.cut.is_set():
            self.cut.set()
            with open(path, "rb") as f:
                self.wfile.write(f.read(size // 2))
            self.close_connection = True
            return
        super().send_body(path, size)


def test_cut_fetch(folder):
    CutHandler.cut.clear()
    server = Server(folder, CutHandler)
    browser = Browser(*PHONE, mobile=True)
    try:
        browser.navigate(server.url("?seed=3"))
        browser.wait_for("document.getElementById('loading')?.classList.contains('failed')", 60,
                         "the failure message")
        text = browser.evaluate("document.getElementById('failure').innerText")
        check("try again" in text.lower(), f"a cut fetch shows the message and retry ({text!r})")
        browser.call("Runtime.evaluate",
                     {"expression": "document.getElementById('retry').click()"})
        wait_home(browser)
        check(True, "retry loads the game")
    finally:
        browser.close()
        server.close()


def test_carousel_swipe(server):
    browser = Browser(*PHONE, mobile=True)
    try:
        browser.navigate(server.url("?scene=Character&seed=3"))
        wait_home(browser, 60)
        time.sleep(0.8)  # the screen comes in
        # A fresh start selects the fox; the chick stands to its right. One swipe to the left,
        # most of the way across the screen, brings it to the centre, and select keeps it. The
        # finger moves once a frame, as a phone's touch screen reports it.
        browser.evaluate(SWIPE, await_promise=True)
        time.sleep(1.0)  # the snap
        tap(browser, SELECT_BUTTON)
        browser.wait_for("Module.orvantaState.scene === 'Home'", 30, "home after select")
        record = json.loads(browser.evaluate("localStorage.getItem('ORVANTA_PLAYER_DATA')"))
        check(record.get("SelectedCharacterIndex") == 0,
              f"one swipe at 390x844 reaches the next figure (selected {record})")
    finally:
        browser.close()


class Board:
    """A board on another loopback port that answers the list request, with or without the
    CORS header a page of another origin needs to read it."""

    def __init__(self, cors):
        requests = self.requests = []

        class Handler(http.server.BaseHTTPRequestHandler):
            def log_message(self, format, *args):  # noqa: A002 - the base class's name
                pass

            def do_GET(self):  # noqa: N802 - the base class's name
                requests.append((self.path, self.headers.get("Origin")))
                body = b"Alice|7|0||1/1/2025\nBob|3|0||1/1/2025\n"
                self.send_response(200)
                self.send_header("Content-Type", "text/plain")
                self.send_header("Content-Length", str(len(body)))
                if cors:
                    self.send_header("Access-Control-Allow-Origin", "*")
                self.end_headers()
                self.wfile.write(body)

        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.url = f"http://127.0.0.1:{self.httpd.server_address[1]}/lb/"
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


def test_board(server):
    for cors in (True, False):
        board = Board(cors)
        browser = Browser(*PHONE, mobile=True)
        try:
            record = json.dumps(json.dumps(NAMED_RECORD))
            browser.call("Page.addScriptToEvaluateOnNewDocument", {
                "source": f"localStorage.setItem('ORVANTA_PLAYER_DATA', {record});"})
            browser.navigate(server.url(f"?seed=3&board={board.url}"))
            wait_home(browser, 60)
            tap(browser, LEADERBOARD_BUTTON)
            deadline = time.monotonic() + 20
            while not board.requests and time.monotonic() < deadline:
                time.sleep(0.1)
            time.sleep(1.0)
            unread = [line for line in browser.console if "could not be read" in line]
            lists = [origin for path, origin in board.requests if path.endswith("/pipe")]
            if cors:
                check(bool(lists) and set(lists) == {server.origin} and not unread,
                      f"the page reads a board on another port ({board.requests}, {unread})")
                # Where a link may point the board: this machine or the page's own origin.
                cases = {"http://127.0.0.1:9/lb/": True, "http://localhost:9/lb/": True,
                         "http://[::1]:9/lb/": True, "https://127.1.2.3/lb/": True,
                         server.origin + "/lb/": True, "http://example.com/lb/": False,
                         "http://127.0.0.1.example.com/lb/": False,
                         "http://user@127.0.0.1/lb/": False, "http://10.0.0.1/lb/": False,
                         "javascript:alert(1)": False, "file:///etc/passwd": False,
                         "not a url": False}
                judged = browser.evaluate(
                    f"Object.fromEntries({json.dumps(list(cases))}.map("
                    "(u) => [u, orvantaBoardFrom(u) !== null]))")
                check(judged == cases, f"board= names only loopback or the page's own ({judged})")
            else:
                check(bool(lists) and bool(unread),
                      f"without CORS the page cannot read it and says so ({unread})")
        finally:
            browser.close()
            board.close()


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
    server = Server(BUNDLE)
    copies = tempfile.mkdtemp(prefix="orvanta-bundle-")
    try:
        for test in (test_first_load, test_autoplay, test_home_and_touch, test_share,
                     test_hidden_tab, test_refused_cache, test_carousel_swipe, test_board):
            print(f"== {test.__name__}", flush=True)
            try:
                test(server)
            except BrowserError as error:
                check(False, f"{test.__name__}: {error}")
        # These serve copies of the bundle of their own, which they change or take away.
        for test in (test_offline, test_versions, test_cut_fetch):
            print(f"== {test.__name__}", flush=True)
            folder = os.path.join(copies, test.__name__)
            shutil.copytree(BUNDLE, folder)
            try:
                test(folder)
            except BrowserError as error:
                check(False, f"{test.__name__}: {error}")
    finally:
        server.close()
        shutil.rmtree(copies, ignore_errors=True)
    if failures:
        print(f"{len(failures)} check(s) failed", flush=True)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
