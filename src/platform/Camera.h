#pragma once

#include "core/Rgba.h"
#include "core/Vec3.h"

#include <cstdint>

namespace tessfall {

// The main camera: orthographic, looking along +z with x right and y up, so a smaller world z
// is nearer the viewer. It shows OrthographicSize() world units above and below its position
// and Aspect() times as many to each side. The frame loop sets its viewport to the screen
// size at the start of every frame.
class Camera {
  public:
    void SetPosition(Vec3 position) { position_ = position; }
    // Default (0, 0, -10).
    Vec3 Position() const { return position_; }
    // Half the visible height in world units; default 5.
    void SetOrthographicSize(float halfHeight) { orthographicSize_ = halfHeight; }
    float OrthographicSize() const { return orthographicSize_; }
    // Distances along +z from the camera; defaults 0.3 and 1000.
    void SetClipPlanes(float nearDistance, float farDistance) {
        near_ = nearDistance;
        far_ = farDistance;
    }
    float NearClip() const { return near_; }
    float FarClip() const { return far_; }
    void SetClearColor(Rgba color) { clearColor_ = color; }
    Rgba ClearColor() const { return clearColor_; }
    // Bit n set: objects on scene layer n are drawn. Default: every layer.
    void SetCullingMask(std::uint32_t mask) { cullingMask_ = mask; }
    std::uint32_t CullingMask() const { return cullingMask_; }
    bool DrawsLayer(int layer) const {
        return layer >= 0 && layer < 32 && ((cullingMask_ >> layer) & 1u) != 0;
    }

    void SetViewport(int widthPixels, int heightPixels) {
        viewportWidth_ = widthPixels;
        viewportHeight_ = heightPixels;
    }
    int ViewportWidth() const { return viewportWidth_; }
    int ViewportHeight() const { return viewportHeight_; }
    // Width over height; 1 while the viewport is empty.
    float Aspect() const {
        return viewportWidth_ > 0 && viewportHeight_ > 0
                   ? static_cast<float>(viewportWidth_) / static_cast<float>(viewportHeight_)
                   : 1.0f;
    }

    // A screen point (pixels, origin bottom-left, y up; z = distance in front of the camera)
    // to the world: the screen's centre maps to the camera's x, y; world z = camera z + z.
    Vec3 ScreenToWorld(Vec3 screen) const {
        const float w = viewportWidth_ > 0 ? static_cast<float>(viewportWidth_) : 1.0f;
        const float h = viewportHeight_ > 0 ? static_cast<float>(viewportHeight_) : 1.0f;
        const float nx = screen.x / w * 2.0f - 1.0f;
        const float ny = screen.y / h * 2.0f - 1.0f;
        return {position_.x + nx * orthographicSize_ * Aspect(),
                position_.y + ny * orthographicSize_, position_.z + screen.z};
    }
    // The inverse of ScreenToWorld.
    Vec3 WorldToScreen(Vec3 world) const {
        const float w = viewportWidth_ > 0 ? static_cast<float>(viewportWidth_) : 1.0f;
        const float h = viewportHeight_ > 0 ? static_cast<float>(viewportHeight_) : 1.0f;
        const float nx = (world.x - position_.x) / (orthographicSize_ * Aspect());
        const float ny = (world.y - position_.y) / orthographicSize_;
        return {(nx + 1.0f) * 0.5f * w, (ny + 1.0f) * 0.5f * h, world.z - position_.z};
    }

  private:
    Vec3 position_{0.0f, 0.0f, -10.0f};
    float orthographicSize_ = 5.0f;
    float near_ = 0.3f;
    float far_ = 1000.0f;
    Rgba clearColor_{0.0f, 0.0f, 0.0f, 1.0f};
    std::uint32_t cullingMask_ = 0xFFFFFFFFu;
    int viewportWidth_ = 0;
    int viewportHeight_ = 0;
};

// The scene's one directional light, used by the lit shader.
struct Lighting {
    // The direction the light travels, world space (normalised by the renderer). The default
    // comes from the upper left, in front of the scene.
    Vec3 direction{0.4f, -0.6f, 1.0f};
    Rgba color{1.0f, 1.0f, 1.0f, 1.0f};
    // Share of the material colour shown on faces turned away from the light, 0..1.
    float ambient = 0.45f;
};

}  // namespace tessfall
