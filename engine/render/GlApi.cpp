#include "engine/render/GlApi.h"

namespace engine::gl {

#if defined(__EMSCRIPTEN__)
// The page asks for WebGL 2 only, which is OpenGL ES 3.0.
bool IsEs() {
    return true;
}

int Version() {
    return 30;
}
#else
bool IsEs() {
    return !epoxy_is_desktop_gl();
}

int Version() {
    return epoxy_gl_version();
}
#endif

}  // namespace engine::gl
