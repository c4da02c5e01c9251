#pragma once

// A headless engine for tests: the headless backend with a frame loop on it. Build a tiny tree,
// script input on `backend`, run frames, inspect the scene objects.

#include "core/Vec2.h"
#include "core/Vec3.h"
#include "engine/headless/HeadlessBackend.h"
#include "engine/scene/FrameLoop.h"
#include "platform/Scene.h"
#include "platform/SceneObject.h"

#include <gtest/gtest.h>

#include <string_view>

namespace tessfall::testsupport {

class EngineFixture : public ::testing::Test {
  protected:
    engine::HeadlessBackend backend;
    engine::FrameLoop loop{backend};

    Scene& scene() { return loop.GetScene(); }
    void Frames(int n);
    // The screen pixel under a world point, through the main camera.
    Vec2 ScreenOf(Vec3 world) const;
    // The first object named `name` in the scene, depth first from the roots; a test failure
    // (and the first root) when there is none.
    SceneObject& Find(std::string_view name);
};

// The first object named `name`, depth first from the roots in their order; null when none is.
SceneObject* FindObject(const Scene& scene, std::string_view name);

}  // namespace tessfall::testsupport
