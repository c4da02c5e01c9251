#pragma once

// The renderer's one door to GL. Everything under gl/ keeps to the subset that OpenGL ES 2.0 and
// WebGL 1 share, so the desktop (SDL2, GLES2 context) and the browser (emscripten, WebGL 1) draw
// with the same code:
// - shaders in GLSL ES 1.00 (`#version 100`, `precision mediump float` in fragment shaders);
// - every attribute read from a buffer object (WebGL has no client-side arrays); no VAOs;
// - 16-bit indices only (32-bit ones need an extension in WebGL 1);
// - textures RGBA / UNSIGNED_BYTE; GL_REPEAT and mipmaps only for power-of-two sizes;
// - glReadPixels as RGBA / UNSIGNED_BYTE only;
// - no glMapBuffer, no instancing, no multiple render targets, no sRGB.
//
// Platform facts, decided once: both targets expose the ES 2.0 entry points through the same
// header, so no #if is needed beyond this include.
#include <GLES2/gl2.h>
