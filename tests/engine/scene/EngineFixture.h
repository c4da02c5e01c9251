#pragma once

#include "engine/headless/HeadlessBackend.h"
#include "engine/scene/FrameLoop.h"
#include "platform/Component.h"
#include "platform/SceneObject.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tessfall::engine::testing {

// The headless backend with a frame loop on it: build a tiny tree, script input, run frames.
class EngineFixture : public ::testing::Test {
  protected:
    HeadlessBackend backend;
    FrameLoop loop{backend};

    Scene& scene() { return loop.GetScene(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            loop.RunFrame();
        }
    }
    // The screen pixel under a world point, through the main camera.
    Vec2 ScreenOf(Vec3 world) { return loop.GetMainCamera().WorldToScreen(world).XY(); }
};

// Writes "<name>.<event>" into a shared journal for every engine call it receives.
class Recorder : public Component {
  public:
    Recorder(std::vector<std::string>& journal, std::string name)
        : journal_(&journal), name_(std::move(name)) {}

    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void OnPointerPressed() override { Note("Pressed"); }
    void OnPointerReleased() override { Note("Released"); }
    void OnPointerReleasedOver() override { Note("ReleasedOver"); }
    void OnPointerEntered() override { Note("Entered"); }
    void OnPointerLeft() override { Note("Left"); }

    std::unique_ptr<Component> CloneForCopy() const override {
        auto copy = std::make_unique<Recorder>(*this);
        copy->name_ += "'";
        return copy;
    }

  private:
    void Note(const char* event) { journal_->push_back(name_ + "." + event); }
    std::vector<std::string>* journal_;
    std::string name_;
};

}  // namespace tessfall::engine::testing
