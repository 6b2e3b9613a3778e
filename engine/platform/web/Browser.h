#pragma once
// What the browser build asks of the page around it and of the browser: its language, a new
// tab, the Web Share API, and the page's notices of the first frame and of the loop's end.
// Compiled only for the web; the page (app/web/index.html) answers the notices.

#include <string>

namespace engine::web {

/// The browser's preferred language as a BCP 47 tag ("de-DE"), or "" when it gives none.
std::string BrowserLanguage();

/// Opens `url` in a new tab. False when the browser refused (a pop-up blocker).
bool OpenInNewTab(const std::string& url);

/// Shares the PNG file at `path` (in the page's memory file system) through the Web Share API
/// where the browser can share files, else offers it as a download named after the file.
/// False when the file cannot be read.
bool SharePng(const std::string& path, const std::string& subject, const std::string& text);

/// After each frame: the scene shown and the game's pointer (held, and where in drawable pixels
/// from the bottom-left), for the page's tests to read as Module.orvantaState.
void ReportFrame(const std::string& scene, bool pointerHeld, float pointerX, float pointerY);

/// The page notes the time of the first drawn frame and hides its loading bar.
void NotifyFirstFrame();
/// The game's loop has ended with `exitCode`: the page shows the bot's report, if it made one.
void NotifyEnded(int exitCode);

}  // namespace engine::web
