// The GL back-end's shader programs. Every program shares one vertex layout (GpuVertex, target pixels).
#include <stdexcept>
#include <string>

#include "engine/render/gl_internal.hpp"

namespace eng::render {
namespace {

// Maps target pixels to clip space: at width 800 uScreen.x is 0.0025, so x = 0 gives -1, 400 gives
// 0 and 800 gives 1. Y is not flipped, which puts pixel row 0 first in the texture.
const char* VERTEX = R"(
in vec2 aPos;
in vec2 aUV;
in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUV;
out vec4 vColor;
void main() {
    vUV = aUV;
    vColor = aColor;
    gl_Position = vec4(aPos * uScreen - 1.0, 0.0, 1.0);
}
)";

// A plain product, so the output is premultiplied as long as both the texture and the vertex
// colour are.
const char* SPRITE = R"(
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 oColor;
void main() { oColor = texture(uTex, vUV) * vColor; }
)";

// Only the stencil is written; pixels of the mask below the threshold are not part of it.
const char* MASK = R"(
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTex;
uniform float uThreshold;
out vec4 oColor;
void main() {
    float a = texture(uTex, vUV).a * vColor.a;
    if (a <= 0.0 || a < uThreshold) discard;
    oColor = vec4(1.0);
}
)";

// The matrix works on straight colour; the result is premultiplied again.
const char* COLOR_MATRIX = R"(
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTex;
uniform mat4 uMatrix;
uniform vec4 uOffset;
out vec4 oColor;
void main() {
    vec4 c = texture(uTex, vUV);
    if (c.a > 0.0) c.rgb /= c.a;
    vec4 r = clamp(uMatrix * c + uOffset, 0.0, 1.0);
    oColor = vec4(r.rgb * r.a, r.a) * vColor;
}
)";

// One direction of a separable Gaussian: uWeights[0] at the centre, uWeights[i] at +-i steps.
const char* BLUR = R"(
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTex;
uniform vec2 uStep;
uniform int uTaps;
uniform float uWeights[65];
out vec4 oColor;
void main() {
    vec4 s = texture(uTex, vUV) * uWeights[0];
    for (int i = 1; i <= uTaps; ++i) {
        vec2 d = uStep * float(i);
        s += (texture(uTex, vUV + d) + texture(uTex, vUV - d)) * uWeights[i];
    }
    oColor = s * vColor;
}
)";

// uToMap: layer UV -> map UV; uDisp: (channel - 0.5) pairs -> layer UV offset.
const char* DISPLACE = R"(
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTex;
uniform sampler2D uMap;
uniform mat3 uToMap;
uniform mat2 uDisp;
uniform vec4 uSelX;
uniform vec4 uSelY;
uniform int uWrap;
out vec4 oColor;
void main() {
    vec2 m = (uToMap * vec3(vUV, 1.0)).xy;
    vec2 off = vec2(0.0);
    bool inside = all(greaterThanEqual(m, vec2(0.0))) && all(lessThan(m, vec2(1.0)));
    if (uWrap != 0 || inside) {
        vec4 c = texture(uMap, uWrap != 0 ? fract(m) : m);
        if (c.a > 0.0) c.rgb /= c.a;
        off = uDisp * vec2(dot(c, uSelX) - 0.5, dot(c, uSelY) - 0.5);
    }
    oColor = texture(uTex, vUV + off) * vColor;
}
)";

// The position of a name in uniforms is its index in Program::u, so reordering the names changes
// what the drawing code sets.
struct Source {
    const char* fragment;
    std::vector<const char*> uniforms;
};

// Returns a shader the caller must delete, or throws with the driver's log, cut to the buffer's
// 2047 characters, after deleting the failed one.
GLuint compile(GLenum type, const std::string& src) {
    GLuint s = glCreateShader(type);
    const char* p = src.c_str();
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        glDeleteShader(s);
        throw std::runtime_error(std::string("shader compile failed: ") + log);
    }
    return s;
}

// Builds one program and sets its fixed state. On return the new program is the one in use, which
// callers that track the binding must allow for.
Program link(const std::string& header, const Source& src) {
    GLuint vs = compile(GL_VERTEX_SHADER, header + VERTEX);
    GLuint fs = compile(GL_FRAGMENT_SHADER, header + src.fragment);
    Program p;
    p.id = glCreateProgram();
    glAttachShader(p.id, vs);
    glAttachShader(p.id, fs);
    // Locations take effect at link time, so they are bound before it. They match the attribute
    // indices 0 to 2 that the vertex array setup and drawArrays use for every program.
    glBindAttribLocation(p.id, 0, "aPos");
    glBindAttribLocation(p.id, 1, "aUV");
    glBindAttribLocation(p.id, 2, "aColor");
    glLinkProgram(p.id);
    // An attached shader is only marked here and goes away together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p.id, sizeof log, nullptr, log);
        throw std::runtime_error(std::string("shader link failed: ") + log);
    }
    p.screen = glGetUniformLocation(p.id, "uScreen");
    p.tex = glGetUniformLocation(p.id, "uTex");
    p.map = glGetUniformLocation(p.id, "uMap");
    for (std::size_t i = 0; i < src.uniforms.size() && i < 8; ++i)
        p.u[i] = glGetUniformLocation(p.id, src.uniforms[i]);
    // glUniform calls act on the program in use. Sampler units are stored in the program, so
    // setting them once is enough: unit 0 for the image, unit 1 for the map where there is one.
    glUseProgram(p.id);
    glUniform1i(p.tex, 0);
    if (p.map >= 0) glUniform1i(p.map, 1);
    return p;
}

// The version line must come first in a shader, so this text is put before each source. GLSL ES
// fragment shaders have no default float precision, hence the extra lines for it.
std::string headerFor(const std::string& api) {
    return api == "gles3" ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                          : "#version 330 core\n";
}

}  // namespace

Program linkSpriteProgram(const std::string& api) {
    return link(headerFor(api), {SPRITE, {}});
}

void GlRenderer::Impl::createPrograms() {
    const std::string header = headerFor(api);
    // The order must follow enum Prog, since programs is indexed by its values.
    const Source sources[] = {
        {SPRITE, {}},
        {MASK, {"uThreshold"}},
        {COLOR_MATRIX, {"uMatrix", "uOffset"}},
        {BLUR, {"uStep", "uTaps", "uWeights"}},
        {DISPLACE, {"uToMap", "uDisp", "uSelX", "uSelY", "uWrap"}},
    };
    for (int i = 0; i < static_cast<int>(Prog::Count); ++i) programs[i] = link(header, sources[i]);
    // link left the last program in use without recording it; 0 matches no program, so the next
    // use() binds for certain.
    boundProgram = 0;
}

// Needs a current target. The screen scale is set on every call, because each program holds its
// own copy and the target may have changed size since this program last ran.
const Program& GlRenderer::Impl::use(Prog which) {
    const Program& p = programs[static_cast<int>(which)];
    if (boundProgram != p.id) {
        glUseProgram(p.id);
        boundProgram = p.id;
    }
    const Target& t = target();
    glUniform2f(p.screen, 2.0f / static_cast<float>(t.width), 2.0f / static_cast<float>(t.height));
    return p;
}

}  // namespace eng::render
