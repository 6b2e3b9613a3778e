#include "engine/app/SdlBackend.h"

#include <SDL.h>
#include <stb_image.h>

#include <algorithm>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>

#include <cstring>
#endif

#include "engine/platform/Input.h"
#include "engine/platform/LocalNotifications.h"
#include "engine/platform/Log.h"
#include "engine/render/GlApi.h"
#include "engine/render/Renderer.h"
#include "engine/render/ScreenCapture.h"
#include "engine/ui/TextInput.h"

namespace engine {

namespace {

// Without a working vsync the loop is held to this rate so it does not burn a core.
constexpr int kFallbackFrameRate = 60;

#if defined(__EMSCRIPTEN__)
// The browser offers WebGL 2 (OpenGL ES 3.0) only, and it paces frames itself: the App's loop
// runs from its animation-frame callback.
constexpr bool kBrowser = true;
#else
constexpr bool kBrowser = false;
#endif

// The game's icon on the window (the one its notifications show); a missing file only leaves
// the desktop's default icon. A browser tab shows the page's icon instead.
void SetIcon(SDL_Window* window) {
    if (kBrowser) {
        return;
    }
    int w = 0, h = 0, channels = 0;
    stbi_uc* pixels = stbi_load(LocalNotifications::IconPath().c_str(), &w, &h, &channels, 4);
    if (!pixels) {
        return;
    }
    SDL_Surface* icon =
        SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    if (icon) {
        SDL_SetWindowIcon(window, icon);
        SDL_FreeSurface(icon);
    }
    stbi_image_free(pixels);
}

#if defined(__SANITIZE_ADDRESS__)
// Mesa unloads its driver when the last context goes; what the driver's globals still point
// at is then reported as leaked at exit. Keeping the driver loaded lets the leak checker see
// those blocks are still referenced, so real leaks stand out.
void PinGlDriver() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            if (info->dlpi_name && std::strstr(info->dlpi_name, "_dri.so")) {
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            }
            return 0;
        },
        nullptr);
}
#else
void PinGlDriver() {
}
#endif

// The multisample count asked for when the options leave it to the backend.
constexpr int kHardwareMultisamples = 4;

// Mesa's CPU rasterisers; every pixel of a multisampled frame costs them in full.
bool SoftwareRenderer() {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string renderer = name ? name : "";
    for (const char* software : {"llvmpipe", "softpipe", "swrast"}) {
        if (renderer.find(software) != std::string::npos) {
            return true;
        }
    }
    return false;
}

std::string Asked(bool es, int samples) {
    std::string s = es ? "OpenGL ES 3.0 context" : "OpenGL 3.3 core context";
    if (samples > 0) {
        s += " with " + std::to_string(samples) + "x multisampling";
    }
    return s;
}
}  // namespace

struct SdlBackend::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::unique_ptr<Renderer> renderer;
    int drawableW = 0;
    int drawableH = 0;
    int windowW = 1;
    int windowH = 1;
    int samples = 0;
    bool es = false;
    double fixedFrameSeconds = 0.0;
    bool capFrames = false;
    double frameSeconds = 1.0 / kFallbackFrameRate;  // the pace when capFrames is set
    Uint64 lastPoll = 0;
    Uint64 lastPresent = 0;
    SDL_FingerID finger = 0;
    bool fingerDown = false;
    bool mouseDown = false;
    glm::vec2 lastPointer{0.0f};

    ~Impl() {
        renderer.reset();  // GL objects go while their context is still current
        if (context) {
            SDL_GL_DeleteContext(context);
        }
        if (window) {
            SDL_DestroyWindow(window);
        }
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    bool Open(const WindowOptions& o, int msaa) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                            es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, msaa > 0 ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, msaa);
        Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        flags |= o.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
        if (o.fullscreen) {
            flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        }
        window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  std::max(1, o.width), std::max(1, o.height), flags);
        if (!window) {
            return false;
        }
        SetIcon(window);
        context = SDL_GL_CreateContext(window);
        if (!context) {
            SDL_DestroyWindow(window);
            window = nullptr;
            return false;
        }
        return true;
    }

    void UpdateSize() {
        SDL_GetWindowSize(window, &windowW, &windowH);
        SDL_GL_GetDrawableSize(window, &drawableW, &drawableH);
        windowW = std::max(1, windowW);
        windowH = std::max(1, windowH);
        Screen::SetSize(drawableW, drawableH);
    }

    // Window coordinates (top-left origin, screen units) to drawable pixels from the bottom.
    glm::vec2 FromWindow(int x, int y) const {
        const float sx = static_cast<float>(drawableW) / static_cast<float>(windowW);
        const float sy = static_cast<float>(drawableH) / static_cast<float>(windowH);
        return {static_cast<float>(x) * sx, static_cast<float>(windowH - y) * sy};
    }
    glm::vec2 FromTouch(float x, float y) const {
        return {x * static_cast<float>(drawableW), (1.0f - y) * static_cast<float>(drawableH)};
    }
    void Pointer(Input::EventKind kind, glm::vec2 p) {
        lastPointer = p;
        Input::Queue(kind, p);
    }
    void Pause(App& app, bool paused) {
        // A press that was held when the window lost focus never sees its release.
        if (paused && (mouseDown || fingerDown)) {
            Pointer(Input::EventKind::Up, lastPointer);
            mouseDown = fingerDown = false;
        }
        app.SetApplicationPaused(paused);
    }
    void Handle(App& app, const SDL_Event& e);
};

void SdlBackend::Impl::Handle(App& app, const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            app.Quit(0);
            break;
        case SDL_KEYDOWN:
            // A page is left by its tab, not by a key: in the browser Escape quits nothing.
            if (!kBrowser &&
                (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)) {
                app.Quit(0);
            } else if (e.key.keysym.sym == SDLK_BACKSPACE) {
                TextInput::QueueKey(TextInput::Key::Backspace);
            } else if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) {
                TextInput::QueueKey(TextInput::Key::Enter);
            } else if (e.key.keysym.sym == SDLK_v && (e.key.keysym.mod & KMOD_CTRL)) {
                TextInput::QueueKey(TextInput::Key::Paste);
            }
            break;
        case SDL_TEXTINPUT:
            TextInput::QueueText(e.text.text);
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    app.Quit(0);
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    Pause(app, true);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    Pause(app, false);
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    UpdateSize();
                    break;
                default:
                    break;
            }
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            Pause(app, true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            Pause(app, false);
            break;
        // Touch screens also send mouse events made up from the touches (SDL_TOUCH_MOUSEID);
        // the finger events below already carry those, so they are skipped here.
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT &&
                !fingerDown) {
                mouseDown = true;
                Pointer(Input::EventKind::Down, FromWindow(e.button.x, e.button.y));
            }
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID && mouseDown) {
                Pointer(Input::EventKind::Move, FromWindow(e.motion.x, e.motion.y));
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT &&
                mouseDown) {
                mouseDown = false;
                Pointer(Input::EventKind::Up, FromWindow(e.button.x, e.button.y));
            }
            break;
        // Only the first finger steers; others are ignored until it lifts.
        case SDL_FINGERDOWN:
            if (!fingerDown && !mouseDown) {
                fingerDown = true;
                finger = e.tfinger.fingerId;
                Pointer(Input::EventKind::Down, FromTouch(e.tfinger.x, e.tfinger.y));
            }
            break;
        case SDL_FINGERMOTION:
            if (fingerDown && e.tfinger.fingerId == finger) {
                Pointer(Input::EventKind::Move, FromTouch(e.tfinger.x, e.tfinger.y));
            }
            break;
        case SDL_FINGERUP:
            if (fingerDown && e.tfinger.fingerId == finger) {
                fingerDown = false;
                Pointer(Input::EventKind::Up, FromTouch(e.tfinger.x, e.tfinger.y));
            }
            break;
        default:
            break;
    }
}

SdlBackend::SdlBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {
    TextInput::SetClipboardReader([] {
        char* text = SDL_GetClipboardText();
        std::string result = text ? text : "";
        SDL_free(text);
        return result;
    });
}

SdlBackend::~SdlBackend() = default;

std::unique_ptr<SdlBackend> SdlBackend::Create(const WindowOptions& options, std::string& error) {
    // Without a display SDL quietly falls back to drawing off screen: the game would run with
    // nothing to see. Only someone who asks for that driver by name gets it. A display that is
    // named but does not answer (a busy X server refusing a connection for a moment) is asked
    // again a few times before the game gives up, and the message names what was tried.
    const char* x11 = SDL_getenv("DISPLAY");
    const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
    const bool displayNamed = (x11 && *x11) || (wayland && *wayland);
    constexpr int kDisplayTries = 4;
    constexpr Uint32 kRetryMs = 150;
    for (int attempt = 1;; ++attempt) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = std::string("cannot open a window: ") + SDL_GetError() + "; try --headless";
            return nullptr;
        }
        const char* driver = SDL_GetCurrentVideoDriver();
        if (!driver || std::string(driver) != "offscreen" || SDL_getenv("SDL_VIDEODRIVER")) {
            break;
        }
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        if (!displayNamed) {
            error =
                "cannot open a window: no display found (DISPLAY and WAYLAND_DISPLAY are unset); "
                "try --headless";
            return nullptr;
        }
        if (attempt == kDisplayTries) {
            std::string named;
            if (x11 && *x11) {
                named = std::string("DISPLAY=") + x11;
            }
            if (wayland && *wayland) {
                named += (named.empty() ? "" : ", ") + std::string("WAYLAND_DISPLAY=") + wayland;
            }
            error = "cannot open a window: the display (" + named + ") did not answer after " +
                    std::to_string(kDisplayTries) + " tries; try --headless";
            return nullptr;
        }
        SDL_Delay(kRetryMs);
    }
    auto impl = std::make_unique<Impl>();
    impl->es = options.gles || kBrowser;
    impl->fixedFrameSeconds = options.fixedFrameSeconds;
    const bool automatic = options.multisamples == WindowOptions::kAutoMultisamples;
    // Asked for by name, the software renderer is known before the window exists, and the
    // window need not be made twice.
    const char* forced = SDL_getenv("LIBGL_ALWAYS_SOFTWARE");
    const bool softwareAsked = forced && *forced && std::string(forced) != "0";
    const int msaa =
        automatic ? (softwareAsked ? 0 : kHardwareMultisamples) : std::max(0, options.multisamples);
    if (impl->Open(options, msaa)) {
        impl->samples = msaa;
    } else {
        const std::string first = SDL_GetError();
        bool opened = false;
        if (msaa > 0) {
            SDL_ClearError();
            opened = impl->Open(options, 0);
            if (opened) {
                Log::Warning("no " + Asked(impl->es, msaa) + " (" + first +
                             "); drawing without multisampling");
            }
        }
        if (!opened) {
            error = "cannot create an " + Asked(impl->es, msaa) + ": " + first + "; try --headless";
            return nullptr;
        }
    }
    SDL_GL_MakeCurrent(impl->window, impl->context);
    if (automatic && impl->samples > 0 && SoftwareRenderer()) {
        // The sample count is part of the window's pixel format: only a new window drops it.
        SDL_GL_DeleteContext(impl->context);
        SDL_DestroyWindow(impl->window);
        impl->context = nullptr;
        impl->window = nullptr;
        if (!impl->Open(options, 0)) {
            error = "cannot create an " + Asked(impl->es, 0) + ": " + SDL_GetError() +
                    "; try --headless";
            return nullptr;
        }
        impl->samples = 0;
        SDL_GL_MakeCurrent(impl->window, impl->context);
        Log::Info("software renderer: drawing without multisampling");
    }
    PinGlDriver();
    if (impl->samples > 0) {
        int got = 0;
        SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &got);
        impl->samples = got;
    }
    // In the browser the swap interval belongs to the page's main loop, which is not running yet
    // and paces the frames itself.
    if (!kBrowser) {
        if (!options.vsync) {
            SDL_GL_SetSwapInterval(0);
        } else if (SDL_GL_SetSwapInterval(1) != 0) {
            Log::Info(std::string("vsync unavailable (") + SDL_GetError() +
                      "); frames are paced to 60 per second");
            impl->capFrames = true;
        }
    }
    impl->UpdateSize();
    ScreenCapture::Prepare(impl->drawableW, impl->drawableH);
    impl->renderer = std::make_unique<Renderer>();
    std::string why;
    if (!impl->renderer->Init(why)) {
        error = "the " + Asked(impl->es, impl->samples) +
                " was made but drawing cannot start: " + why + "; try --headless";
        return nullptr;
    }
    return std::make_unique<SdlBackend>(std::move(impl));
}

double SdlBackend::PollEvents(App& app) {
    // Text events (and a phone's on-screen keyboard) only while a text field is focused.
    if (TextInput::Wanted() != static_cast<bool>(SDL_IsTextInputActive())) {
        if (TextInput::Wanted()) {
            SDL_StartTextInput();
        } else {
            SDL_StopTextInput();
        }
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        impl_->Handle(app, e);
    }
    // Cheap, and catches size changes that came without an event (fullscreen switches).
    impl_->UpdateSize();
    const Uint64 now = SDL_GetPerformanceCounter();
    const double dt = impl_->lastPoll ? static_cast<double>(now - impl_->lastPoll) /
                                            static_cast<double>(SDL_GetPerformanceFrequency())
                                      : 0.0;
    impl_->lastPoll = now;
    return impl_->fixedFrameSeconds > 0.0 ? impl_->fixedFrameSeconds : dt;
}

void SdlBackend::Draw(Scene&) {
    impl_->renderer->Render(impl_->drawableW, impl_->drawableH);
}

void SdlBackend::SetTargetFrameRate(int framesPerSecond) {
    if (framesPerSecond <= 0 || kBrowser) {
        return;
    }
    impl_->frameSeconds = 1.0 / framesPerSecond;
    // A display that refreshes faster than asked would run vsync'd frames too fast.
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(impl_->window);
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 &&
        mode.refresh_rate > framesPerSecond) {
        impl_->capFrames = true;
    }
}

void SdlBackend::Present() {
    ScreenCapture::ProcessRequests();
    SDL_GL_SwapWindow(impl_->window);
    impl_->renderer->FramePresented();
    if (impl_->capFrames) {
        const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
        const Uint64 now = SDL_GetPerformanceCounter();
        if (impl_->lastPresent) {
            const double spent = static_cast<double>(now - impl_->lastPresent) / freq;
            if (spent < impl_->frameSeconds) {
                SDL_Delay(static_cast<Uint32>((impl_->frameSeconds - spent) * 1000.0));
            }
        }
        impl_->lastPresent = SDL_GetPerformanceCounter();
    }
}

int SdlBackend::DrawableWidth() const {
    return impl_->drawableW;
}

int SdlBackend::DrawableHeight() const {
    return impl_->drawableH;
}

int SdlBackend::Multisamples() const {
    return impl_->samples;
}

Renderer& SdlBackend::GetRenderer() {
    return *impl_->renderer;
}

}  // namespace engine
