#pragma once

// The engine sandbox: one small scene that shows what the engine draws and how it reacts —
// flat and bevelled triangles and hexagons in several colours, turned and scaled (one of them
// non-uniformly); a tile fading in and out in alpha-faded mode over another one; a title label;
// a box with a collider that changes colour while pressed and counts the releases over it; and
// the pointer's world position as text. Backend-free: the desktop entry (SandboxMain.cpp) and
// the web entry build the same scene through the platform interfaces.

#include "core/Rgba.h"
#include "core/Vec2.h"
#include "platform/Engine.h"

#include <array>

namespace tessfall::sandbox {

// Camera framing: 5 world units above and below the centre; the width follows the window.
inline constexpr float kCameraHalfHeight = 5.0f;
inline constexpr Rgba kBackground{0.10f, 0.12f, 0.18f, 1.0f};
// Window size the desktop entry asks for (points); 4:3 shows the whole layout.
inline constexpr int kWindowWidth = 720;
inline constexpr int kWindowHeight = 540;

// Places whose colour a screenshot of the sandbox must show, for automatic checks: the centres
// of unlit tiles (their exact colour) and empty corners (the background).
struct ColorProbe {
    const char* what;
    Vec2 world;
    Rgba color;
};

inline constexpr Rgba kBlue{0.15f, 0.45f, 0.95f, 1.0f};
inline constexpr Rgba kGreen{0.20f, 0.80f, 0.35f, 1.0f};
inline constexpr Rgba kRed{0.90f, 0.20f, 0.20f, 1.0f};

// Centre and uniform scale of the lit, bevelled red hexagon (corner up, side 1 × scale): its
// upper-left bevel faces the light and must look brighter than its lower-right one.
inline constexpr Vec2 kLitHexagonCenter{-4.5f, -0.6f};
inline constexpr float kLitHexagonScale = 1.4f;

inline constexpr std::array<ColorProbe, 4> kColorProbes{{
    {"flat blue hexagon", {-0.5f, 2.0f}, kBlue},
    {"flat green hexagon", {4.6f, -0.6f}, kGreen},
    {"background, upper left", {-6.3f, 4.7f}, kBackground},
    {"background, lower right", {6.3f, -4.7f}, kBackground},
}};

// Builds the scene into the engine's scene and sets up its camera; call once before the first
// frame. Every object lives as long as the scene.
void BuildSandboxScene(Engine& engine);

}  // namespace tessfall::sandbox
