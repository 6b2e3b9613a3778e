#pragma once
// The GL entry points. On the desktop libepoxy resolves them for whichever context is current
// (OpenGL 3.3 core or OpenGL ES 3.0, see --gles); in the browser they are WebGL 2 calls through
// emscripten's OpenGL ES 3.0 header.

#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace engine::gl {

/// True on an OpenGL ES (or WebGL) context, whose shaders start with "#version 300 es".
bool IsEs();
/// The context's version times ten (33 for 3.3, 30 for ES 3.0).
int Version();

}  // namespace engine::gl
