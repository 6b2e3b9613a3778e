#pragma once
// Whether the platform runs threads. The browser build has none: what a worker thread does on
// the desktop runs on the main thread there, at load or spread over frames.

namespace engine {

#if defined(__EMSCRIPTEN__)
inline constexpr bool kThreadsAvailable = false;
#else
inline constexpr bool kThreadsAvailable = true;
#endif

}  // namespace engine
