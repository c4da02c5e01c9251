// tessfall-triangle-window: the reference bench/desktop sets a game's cost against. The
// reference window (ReferenceWindow.h) with one shader program and one triangle drawn every
// frame: about a tenth of the window, turning once every 6 s so each frame shows a new
// picture. bench/web/triangle.js draws the same triangle in a page.

#include "ReferenceWindow.h"
#include "engine/gl/GlApi.h"
#include "engine/gl/GlProgram.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

namespace {

constexpr const char* kVertex = R"(#version 100
attribute vec2 a_position;
uniform vec2 u_scale;
uniform float u_angle;
void main() {
    float c = cos(u_angle);
    float s = sin(u_angle);
    vec2 p = vec2(c * a_position.x - s * a_position.y, s * a_position.x + c * a_position.y);
    gl_Position = vec4(p * u_scale, 0.0, 1.0);
}
)";

constexpr const char* kFragment = R"(#version 100
precision mediump float;
uniform vec4 u_color;
void main() {
    gl_FragColor = u_color;
}
)";

// An equilateral triangle about the centre; its circumradius is 0.8 of half the window's
// shorter side (u_scale makes the units square).
constexpr float kCorners[6] = {0.0f, 0.8f, -0.69282f, -0.4f, 0.69282f, -0.4f};
constexpr double kSecondsPerTurn = 6.0;

struct Triangle {
    tessfall::engine::GlProgram program;
    GLuint buffer = 0;
    GLint scale = -1;
    GLint angle = -1;
    GLint color = -1;
};

}  // namespace

int main(int argc, char** argv) {
    std::optional<Triangle> triangle;
    tessfall::bench::ReferenceWindow window;
    window.programName = "tessfall-triangle-window";
    window.title = "Tessfall triangle window";
    window.setUp = [&triangle](std::string& error) {
        using tessfall::engine::GlProgram;
        Triangle t;
        t.program = GlProgram::Build(kVertex, kFragment, error);
        if (!t.program.IsValid()) {
            return false;
        }
        t.scale = t.program.UniformLocation("u_scale");
        t.angle = t.program.UniformLocation("u_angle");
        t.color = t.program.UniformLocation("u_color");
        glGenBuffers(1, &t.buffer);
        glBindBuffer(GL_ARRAY_BUFFER, t.buffer);
        glBufferData(GL_ARRAY_BUFFER, sizeof kCorners, kCorners, GL_STATIC_DRAW);
        glVertexAttribPointer(GlProgram::kPositionSlot, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
        glEnableVertexAttribArray(GlProgram::kPositionSlot);
        glUseProgram(t.program.Id());
        glUniform4f(t.color, 0.95f, 0.69f, 0.2f, 1.0f);
        triangle.emplace(std::move(t));
        return true;
    };
    window.draw = [&triangle](int width, int height, double seconds) {
        glViewport(0, 0, width, height);
        glClearColor(0.1f, 0.12f, 0.18f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        const float shorter = static_cast<float>(std::max(1, std::min(width, height)));
        glUniform2f(triangle->scale, shorter / static_cast<float>(std::max(1, width)),
                    shorter / static_cast<float>(std::max(1, height)));
        const double turns = seconds / kSecondsPerTurn;
        glUniform1f(triangle->angle,
                    static_cast<float>((turns - std::floor(turns)) * 2.0 * std::numbers::pi));
        glDrawArrays(GL_TRIANGLES, 0, 3);
    };
    window.tearDown = [&triangle] {
        if (triangle) {
            glDeleteBuffers(1, &triangle->buffer);
            triangle.reset();
        }
    };
    return tessfall::bench::RunReferenceWindow(window, argc, argv);
}
