// Sections, in order:
//   GPU copies    vertex and instance layouts, mesh and texture uploads (Upload)
//   Shaders       compiling and linking the programs (Compile, Link, MeshProgram)
//   Draw lists    what a frame draws and in which order (DrawItem, Caster, OpaqueBefore)
//   The sun       the shadow view fitted to the camera (ToSun, FitSunView)
//   Renderer      set-up and what it reports (Init, Prepare, Lighting, Frame*, LastCounters)
//   One frame     Collect, DrawShadows, DrawScene, WarmUpNext, DrawUi, then Render

#include "engine/render/Renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <tuple>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/platform/Input.h"
#include "engine/platform/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Frustum.h"
#include "engine/render/GlApi.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Shaders.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/UiBatch.h"
#include "engine/scene/SceneObject.h"

namespace engine {

namespace {

// GPU copies live in the CPU objects' `gpu` slots and can outlive the renderer (templates keep
// meshes across scenes and tests make several windows). Each carries the generation of the
// context that made it: a stale one is rebuilt, and nothing is deleted without its context.
uint64_t gGeneration = 0;
// Turned on in Init and off in the destructor; GPU copies read it before they delete their GL
// names.
bool gContextAlive = false;
// Set as the last step of a successful Init, so Prepare does nothing before that point.
Renderer* gActive = nullptr;
// Counts the frames rendered since the last Init; at 0, MeshRenderer::IsVisible tests the frustum
// itself.
int64_t gDrawnFrames = 0;

// Index stores get one and a half times this number, because a quad takes six indices for its four
// vertices.
constexpr std::size_t kReservedUiVertices = 1u << 16;
constexpr std::size_t kReservedUiCommands = 256;
// The largest mesh a level uploads after it has begun (a voxel model, a label).
constexpr std::size_t kReservedUploadVertices = 1u << 16;

// How far behind the shadowed area (towards the sun) casters are still caught.
constexpr float kShadowCasterReach = 60.0f;

// Interleaved layout of a mesh's vertex buffer. Upload describes it to GL through offsetof and
// sizeof, so fields can move freely, but a new field also needs an attribute location there and in
// the shaders, and the next numbers are taken by the instance data.
struct Vertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec4 color;
    glm::vec2 uv;
};

// Data that advances once per instance, copied to the GPU byte for byte. The model has to stay
// first, because BindInstances reads its four columns from the start of the struct.
struct InstanceData {
    glm::mat4 model;
    glm::vec4 tint;
};

// A mat4 attribute takes four consecutive locations, so the model fills 4 to 7 and the tint
// follows at 8; 0 to 3 belong to Vertex.
constexpr GLuint kInstanceModelLocation = 4;
constexpr GLuint kInstanceTintLocation = 8;

// What every GPU copy carries: the CPU version it holds and the context that made it.
struct GpuCopy {
    uint64_t version = 0;
    uint64_t generation = gGeneration;
    GpuCopy() = default;
    // A copied object would delete the same GL names a second time.
    GpuCopy(const GpuCopy&) = delete;
    GpuCopy& operator=(const GpuCopy&) = delete;
    // GL names may only be deleted while the context that made them is alive.
    bool OwnContextAlive() const { return gContextAlive && generation == gGeneration; }
};

struct GpuMesh : GpuCopy {
    GLuint vao = 0;
    GLuint vbo = 0;
    GLuint ibo = 0;
    GLsizei indexCount = 0;
    ~GpuMesh() {
        if (OwnContextAlive()) {
            glDeleteVertexArrays(1, &vao);
            glDeleteBuffers(1, &vbo);
            glDeleteBuffers(1, &ibo);
        }
    }
};

struct GpuTexture : GpuCopy {
    GLuint id = 0;
    ~GpuTexture() {
        if (OwnContextAlive()) {
            glDeleteTextures(1, &id);
        }
    }
};

// The copy in a CPU object's `gpu` slot if this context made it; else a new one takes the slot
// and `made` tells the caller to create its GL objects. Looked up every frame for every drawn
// mesh, so it reads the slot without touching the shared count.
template <typename Gpu>
Gpu& CopyFor(std::shared_ptr<void>& slot, bool& made) {
    // The slot is untyped, so a slot must be asked for the same Gpu type each time: GpuMesh for
    // meshes, GpuTexture for textures.
    auto* copy = static_cast<Gpu*>(slot.get());
    made = !copy || copy->generation != gGeneration;
    if (made) {
        auto fresh = std::make_shared<Gpu>();
        copy = fresh.get();
        // Replacing a stale copy may run its destructor, which leaves GL alone because the
        // generation no longer matches.
        slot = std::move(fresh);
    }
    return *copy;
}

// With a buffer bound, GL takes its pointer arguments as byte offsets into that buffer, hence the
// cast.
const void* Offset(std::size_t bytes) {
    return reinterpret_cast<const void*>(static_cast<uintptr_t>(bytes));
}

// Switches on a float attribute of an interleaved vertex layout bound to the current array
// buffer: `components` floats at `offset` in each `Vertex`.
template <typename Vertex>
void FloatAttribute(GLuint location, GLint components, std::size_t offset) {
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, components, GL_FLOAT, GL_FALSE, sizeof(Vertex), Offset(offset));
}

// Fills `out` with the mesh's vertices and `indices` with its triangles. A mesh without normals
// is drawn flat: every triangle gets its own three vertices with the face normal.
bool BuildVertices(const Mesh& m, std::vector<Vertex>& out, std::vector<uint32_t>& indices) {
    const std::size_t n = m.positions.size();
    // An optional array counts only when it has exactly one entry per position; with another
    // length it is ignored as a whole and the default is used.
    const bool hasNormals = m.normals.size() == n;
    const bool hasColors = m.colors.size() == n;
    const bool hasUvs = m.uvs.size() == n;
    indices = m.indices;
    // Without indices the positions are read as a plain triangle list: 7 positions give 0, 1, 2
    // and 3, 4, 5, and the last one is left out.
    if (indices.empty()) {
        for (uint32_t i = 0; i + 2 < n; i += 3) {
            indices.insert(indices.end(), {i, i + 1, i + 2});
        }
    }
    // Drops a trailing partial triangle, so 8 indices become 6. The flat-shading loop below reads
    // three at a time without checking.
    indices.resize(indices.size() - indices.size() % 3);
    for (uint32_t i : indices) {
        if (i >= n) {
            // An index past the vertex array would make the driver read outside the buffer.
            Log::Error("mesh " + m.Name() + " has index " + std::to_string(i) + " but only " +
                       std::to_string(n) + " vertices; not drawn");
            // The empty list gives an index count of 0, which Collect skips. Upload still records
            // the version, so the error is logged once per change and not once per frame.
            indices.clear();
            return false;
        }
    }
    auto vertex = [&](uint32_t i) {
        return Vertex{m.positions[i], hasNormals ? m.normals[i] : glm::vec3(0, 1, 0),
                      hasColors ? m.colors[i] : glm::vec4(1.0f),
                      hasUvs ? m.uvs[i] : glm::vec2(0.0f)};
    };
    out.clear();
    if (hasNormals) {
        for (uint32_t i = 0; i < n; ++i) {
            out.push_back(vertex(i));
        }
        return true;
    }
    static std::vector<uint32_t> flat;  // reused: an upload mid-level allocates nothing
    flat.clear();
    flat.reserve(kReservedUploadVertices);
    for (std::size_t t = 0; t < indices.size(); t += 3) {
        const glm::vec3 a = m.positions[indices[t]];
        const glm::vec3 b = m.positions[indices[t + 1]];
        const glm::vec3 c = m.positions[indices[t + 2]];
        // Clockwise front faces in a left-handed world: (b - a) x (c - a) points out.
        glm::vec3 normal = glm::cross(b - a, c - a);
        const float len = glm::length(normal);
        // A triangle without area has no direction, and dividing by its zero length would put NaN
        // into the buffer.
        normal = len > 0.0f ? normal / len : glm::vec3(0, 1, 0);
        // Corners can't be shared here, since each face needs its own normal: a cube of 8
        // positions and 36 indices becomes 36 vertices.
        for (int k = 0; k < 3; ++k) {
            Vertex v = vertex(indices[t + static_cast<std::size_t>(k)]);
            v.normal = normal;
            flat.push_back(static_cast<uint32_t>(out.size()));
            out.push_back(v);
        }
    }
    // The swap hands over the new indices without copying, and the old storage stays in the static
    // vector for the next call.
    indices.swap(flat);
    return true;
}

// Brings a mesh's GPU copy up to date and returns it; when the version still matches, this is just
// a lookup. The pointer is owned by the mesh's slot, so it must not be kept beyond the mesh or a
// change of context.
GpuMesh* Upload(Mesh& m) {
    bool made = false;
    GpuMesh& gm = CopyFor<GpuMesh>(m.gpu, made);
    if (!made && gm.version == m.Version()) {
        return &gm;
    }
    if (made) {
        glGenVertexArrays(1, &gm.vao);
        glGenBuffers(1, &gm.vbo);
        glGenBuffers(1, &gm.ibo);
        glBindVertexArray(gm.vao);
        glBindBuffer(GL_ARRAY_BUFFER, gm.vbo);
        // glVertexAttribPointer records the array buffer bound at that moment, so the vertex
        // buffer has to be bound first. Later uploads refill the same buffer name, and this layout
        // stays valid.
        FloatAttribute<Vertex>(0, 3, offsetof(Vertex, position));
        FloatAttribute<Vertex>(1, 3, offsetof(Vertex, normal));
        FloatAttribute<Vertex>(2, 4, offsetof(Vertex, color));
        FloatAttribute<Vertex>(3, 2, offsetof(Vertex, uv));
        // A divisor of 1 advances these attributes once per instance. Their pointers are left to
        // BindInstances, because each draw starts at a different slot.
        for (GLuint loc = kInstanceModelLocation; loc <= kInstanceTintLocation; ++loc) {
            glEnableVertexAttribArray(loc);
            glVertexAttribDivisor(loc, 1);
        }
        // The index buffer binding is part of the vertex array's state, so it has to be made while
        // that array is bound.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gm.ibo);
        glBindVertexArray(0);
    }
    // Uploads happen when a mesh is first seen or edited, not every frame; a label that gets new
    // text mid-level reuses these buffers rather than allocating its own.
    static std::vector<Vertex> vertices;
    static std::vector<uint32_t> indices;
    if (vertices.capacity() < kReservedUploadVertices) {
        vertices.reserve(kReservedUploadVertices);
        indices.reserve(kReservedUploadVertices);
    }
    BuildVertices(m, vertices, indices);
    // This also brings back the mesh's index buffer, which the second glBufferData call below
    // fills. With another vertex array bound, that call would overwrite another mesh's indices.
    glBindVertexArray(gm.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gm.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)),
                 vertices.data(), GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 4),
                 indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    gm.indexCount = static_cast<GLsizei>(indices.size());
    gm.version = m.Version();
    return &gm;
}

// Brings a texture's GPU copy up to date and returns its name. The filter is set during an upload,
// so a change to smooth takes effect with the next version change. An upload rebinds the active
// unit's 2D texture, so callers bind the returned name afterwards.
GLuint Upload(Texture& t) {
    bool made = false;
    GpuTexture& gt = CopyFor<GpuTexture>(t.gpu, made);
    if (!made && gt.version == t.Version()) {
        return gt.id;
    }
    if (made) {
        glGenTextures(1, &gt.id);
    }
    glBindTexture(GL_TEXTURE_2D, gt.id);
    const GLint filter = t.smooth ? GL_LINEAR : GL_NEAREST;
    // GL's default minifying filter expects mipmaps. None are made here, so without this setting
    // the texture would be incomplete and could not be sampled properly.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Four bytes per pixel: 64 by 32 needs 8192. Negative sizes count as 0. When the pixel data is
    // shorter than this, one white texel goes up instead, so glTexImage2D does not read past the
    // end of the data.
    const std::size_t expected =
        static_cast<std::size_t>(std::max(0, t.Width())) * std::max(0, t.Height()) * 4;
    if (t.Pixels().size() >= expected && expected > 0) {
        // Rows go up as stored (top row first), so v = 0 is the image's top edge.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.Width(), t.Height(), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, t.Pixels().data());
    } else {
        const uint8_t white[4] = {255, 255, 255, 255};
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    }
    gt.version = t.Version();
    return gt.id;
}

// Whether a shader or program reached `status`; if not, `error` gets `failure` and its info log.
// Shaders and programs report alike, through their own pair of query functions.
template <typename GetStatus, typename GetLog>
bool Succeeded(GLuint object, GLenum status, GetStatus getStatus, GetLog getLog,
               const char* failure, std::string& error) {
    GLint ok = 0;
    getStatus(object, status, &ok);
    if (ok) {
        return true;
    }
    // A longer log is cut to fit the buffer and still ends in a zero.
    char log[2048] = {};
    getLog(object, sizeof(log), nullptr, log);
    error = failure + std::string(log);
    return false;
}

// Compiles one shader stage and returns 0, with the error filled in, when that fails. The header
// for the current kind of context goes in front as its own source string, because GLSL wants the
// #version line before any other code.
GLuint Compile(GLenum type, const char* body, std::string& error) {
    const GLuint s = glCreateShader(type);
    const char* parts[2] = {gl::IsEs() ? shaders::kEsHeader : shaders::kHeader, body};
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    if (!Succeeded(s, GL_COMPILE_STATUS, glGetShaderiv, glGetShaderInfoLog,
                   "shader compile failed: ", error)) {
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Builds a program from two shader sources. On failure it returns 0 after deleting the shaders and
// the program it had created so far.
GLuint Link(const char* vertex, const char* fragment, std::string& error) {
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertex, error);
    if (!vs) {
        return 0;
    }
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    const GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // An attached shader is only marked for deletion and goes away with its program, so the shader
    // names need no further tracking.
    glDeleteShader(vs);
    glDeleteShader(fs);
    if (!Succeeded(p, GL_LINK_STATUS, glGetProgramiv, glGetProgramInfoLog,
                   "shader link failed: ", error)) {
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// A program and its uniform locations. The four shading models share this one struct: a uniform
// that a shader does not have stays at -1, which glUniform calls ignore, so DrawScene can set the
// same list on each program.
struct MeshProgram {
    GLuint id = 0;
    GLint viewProjection = -1;
    GLint lightViewProjection = -1;
    GLint mainTexture = -1;
    GLint shadowMap = -1;
    GLint color = -1;
    GLint toSun = -1;
    GLint sunColor = -1;
    GLint ambient = -1;
    GLint shadowStrength = -1;
    GLint receiveShadows = -1;
    GLint topColor = -1;
    GLint bottomColor = -1;
    GLint viewportHeight = -1;

    void Locate() {
        auto u = [this](const char* name) { return glGetUniformLocation(id, name); };
        viewProjection = u("uViewProjection");
        lightViewProjection = u("uLightViewProjection");
        mainTexture = u("uMainTexture");
        shadowMap = u("uShadowMap");
        color = u("uColor");
        toSun = u("uToSun");
        sunColor = u("uSunColor");
        ambient = u("uAmbient");
        shadowStrength = u("uShadowStrength");
        receiveShadows = u("uReceiveShadows");
        topColor = u("uTopColor");
        bottomColor = u("uBottomColor");
        viewportHeight = u("uViewportHeight");
    }
};

// One thing to draw: a mesh with a material and its slot in the frame's instance array.
struct DrawItem {
    // This pointer and the material are borrowed from their owners and are meant for the current
    // frame; Collect refills the list in the next one.
    GpuMesh* mesh;
    const Material* material;
    // Counts in collection order at first; Collect rewrites it to the slot in the sorted upload
    // array before anything is drawn.
    uint32_t instance;
    float depth;  // along the camera's forward, for back-to-front sorting
    bool receiveShadows;
};

struct Caster {
    GpuMesh* mesh;
    uint32_t instance;
};

// Tiles, figures and debris share a few meshes and materials: sorted by them, runs become
// instanced draws and state changes stay few.
bool OpaqueBefore(const DrawItem& a, const DrawItem& b) {
    // Shading comes first because it selects the program. The pointer comparisons further down
    // carry no meaning of their own; they just put equal materials and meshes side by side.
    if (a.material->shading != b.material->shading) {
        return a.material->shading < b.material->shading;
    }
    if (a.material != b.material) {
        return a.material < b.material;
    }
    if (a.mesh != b.mesh) {
        return a.mesh < b.mesh;
    }
    return a.receiveShadows < b.receiveShadows;
}

// Unit square facing -z, which Collect scales to a sprite's size. The lower corners get v = 1
// because images are uploaded with their top row first.
MeshRef MakeQuad() {
    auto m = std::make_shared<Mesh>("SpriteQuad");
    m->positions = {{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}};
    m->normals.assign(4, glm::vec3(0, 0, -1));
    m->uvs = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
    m->indices = {0, 1, 2, 0, 2, 3};
    m->MarkChanged();
    return m;
}

MeshRef MakeCube() {
    auto m = std::make_shared<Mesh>("ParticleCube");
    // Six faces of a unit cube, each four corners wound clockwise seen from outside.
    const glm::vec3 n[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const glm::vec3& normal : n) {
        // u is an axis that is not parallel to the normal, so v can't become zero. For the +x face
        // u is +y and v is +z, and u x v gives +x again, which is what makes the corner order
        // clockwise from outside.
        const glm::vec3 u = std::abs(normal.y) > 0.5f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
        const glm::vec3 v = glm::cross(normal, u);
        const auto base = static_cast<uint32_t>(m->positions.size());
        const glm::vec3 c = normal * 0.5f;
        m->positions.insert(m->positions.end(), {c - u * 0.5f - v * 0.5f, c + u * 0.5f - v * 0.5f,
                                                 c + u * 0.5f + v * 0.5f, c - u * 0.5f + v * 0.5f});
        m->normals.insert(m->normals.end(), 4, normal);
        m->indices.insert(m->indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    m->MarkChanged();
    return m;
}

// Clip space of the play area into clip space of the whole window: the play area keeps exactly
// the view it had, and the margins show what lies beyond its edges.
glm::mat4 PlayAreaInWindow(const Screen::Area& area, int width, int height) {
    const glm::vec2 window(static_cast<float>(width), static_cast<float>(height));
    const glm::vec2 scale = area.size / window;
    const glm::vec2 shift = (area.min * 2.0f + area.size) / window - 1.0f;
    glm::mat4 m(1.0f);
    m[0][0] = scale.x;
    m[1][1] = scale.y;
    m[3][0] = shift.x;
    m[3][1] = shift.y;
    return m;
}

// Unit vector towards the sun; a zero direction means straight overhead.
glm::vec3 ToSun(const LightSettings& light) {
    // The default direction (-0.25, -1, 0.3) has a length of about 1.07 and gives about (0.23,
    // 0.93, -0.28).
    const float len = glm::length(light.sunDirection);
    return len > 1e-6f ? -light.sunDirection / len : glm::vec3(0, 1, 0);
}

// The sun's orthographic view around the part of the camera frustum that gets shadows. The
// area is snapped to whole shadow-map texels so edges do not crawl as the camera follows.
glm::mat4 FitSunView(const Camera& cam, const LightSettings& light, const glm::vec3& toSun,
                     int mapSize) {
    const float nearD = cam.nearClip;
    const float farD = std::max(nearD + 1.0f, std::min(cam.farClip, light.shadowDistance));
    const glm::mat4 invView = glm::inverse(cam.ViewMatrix());
    const float tanHalf = std::tan(glm::radians(cam.VerticalFieldOfView()) * 0.5f);
    const float aspect = cam.Aspect();
    glm::vec3 corners[8];
    int k = 0;
    for (float d : {nearD, farD}) {
        for (float sx : {-1.0f, 1.0f}) {
            for (float sy : {-1.0f, 1.0f}) {
                corners[k++] = glm::vec3(
                    invView * glm::vec4(sx * tanHalf * aspect * d, sy * tanHalf * d, d, 1.0f));
            }
        }
    }
    glm::vec3 center(0.0f);
    for (const glm::vec3& c : corners) {
        center += c / 8.0f;
    }
    float radius = 0.0f;
    for (const glm::vec3& c : corners) {
        radius = std::max(radius, glm::length(c - center));
    }
    radius = std::ceil(radius);  // a steady size keeps texel snapping steady
    const glm::vec3 dir = -toSun;
    const glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    const glm::mat4 rot = glm::lookAtLH(glm::vec3(0.0f), dir, up);
    glm::vec3 c = glm::vec3(rot * glm::vec4(center, 1.0f));
    const float texel = 2.0f * radius / static_cast<float>(mapSize);
    c.x = std::floor(c.x / texel) * texel;
    c.y = std::floor(c.y / texel) * texel;
    const glm::mat4 proj = glm::orthoLH_NO(c.x - radius, c.x + radius, c.y - radius, c.y + radius,
                                           c.z - radius - kShadowCasterReach, c.z + radius);
    return proj * rot;
}

}  // namespace

// The renderer's GL names and its per-frame lists. The lists are cleared rather than freed, so
// their storage carries over from frame to frame.
struct Renderer::Impl {
    std::array<MeshProgram, 4> programs;  // indexed by Shading
    GLuint shadowProgram = 0;
    GLint shadowLightViewProjection = -1;
    GLuint uiProgram = 0;
    GLint uiProjection = -1;
    GLint uiTexture = -1;
    GLint uiAlphaMask = -1;
    GLuint shadowFbo = 0;
    GLuint shadowTexture = 0;
    // The side length allocated now. SizeShadowMap never asks for less than 256, so the initial 0
    // makes its first call allocate.
    int shadowSize = 0;
    GLuint instanceVbo = 0;
    GLuint uiVao = 0;
    GLuint uiVbo = 0;
    GLuint uiIbo = 0;
    GLuint whiteTexture = 0;
    MeshRef quad = MakeQuad();
    MeshRef cube = MakeCube();

    std::vector<DrawItem> items;
    std::vector<Caster> casters;
    // Instance data in the order Collect finds it; upload holds the same data in draw order, so
    // that a run of equal items sits in consecutive slots.
    std::vector<InstanceData> instances;
    std::vector<InstanceData> upload;
    UiBatch ui;
    // What the UI buffers hold now: a frame whose UI did not change uploads nothing.
    std::vector<UiVertex> uiUploadedVertices;
    std::vector<uint32_t> uiUploadedIndices;
    // False until the first UI upload, so the empty copies above are not taken for the buffers'
    // contents.
    bool uiUploaded = false;
    Counters counters;
    int width = 0;
    int height = 0;
    // True once the programs are linked. Without it, Render and the destructor return before
    // touching GL.
    bool ready = false;
    // Raised at the end of Render and lowered by FramePresented, so it marks a drawn frame that
    // has not been presented yet.
    bool frameReady = false;
    int warmedUp = 0;  // programs and states drawn once so far (see WarmUpNext)

    uint32_t AddInstance(const glm::mat4& model, const glm::vec4& tint) {
        instances.push_back({model, tint});
        return static_cast<uint32_t>(instances.size() - 1);
    }
    void BindInstances(std::size_t firstSlot) const;
    void Collect(const Camera& cam, const Frustum& view, const Frustum* sun, int64_t frame);
    void SizeShadowMap(int size);
    void DrawShadows(const glm::mat4& sunViewProjection);
    void DrawScene(const Camera& cam, const glm::mat4& viewProjection,
                   const glm::mat4& sunViewProjection, const glm::vec3& toSun, bool shadows);
    void DrawUi();
    void WarmUpNext(int64_t frame);
    // No texture means the white texel. An existing texture may be uploaded right here, in the
    // middle of a pass, if it is new or has changed.
    GLuint TextureOf(Texture* t) const { return t ? Upload(*t) : whiteTexture; }
};

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {
}

Renderer::~Renderer() {
    if (!impl_->ready) {
        return;
    }
    for (const MeshProgram& p : impl_->programs) {
        glDeleteProgram(p.id);
    }
    glDeleteProgram(impl_->shadowProgram);
    glDeleteProgram(impl_->uiProgram);
    glDeleteFramebuffers(1, &impl_->shadowFbo);
    glDeleteTextures(1, &impl_->shadowTexture);
    glDeleteTextures(1, &impl_->whiteTexture);
    glDeleteBuffers(1, &impl_->instanceVbo);
    glDeleteBuffers(1, &impl_->uiVbo);
    glDeleteBuffers(1, &impl_->uiIbo);
    glDeleteVertexArrays(1, &impl_->uiVao);
    // The built-in meshes have to go while gContextAlive is still true, or their GPU copies would
    // skip the GL deletes.
    impl_->quad.reset();
    impl_->cube.reset();
    // Everything else made in this context dies with it; stale GPU slots are rebuilt later.
    gContextAlive = false;
    if (gActive == this) {
        gActive = nullptr;
    }
}

LightSettings& Renderer::Lighting() {
    static LightSettings settings;
    return settings;
}

Renderer* Renderer::Active() {
    return gActive;
}

// Uploads ahead of the first draw, so the cost does not fall into the frame that first shows the
// mesh. Without an active renderer it does nothing, and Collect uploads the mesh when it is
// needed.
void Renderer::Prepare(const std::shared_ptr<Mesh>& mesh) {
    if (gActive && gContextAlive && mesh) {  // an empty one too: a label gets its text later
        Upload(*mesh);
    }
}

int64_t Renderer::LastDrawnFrame() {
    return gActive ? gDrawnFrames : 0;
}

int Renderer::FrameWidth() const {
    return impl_->width;
}

int Renderer::FrameHeight() const {
    return impl_->height;
}

bool Renderer::FrameReady() const {
    return impl_->frameReady;
}

void Renderer::FramePresented() {
    impl_->frameReady = false;
}

const Renderer::Counters& Renderer::LastCounters() const {
    return impl_->counters;
}

bool Renderer::Init(std::string& error) {
    // Versions are compared times ten. A desktop 2.1 context reports 21, which is below 33, and
    // the message prints 21 / 10 and 21 % 10 as 2.1.
    if (gl::Version() < (gl::IsEs() ? 30 : 33)) {
        error = std::string(gl::IsEs() ? "OpenGL ES 3.0" : "OpenGL 3.3") +
                " is needed, the context offers " + std::to_string(gl::Version() / 10) + "." +
                std::to_string(gl::Version() % 10);
        return false;
    }
    // The new number makes GPU copies from an earlier context count as stale, so it has to change
    // before anything is uploaded in this one.
    ++gGeneration;
    gContextAlive = true;
    gDrawnFrames = 0;
    Impl& d = *impl_;
    // Room for a busy screen's UI, so a panel that opens mid-level does not grow the buffers.
    d.ui.vertices.reserve(kReservedUiVertices);
    d.ui.indices.reserve(kReservedUiVertices * 3 / 2);
    d.ui.commands.reserve(kReservedUiCommands);
    d.uiUploadedVertices.reserve(kReservedUiVertices);
    d.uiUploadedIndices.reserve(kReservedUiVertices * 3 / 2);
    // The order must match the Shading enum, because DrawScene uses the enum's value as the index
    // into programs.
    const char* fragments[4] = {shaders::kLitFragment, shaders::kUnlitFragment,
                                shaders::kGradientFragment, shaders::kTextFragment};
    for (int i = 0; i < 4; ++i) {
        d.programs[static_cast<std::size_t>(i)].id =
            Link(shaders::kMeshVertex, fragments[i], error);
        if (!d.programs[static_cast<std::size_t>(i)].id) {
            return false;
        }
        d.programs[static_cast<std::size_t>(i)].Locate();
    }
    d.shadowProgram = Link(shaders::kShadowVertex, shaders::kShadowFragment, error);
    d.uiProgram = Link(shaders::kUiVertex, shaders::kUiFragment, error);
    if (!d.shadowProgram || !d.uiProgram) {
        return false;
    }
    // Set before the remaining steps, so that the destructor also releases what they have made if
    // one of them fails. GL ignores names that are still 0.
    d.ready = true;
    d.shadowLightViewProjection = glGetUniformLocation(d.shadowProgram, "uLightViewProjection");
    d.uiProjection = glGetUniformLocation(d.uiProgram, "uProjection");
    d.uiTexture = glGetUniformLocation(d.uiProgram, "uTexture");
    d.uiAlphaMask = glGetUniformLocation(d.uiProgram, "uAlphaMask");

    glGenTextures(1, &d.shadowTexture);
    // The texture needs storage before the completeness check below. Later size changes keep the
    // same texture name, so the attachment does not have to be made again.
    d.SizeShadowMap(Lighting().shadowResolution);
    glGenFramebuffers(1, &d.shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, d.shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, d.shadowTexture, 0);
    // The framebuffer has depth only. With no colour attachment, colour drawing and reading are
    // switched off for it.
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        error = "the shadow map framebuffer is incomplete (status " + std::to_string(status) + ")";
        return false;
    }

    glGenTextures(1, &d.whiteTexture);
    glBindTexture(GL_TEXTURE_2D, d.whiteTexture);
    const uint8_t white[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    glGenBuffers(1, &d.instanceVbo);
    glGenVertexArrays(1, &d.uiVao);
    glGenBuffers(1, &d.uiVbo);
    glGenBuffers(1, &d.uiIbo);
    // The vertex array records the UI's vertex layout and its index buffer once, and DrawUi gets
    // both back by binding it.
    glBindVertexArray(d.uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, d.uiVbo);
    FloatAttribute<UiVertex>(0, 2, offsetof(UiVertex, position));
    FloatAttribute<UiVertex>(1, 2, offsetof(UiVertex, uv));
    FloatAttribute<UiVertex>(2, 4, offsetof(UiVertex, color));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, d.uiIbo);
    glBindVertexArray(0);

    // The texture units are fixed here once, 0 for the main texture and 1 for the shadow map;
    // DrawScene and WarmUpNext bind their textures to match.
    for (const MeshProgram& p : d.programs) {
        glUseProgram(p.id);
        glUniform1i(p.mainTexture, 0);
        glUniform1i(p.shadowMap, 1);
    }
    glUseProgram(d.uiProgram);
    glUniform1i(d.uiTexture, 0);
    glUseProgram(0);

    d.items.reserve(1024);
    d.casters.reserve(1024);
    d.instances.reserve(2048);
    d.upload.reserve(4096);
    // GL holds an error flag until it is read, so this one check covers the setup calls above.
    if (const GLenum err = glGetError(); err != GL_NO_ERROR) {
        error = "OpenGL error " + std::to_string(err) + " while setting up the renderer";
        return false;
    }
    gActive = this;
    return true;
}

// Gives the depth texture new storage only when the clamped size differs. Render calls this each
// frame, so a changed setting applies from the next frame on. A request for 100 gives 256, and
// 5000 gives 4096.
void Renderer::Impl::SizeShadowMap(int size) {
    size = std::clamp(size, 256, 4096);
    if (size == shadowSize) {
        return;
    }
    shadowSize = size;
    glBindTexture(GL_TEXTURE_2D, shadowTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // In this mode a lookup returns the result of a depth comparison instead of a depth. Together
    // with the linear filter, neighbouring results can blend, which softens the shadow edges.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
}

// Points the bound vertex array's instance attributes at a starting slot in the shared buffer,
// since OpenGL 3.3 and ES 3.0 have no base-instance draw call. With 80 bytes per instance, slot 3
// starts at byte 240. The mesh's vertex array must be bound before the call.
void Renderer::Impl::BindInstances(std::size_t firstSlot) const {
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    const std::size_t base = firstSlot * sizeof(InstanceData);
    for (GLuint c = 0; c < 4; ++c) {
        glVertexAttribPointer(kInstanceModelLocation + c, 4, GL_FLOAT, GL_FALSE,
                              sizeof(InstanceData), Offset(base + c * sizeof(glm::vec4)));
    }
    glVertexAttribPointer(kInstanceTintLocation, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                          Offset(base + offsetof(InstanceData, tint)));
}

// Fills the draw and caster lists from the component registries, sorts them and uploads their
// instance data. A null sun means shadows are off, and then no casters are gathered.
void Renderer::Impl::Collect(const Camera& cam, const Frustum& view, const Frustum* sun,
                             int64_t frame) {
    items.clear();
    casters.clear();
    instances.clear();
    const glm::vec3 camPos = cam.GetTransform().Position();
    const glm::vec3 camForward = cam.GetTransform().Forward();
    auto depthOf = [&](const Bounds& b) { return glm::dot(b.Center() - camPos, camForward); };
    auto seen = [&](const Component& c) {
        // Shifting 1u by 32 or more is undefined, so the layer is wrapped into 0 to 31; layer 33
        // would test bit 1.
        return (cam.cullingMask & (1u << (c.Object().Layer() & 31))) != 0;
    };
    auto casts = [&](const Material& m) {
        return sun && m.castShadows && !m.transparent &&
               (m.shading == Shading::Lit || m.shading == Shading::Unlit);
    };

    for (MeshRenderer* r : MeshRenderer::All()) {
        const MeshRef& mesh = r->GetMesh();
        const Material* mat = r->SharedMaterial().get();
        if (!mesh || !mat || mesh->positions.empty() || !seen(*r)) {
            continue;
        }
        const glm::mat4 model = r->GetTransform().LocalToWorldMatrix();
        const Bounds box = TransformBounds(mesh->LocalBounds(), model);
        const bool inView = view.Intersects(box);
        // casts also checks that sun is not null, so it has to stand before the Intersects call.
        const bool caster = r->castShadows && casts(*mat) && sun->Intersects(box);
        // Something outside the camera's view can still throw a shadow into it, so an object is
        // dropped only when it fails both tests.
        if (!inView && !caster) {
            continue;
        }
        GpuMesh* gm = Upload(*mesh);
        // Catches meshes whose indices were rejected and those that don't have a whole triangle.
        if (gm->indexCount == 0) {
            continue;
        }
        const uint32_t slot = AddInstance(model, glm::vec4(1.0f));
        if (inView) {
            // Left alone for a mesh that only casts a shadow, so IsVisible does not report it as
            // seen.
            r->drawnFrame = frame;
            items.push_back({gm, mat, slot, depthOf(box), r->receiveShadows});
        }
        if (caster) {
            casters.push_back({gm, slot});
        }
    }

    GpuMesh* quad = Upload(*this->quad);
    for (SpriteRenderer* s : SpriteRenderer::All()) {
        if (s->Color().a <= 0.0f || !seen(*s)) {
            continue;
        }
        // The sprite's size is applied to the quad first and the object's own matrix after it, so
        // a rotated object turns the sized sprite.
        const glm::mat4 model = s->GetTransform().LocalToWorldMatrix() *
                                glm::scale(glm::mat4(1.0f), glm::vec3(s->size, 1.0f));
        const Bounds box = TransformBounds(this->quad->LocalBounds(), model);
        if (view.Intersects(box)) {
            items.push_back(
                {quad, &s->GetMaterial(), AddInstance(model, s->Color()), depthOf(box), false});
        }
    }

    // Particles throw no shadows: specks of shadow under debris only add noise (and work).
    GpuMesh* cubeMesh = Upload(*cube);
    for (ParticleSystem* ps : ParticleSystem::All()) {
        const Material* mat = ps->GetMaterial().get();
        if (ps->ParticleCount() == 0 || !mat || !seen(*ps)) {
            continue;
        }
        const auto& meshes = ps->Meshes();
        const ParticleSystem::Particle* particles = ps->Particles();
        for (int i = 0; i < ps->ParticleCount(); ++i) {
            const ParticleSystem::Particle& p = particles[i];
            GpuMesh* gm = cubeMesh;
            if (!meshes.empty()) {
                // The number was picked when the particle was born; the modulo keeps it in range
                // if the mesh list has become shorter since.
                const MeshRef& m = meshes[p.mesh % meshes.size()];
                if (!m || m->positions.empty()) {
                    continue;
                }
                gm = Upload(*m);
            }
            const float size = ps->SizeOf(p);
            const glm::mat4 model = glm::translate(glm::mat4(1.0f), p.position) *
                                    glm::mat4_cast(p.rotation) *
                                    glm::scale(glm::mat4(1.0f), glm::vec3(size));
            const uint32_t slot = AddInstance(model, ps->ColorOf(p));
            const float depth = glm::dot(p.position - camPos, camForward);
            items.push_back({gm, mat, slot, depth, true});
        }
    }

    // Opaque first, grouped for instancing; then transparent ones from far to near.
    std::sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
        // When the flags differ, b being transparent means that a is opaque and goes first.
        if (a.material->transparent != b.material->transparent) {
            return b.material->transparent;
        }
        return a.material->transparent ? a.depth > b.depth : OpaqueBefore(a, b);
    });
    // Equal meshes end up next to each other, and DrawShadows turns each such run into one draw.
    std::sort(casters.begin(), casters.end(),
              [](const Caster& a, const Caster& b) { return a.mesh < b.mesh; });

    // One upload for the frame: casters first, then the drawn items, each pass in its order.
    upload.clear();
    // Instanced draws need consecutive slots, so the data is copied in draw order and the indices
    // are rewritten. Without casters, sorted items that pointed at instances 5, 2 and 9 now point
    // at 0, 1 and 2. An object in both lists is stored twice.
    for (Caster& c : casters) {
        upload.push_back(instances[c.instance]);
        c.instance = static_cast<uint32_t>(upload.size() - 1);
    }
    for (DrawItem& it : items) {
        upload.push_back(instances[it.instance]);
        it.instance = static_cast<uint32_t>(upload.size() - 1);
    }
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    // Giving the buffer new storage each frame lets the driver keep the old one for draws it has
    // not finished, rather than wait for them.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(upload.size() * sizeof(InstanceData)),
                 upload.data(), GL_STREAM_DRAW);
}

void Renderer::Impl::DrawShadows(const glm::mat4& sunViewProjection) {
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glViewport(0, 0, shadowSize, shadowSize);
    // glClear respects the depth mask, so depth writes must be on or the clear below would do
    // nothing.
    glDepthMask(GL_TRUE);
    // Done even without casters, or the shadows of an earlier frame would stay in the map.
    glClear(GL_DEPTH_BUFFER_BIT);
    if (!casters.empty()) {
        glUseProgram(shadowProgram);
        glUniformMatrix4fv(shadowLightViewProjection, 1, GL_FALSE,
                           glm::value_ptr(sunViewProjection));
        // Both faces cast, so flat tiles and open meshes still throw shadows; the offset keeps
        // lit faces from shadowing themselves.
        glDisable(GL_CULL_FACE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.5f, 3.0f);
        // i is the start of a run and j the first caster past it. Casters with meshes A, A, B give
        // one draw of two instances and one draw of a single instance.
        for (std::size_t i = 0; i < casters.size();) {
            std::size_t j = i + 1;
            while (j < casters.size() && casters[j].mesh == casters[i].mesh) {
                ++j;
            }
            glBindVertexArray(casters[i].mesh->vao);
            BindInstances(casters[i].instance);
            glDrawElementsInstanced(GL_TRIANGLES, casters[i].mesh->indexCount, GL_UNSIGNED_INT,
                                    nullptr, static_cast<GLsizei>(j - i));
            ++counters.drawCalls;
            i = j;
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void Renderer::Impl::DrawScene(const Camera& cam, const glm::mat4& viewProjection,
                               const glm::mat4& sunViewProjection, const glm::vec3& toSun,
                               bool shadows) {
    const LightSettings& light = Renderer::Lighting();
    const glm::vec3 sunColor = light.sunColor * light.sunIntensity;
    for (const MeshProgram& p : programs) {
        glUseProgram(p.id);
        glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
        glUniformMatrix4fv(p.lightViewProjection, 1, GL_FALSE, glm::value_ptr(sunViewProjection));
        glUniform3fv(p.toSun, 1, glm::value_ptr(toSun));
        glUniform3fv(p.sunColor, 1, glm::value_ptr(sunColor));
        glUniform3fv(p.ambient, 1, glm::value_ptr(light.ambientColor));
        glUniform1f(p.shadowStrength,
                    shadows ? std::clamp(light.shadowStrength, 0.0f, 1.0f) : 0.0f);
        glUniform1f(p.viewportHeight, static_cast<float>(std::max(1, height)));
    }

    glViewport(0, 0, width, height);
    const glm::vec4 bg = cam.backgroundColor;
    glClearColor(bg.r, bg.g, bg.b, bg.a);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CW);  // meshes wind their front faces clockwise (left-handed world)
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowTexture);
    glActiveTexture(GL_TEXTURE0);

    // The whole window is drawn with the view widened past the play area (see Render).
    auto drawItems = [&]() {
        const Material* current = nullptr;
        int receive = -1;
        for (std::size_t i = 0; i < items.size();) {
            const DrawItem& first = items[i];
            std::size_t j = i + 1;
            while (j < items.size() && items[j].material == first.material &&
                   items[j].mesh == first.mesh && items[j].receiveShadows == first.receiveShadows) {
                ++j;
            }
            const Material& m = *first.material;
            const MeshProgram& p = programs[static_cast<std::size_t>(m.shading)];
            if (&m != current) {
                if (!current || current->shading != m.shading) {
                    glUseProgram(p.id);
                    receive = -1;
                }
                if (!current || current->transparent != m.transparent) {
                    if (m.transparent) {
                        glEnable(GL_BLEND);
                        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                            GL_ONE_MINUS_SRC_ALPHA);
                        glDepthMask(GL_FALSE);
                    } else {
                        glDisable(GL_BLEND);
                        glDepthMask(GL_TRUE);
                    }
                }
                // Backdrops, text and see-through things are seen from either side.
                if (m.transparent || m.shading == Shading::Gradient || m.shading == Shading::Text) {
                    glDisable(GL_CULL_FACE);
                } else {
                    glEnable(GL_CULL_FACE);
                    glCullFace(GL_BACK);
                }
                glUniform4fv(p.color, 1, glm::value_ptr(m.color));
                if (m.shading == Shading::Gradient) {
                    const glm::vec4 top = m.GetColor("_TopColor");
                    const glm::vec4 bottom = m.GetColor("_BottomColor");
                    glUniform4fv(p.topColor, 1, glm::value_ptr(top));
                    glUniform4fv(p.bottomColor, 1, glm::value_ptr(bottom));
                }
                glBindTexture(GL_TEXTURE_2D, TextureOf(m.mainTexture.get()));
                current = &m;
            }
            if (m.shading == Shading::Lit && receive != static_cast<int>(first.receiveShadows)) {
                receive = first.receiveShadows ? 1 : 0;
                glUniform1f(p.receiveShadows, static_cast<float>(receive));
            }
            glBindVertexArray(first.mesh->vao);
            BindInstances(first.instance);
            glDrawElementsInstanced(GL_TRIANGLES, first.mesh->indexCount, GL_UNSIGNED_INT, nullptr,
                                    static_cast<GLsizei>(j - i));
            ++counters.drawCalls;
            i = j;
        }
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    };
    drawItems();
}

// A driver compiles a shader for each state it is drawn in, the first time it is drawn so;
// a software one (llvmpipe) takes tens of milliseconds for it, and allocates. Left to chance,
// that happens in the middle of a level, the first time something unlit or see-through shows.
// So in the first frames, one per frame, every program is drawn once in each state the frames
// use, just before the frame's clear wipes it away.
void Renderer::Impl::WarmUpNext(int64_t frame) {
    // Two steps per program, opaque and then transparent, so 8 in all. Step 5 is program 5 / 2 = 2
    // with blending on.
    constexpr int kSteps = 2 * static_cast<int>(std::tuple_size_v<decltype(programs)>);
    constexpr int64_t kFirstFrame = 3;  // the first frames (the start-up ones) stay light
    // The draw below reads slot 0 of the instance buffer, so a frame that uploaded no instances is
    // passed over and the same step is tried again in the next one.
    if (warmedUp >= kSteps || frame < kFirstFrame || upload.empty()) {
        return;
    }
    const MeshProgram& p = programs[static_cast<std::size_t>(warmedUp / 2)];
    const bool transparent = warmedUp % 2 == 1;
    ++warmedUp;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CW);
    if (transparent) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
    } else {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
    }
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowTexture);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, whiteTexture);
    glUseProgram(p.id);
    // Collect has already brought the quad up to date in this frame, so this just looks up its
    // copy.
    const GpuMesh* square = Upload(*quad);
    glBindVertexArray(square->vao);
    // Whichever instance sits in slot 0 will do, since the picture is wiped anyway.
    BindInstances(0);
    glDrawElementsInstanced(GL_TRIANGLES, square->indexCount, GL_UNSIGNED_INT, nullptr, 1);
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

void Renderer::Impl::DrawUi() {
    UiRegistry::Build(ui);
    if (ui.commands.empty() || ui.indices.empty()) {
        return;
    }
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(uiProgram);
    // One unit per pixel, with the origin at the bottom left and y upwards. In a window 800 wide,
    // x = 0 maps to -1, 400 to 0 and 800 to 1.
    const glm::mat4 proj = glm::orthoLH_NO(0.0f, static_cast<float>(width), 0.0f,
                                           static_cast<float>(height), -1.0f, 1.0f);
    glUniformMatrix4fv(uiProjection, 1, GL_FALSE, glm::value_ptr(proj));
    glBindVertexArray(uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
    // The sizes are compared first, so memcmp stays inside both arrays. The copies must be
    // refreshed with each upload, or a later frame would be compared with something the buffers
    // don't hold.
    const bool same =
        uiUploaded && ui.vertices.size() == uiUploadedVertices.size() &&
        ui.indices.size() == uiUploadedIndices.size() &&
        std::memcmp(ui.vertices.data(), uiUploadedVertices.data(),
                    ui.vertices.size() * sizeof(UiVertex)) == 0 &&
        std::memcmp(ui.indices.data(), uiUploadedIndices.data(), ui.indices.size() * 4) == 0;
    if (!same) {
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(ui.vertices.size() * sizeof(UiVertex)),
                     ui.vertices.data(), GL_DYNAMIC_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(ui.indices.size() * 4),
                     ui.indices.data(), GL_DYNAMIC_DRAW);
        // assign reuses the storage reserved in Init as long as the UI fits into it.
        uiUploadedVertices.assign(ui.vertices.begin(), ui.vertices.end());
        uiUploadedIndices.assign(ui.indices.begin(), ui.indices.end());
        uiUploaded = true;
        ++counters.uiUploads;
    }
    const auto vertexCount = static_cast<uint32_t>(ui.vertices.size());
    const Screen::Area area = Screen::PlayAreaFor(width, height);
    // The box is set once for the frame; each command below just switches the test on or off.
    glScissor(static_cast<GLint>(area.min.x), static_cast<GLint>(area.min.y),
              static_cast<GLsizei>(area.size.x), static_cast<GLsizei>(area.size.y));
    for (const UiDrawCommand& c : ui.commands) {
        const auto end = static_cast<std::size_t>(c.firstIndex) + c.indexCount;
        // A command whose run would go past the end of the index array is left out, which also
        // keeps the range check below within the array.
        if (c.indexCount == 0 || end > ui.indices.size()) {
            continue;
        }
        glBindTexture(GL_TEXTURE_2D, TextureOf(c.texture));
        glUniform1f(uiAlphaMask, c.mode == UiTextureMode::AlphaMask ? 1.0f : 0.0f);
        // Out-of-range indices would read past the vertex buffer; such a run is skipped.
        if (std::any_of(ui.indices.begin() + c.firstIndex,
                        ui.indices.begin() + static_cast<long>(end),
                        [vertexCount](uint32_t i) { return i >= vertexCount; })) {
            continue;
        }
        if (c.clipToPlayArea) {
            glEnable(GL_SCISSOR_TEST);
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        // Indices take four bytes each, so a run that starts at index 6 begins at byte 24.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.indexCount), GL_UNSIGNED_INT,
                       Offset(static_cast<std::size_t>(c.firstIndex) * 4));
        ++counters.drawCalls;
    }
    glBindVertexArray(0);
    // The scissor test limits glClear as well, so leaving it on would crop the clears of the next
    // frame.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}

void Renderer::Render(int width, int height) {
    Impl& d = *impl_;
    if (!d.ready) {
        return;
    }
    d.width = std::max(1, width);
    d.height = std::max(1, height);
    d.counters = Counters{};
    const int64_t frame = ++gDrawnFrames;

    const Camera* cam = Camera::Main();
    if (!cam) {
        // Nothing to look through: a black frame, with the UI still on top.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, d.width, d.height);
        glClearColor(0, 0, 0, 1);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        d.DrawUi();
        d.frameReady = true;
        return;
    }
    const LightSettings& light = Lighting();
    // The camera's view fills the play area; the same view, widened, fills the rest of the
    // window, so the sky and the scenery go on beside the game instead of stopping at its edge.
    const glm::mat4 viewProjection =
        PlayAreaInWindow(Screen::PlayAreaFor(d.width, d.height), d.width, d.height) *
        cam->ProjectionMatrix() * cam->ViewMatrix();
    const Frustum view(viewProjection);
    const glm::vec3 toSun = ToSun(light);
    d.SizeShadowMap(light.shadowResolution);
    const glm::mat4 sunViewProjection = FitSunView(*cam, light, toSun, d.shadowSize);
    const Frustum sun(sunViewProjection);
    const bool shadows = light.shadows && light.shadowStrength > 0.0f;

    d.Collect(*cam, view, shadows ? &sun : nullptr, frame);
    d.counters.instances = static_cast<int>(d.items.size());
    d.counters.shadowCasters = static_cast<int>(d.casters.size());
    if (shadows) {
        d.DrawShadows(sunViewProjection);
    }
    d.WarmUpNext(frame);
    d.DrawScene(*cam, viewProjection, sunViewProjection, toSun, shadows);
    d.DrawUi();
    glBindVertexArray(0);
    d.frameReady = true;
}

}  // namespace engine
