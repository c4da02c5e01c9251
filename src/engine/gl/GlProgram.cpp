/*
 * Turns GLSL text into linked GL programs and holds the texts the renderer uses. GlProgram::Build
 * passes both sources through Compile, fixes the attribute slots, links, and stores the id only
 * once the link has succeeded, so an invalid program is simply one whose id is 0. From then on
 * exactly one GlProgram owns the id: moves hand it over and leave 0 behind. The sources in
 * namespace shaders carry no version line and choose their parts by defines, so a caller puts both
 * in front before Build.
 */
#include "engine/gl/GlProgram.h"

#include <utility>

namespace tessfall::engine {
namespace {

// Gives a shader name the caller must delete, or 0 with the driver's log in `error`, prefixed by
// the stage. On success `error` keeps whatever it held.
GLuint Compile(GLenum type, std::string_view source, std::string& error) {
    const GLuint shader = glCreateShader(type);
    const GLchar* text = source.data();
    // The length goes along because a string_view need not end in a null character.
    const auto length = static_cast<GLint>(source.size());
    glShaderSource(shader, 1, &text, &length);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) {
        return shader;
    }
    GLint logLength = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &logLength);
    // At least one byte, so the call below has somewhere to write when the driver reports no log.
    // The reported length counts the terminating null, which stays in the string.
    std::string log(static_cast<std::size_t>(logLength > 0 ? logLength : 1), '\0');
    glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
    error = (type == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + log;
    glDeleteShader(shader);
    return 0;
}

}  // namespace

GlProgram::GlProgram(GlProgram&& other) noexcept : id_(std::exchange(other.id_, 0)) {}

GlProgram& GlProgram::operator=(GlProgram&& other) noexcept {
    // On a self-move the body would delete the program and then keep its dead id.
    if (this != &other) {
        if (id_ != 0) {
            glDeleteProgram(id_);
        }
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

GlProgram::~GlProgram() {
    if (id_ != 0) {
        glDeleteProgram(id_);
    }
}

GlProgram GlProgram::Build(std::string_view vertexSource, std::string_view fragmentSource,
                           std::string& error) {
    GlProgram program;
    const GLuint vertex = Compile(GL_VERTEX_SHADER, vertexSource, error);
    if (vertex == 0) {
        return program;
    }
    const GLuint fragment = Compile(GL_FRAGMENT_SHADER, fragmentSource, error);
    if (fragment == 0) {
        // Not attached to any program yet, so nothing else would free it.
        glDeleteShader(vertex);
        return program;
    }
    const GLuint id = glCreateProgram();
    glAttachShader(id, vertex);
    glAttachShader(id, fragment);
    // A binding takes effect at the next link, so these come before glLinkProgram. Names a variant
    // lacks, such as a_normal in the unlit shader, do no harm.
    glBindAttribLocation(id, kPositionSlot, "a_position");
    glBindAttribLocation(id, kNormalSlot, "a_normal");
    glBindAttribLocation(id, kUvSlot, "a_uv");
    glBindAttribLocation(id, kInstanceSlot, "a_instance");
    glLinkProgram(id);
    // Flagged for deletion now, freed with the program.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(id, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint logLength = 0;
        glGetProgramiv(id, GL_INFO_LOG_LENGTH, &logLength);
        std::string log(static_cast<std::size_t>(logLength > 0 ? logLength : 1), '\0');
        glGetProgramInfoLog(id, static_cast<GLsizei>(log.size()), nullptr, log.data());
        error = "link: " + log;
        glDeleteProgram(id);
        return program;
    }
    // The one place that fills in the id; each return above hands back a program with id 0.
    program.id_ = id;
    return program;
}

// Asks the driver at each call, so callers look a name up once after building and keep the result.
GLint GlProgram::UniformLocation(const char* name) const {
    return glGetUniformLocation(id_, name);
}

namespace shaders {

// In a batch, item k starts at vector k × 8: item 3 reads 24 to 27 as its matrix, 28 to 30 as its
// normal matrix and 31 as its colour. DrawBatch must write the same layout.
const char* const kLitVertex = R"(
attribute vec3 a_position;
attribute vec3 a_normal;
#ifdef TEXTURED
attribute vec2 a_uv;
uniform vec2 u_texScale;
uniform vec2 u_texOffset;
varying vec2 v_uv;
#endif
#ifdef BATCH_SIZE
attribute float a_instance;
uniform vec4 u_instances[BATCH_SIZE * 8];
varying vec4 v_color;
#else
uniform mat4 u_mvp;
uniform mat3 u_normalMatrix;
#endif
varying vec3 v_normal;
void main() {
#ifdef BATCH_SIZE
    int k = int(a_instance) * 8;
    mat4 mvp = mat4(u_instances[k], u_instances[k + 1], u_instances[k + 2], u_instances[k + 3]);
    mat3 normalMatrix =
        mat3(u_instances[k + 4].xyz, u_instances[k + 5].xyz, u_instances[k + 6].xyz);
    v_color = u_instances[k + 7];
#else
    mat4 mvp = u_mvp;
    mat3 normalMatrix = u_normalMatrix;
#endif
    v_normal = normalMatrix * a_normal;
#ifdef TEXTURED
    v_uv = a_uv * u_texScale + u_texOffset;
#endif
    gl_Position = mvp * vec4(a_position, 1.0);
}
)";

// u_toLight points from the surface toward the light, in world space, unit length.
const char* const kLitFragment = R"(
precision mediump float;
#ifdef BATCH_SIZE
varying vec4 v_color;
#define BASE_COLOR v_color
#else
uniform vec4 u_color;
#define BASE_COLOR u_color
#endif
#ifdef TEXTURED
uniform sampler2D u_texture;
varying vec2 v_uv;
#endif
#ifdef ALPHA_TEST
uniform float u_alphaCutoff;
#endif
uniform vec3 u_toLight;
uniform vec3 u_lightColor;
uniform float u_ambient;
uniform float u_premultiply;
varying vec3 v_normal;
void main() {
#ifdef TEXTURED
    vec4 color = BASE_COLOR * texture2D(u_texture, v_uv);
#else
    vec4 color = BASE_COLOR;
#endif
#ifdef ALPHA_TEST
    if (color.a < u_alphaCutoff) {
        discard;
    }
#endif
    float diffuse = max(dot(normalize(v_normal), u_toLight), 0.0);
    color.rgb *= u_ambient + (1.0 - u_ambient) * diffuse * u_lightColor;
    color.rgb *= mix(1.0, color.a, u_premultiply);
    gl_FragColor = color;
}
)";

// The same as the lit one without normals, so an item takes five vectors: item 3 reads 15 to 18 as
// its matrix and 19 as its colour.
const char* const kUnlitVertex = R"(
attribute vec3 a_position;
#ifdef TEXTURED
attribute vec2 a_uv;
uniform vec2 u_texScale;
uniform vec2 u_texOffset;
varying vec2 v_uv;
#endif
#ifdef BATCH_SIZE
attribute float a_instance;
uniform vec4 u_instances[BATCH_SIZE * 5];
varying vec4 v_color;
#else
uniform mat4 u_mvp;
#endif
void main() {
#ifdef BATCH_SIZE
    int k = int(a_instance) * 5;
    mat4 mvp = mat4(u_instances[k], u_instances[k + 1], u_instances[k + 2], u_instances[k + 3]);
    v_color = u_instances[k + 4];
#else
    mat4 mvp = u_mvp;
#endif
#ifdef TEXTURED
    v_uv = a_uv * u_texScale + u_texOffset;
#endif
    gl_Position = mvp * vec4(a_position, 1.0);
}
)";

// The alpha test sees the alpha of colour times texture, before premultiplying. The mix then
// scales rgb by 1 when u_premultiply is 0 and by alpha when it is 1: alpha 0.25 leaves a quarter
// of the colour.
const char* const kUnlitFragment = R"(
precision mediump float;
#ifdef BATCH_SIZE
varying vec4 v_color;
#define BASE_COLOR v_color
#else
uniform vec4 u_color;
#define BASE_COLOR u_color
#endif
#ifdef TEXTURED
uniform sampler2D u_texture;
varying vec2 v_uv;
#endif
#ifdef ALPHA_TEST
uniform float u_alphaCutoff;
#endif
uniform float u_premultiply;
void main() {
#ifdef TEXTURED
    vec4 color = BASE_COLOR * texture2D(u_texture, v_uv);
#else
    vec4 color = BASE_COLOR;
#endif
#ifdef ALPHA_TEST
    if (color.a < u_alphaCutoff) {
        discard;
    }
#endif
    color.rgb *= mix(1.0, color.a, u_premultiply);
    gl_FragColor = color;
}
)";

// Clip-space positions: the quad is made where the picture goes. High precision where the
// fragment stage has it, so a texel is found exactly across a picture thousands of pixels wide.
const char* const kPictureVertex = R"(
attribute vec3 a_position;
attribute vec2 a_uv;
varying vec2 v_uv;
void main() {
    v_uv = a_uv;
    gl_Position = vec4(a_position, 1.0);
}
)";

// Writes the texel unchanged, alpha included, so the copy is exact only with blending off, as
// DrawOverPicture sets it.
const char* const kPictureFragment = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform sampler2D u_texture;
varying vec2 v_uv;
void main() {
    gl_FragColor = texture2D(u_texture, v_uv);
}
)";

}  // namespace shaders

}  // namespace tessfall::engine
