/*
 * Carries calls from the game to the page and the browser. Each C++ function passes plain numbers
 * and c_str() pointers to an EM_JS function, which runs before the call returns, so the pointers
 * need to live no longer than that. Answers come back as an int flag or a heap string. The page's
 * hooks on Module are optional: a notice without one does nothing. Sharing goes on after its call
 * has returned, so how it ends never reaches C++.
 */
#include "engine/platform/web/Browser.h"

#include <emscripten.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

// Strings cross into JavaScript as UTF-8 pointers and come back as heap copies the C++ side
// frees. Every JavaScript entry point catches its own errors: a browser that refuses (a
// pop-up blocker, a private window) must not stop the game's frame.

// clang-format off
EM_JS(char*, orvanta_browser_language, (), {
    const tag = (navigator.languages && navigator.languages[0]) || navigator.language || "";
    const size = lengthBytesUTF8(tag) + 1;
    const copy = _malloc(size);
    stringToUTF8(tag, copy, size);
    return copy;
});

EM_JS(int, orvanta_open_tab, (const char* url), {
    try {
        return window.open(UTF8ToString(url), "_blank", "noopener") ? 1 : 0;
    } catch (e) {
        console.warn("open address: " + e);
        return 0;
    }
});

// HEAPU8.slice copies the bytes, so the File stays valid while the sheet or the download still
// uses it, after the caller's vector is gone. The object URL is released only 10 s after the
// click, since the download may still be reading from it.
EM_JS(void, orvanta_share_png, (const unsigned char* bytes, int size, const char* name,
                                const char* subject, const char* text), {
    const file = new File([HEAPU8.slice(bytes, bytes + size)], UTF8ToString(name),
                          {type: "image/png"});
    const data = {files: [file], title: UTF8ToString(subject), text: UTF8ToString(text)};
    const download = () => {
        const link = document.createElement("a");
        link.href = URL.createObjectURL(file);
        link.download = file.name;
        document.body.appendChild(link);
        link.click();
        link.remove();
        setTimeout(() => URL.revokeObjectURL(link.href), 10000);
    };
    try {
        // Asked with the very data to be shared, because a browser can have the Web Share API and
        // still refuse files.
        if (navigator.canShare && navigator.canShare(data)) {
            // A cancelled sheet rejects too; only a sheet that could not open falls back.
            navigator.share(data).catch((e) => {
                if (e.name !== "AbortError") download();
            });
        } else {
            download();
        }
    } catch (e) {
        console.warn("share: " + e);
    }
});

// The state object is made by the first call and then updated in place; frames counts the calls,
// so it reads 1 after the first.
EM_JS(void, orvanta_report_frame, (const char* scene, int held, float x, float y), {
    const state = Module.orvantaState || (Module.orvantaState = {frames: 0});
    state.scene = UTF8ToString(scene);
    state.held = held !== 0;
    state.x = x;
    state.y = y;
    state.frames++;
});

EM_JS(void, orvanta_notify_first_frame, (), {
    if (Module.orvantaFirstFrame) Module.orvantaFirstFrame();
});

EM_JS(void, orvanta_notify_ended, (int code), {
    if (Module.orvantaEnded) Module.orvantaEnded(code);
});
// clang-format on

namespace engine::web {

std::string BrowserLanguage() {
    char* tag = orvanta_browser_language();
    std::string result = tag ? tag : "";
    std::free(tag);
    return result;
}

bool OpenInNewTab(const std::string& url) {
    return orvanta_open_tab(url.c_str()) != 0;
}

// True means that the bytes were handed to the page, not that the player shared or saved them.
bool SharePng(const std::string& path, const std::string& subject, const std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                           std::istreambuf_iterator<char>());
    // "shots/a.png" gives "a.png". Without a slash, npos + 1 wraps to 0 and the whole path is the
    // name.
    const std::string name = path.substr(path.find_last_of('/') + 1);
    orvanta_share_png(bytes.data(), static_cast<int>(bytes.size()), name.c_str(), subject.c_str(),
                      text.c_str());
    return true;
}

void ReportFrame(const std::string& scene, bool pointerHeld, float pointerX, float pointerY) {
    orvanta_report_frame(scene.c_str(), pointerHeld ? 1 : 0, pointerX, pointerY);
}

void NotifyFirstFrame() {
    orvanta_notify_first_frame();
}

void NotifyEnded(int exitCode) {
    orvanta_notify_ended(exitCode);
}

}  // namespace engine::web
