#pragma once
// GLSL sources of the renderer. Bodies stay inside the GLES 3.0 subset: only the header line
// differs between desktop GL 3.3 core and a phone.

namespace engine::shaders {

/// The version line every program starts with: desktop OpenGL 3.3 core, or OpenGL ES 3.0
/// (a phone, the browser's WebGL 2, the desktop with --gles).
extern const char* const kHeader;
extern const char* const kEsHeader;

extern const char* const kMeshVertex;
extern const char* const kLitFragment;
extern const char* const kUnlitFragment;
extern const char* const kGradientFragment;
extern const char* const kTextFragment;
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
extern const char* const kUiVertex;
extern const char* const kUiFragment;

}  // namespace engine::shaders
