#pragma once

#include "engine/scene/Backend.h"
#include "engine/scene/DrawList.h"
#include "engine/scene/InputState.h"
#include "engine/scene/SceneGraph.h"
#include "platform/Engine.h"

#include <cstdint>

namespace tessfall::engine {

// The engine: owns the scene graph, the input state and the main camera, and runs frames on a
// backend. One frame (RunFrame): input edges cleared, backend events pumped, frame time (capped
// at kMaxDeltaTime; a clock that stands still or runs backwards gives 0) and screen metrics
// taken, camera viewport set; then the scene's start, pointer and update phases (Engine.h);
// then the draw submission (active renderers with a mesh on a layer the camera draws, and
// non-empty text labels) into a sorted DrawList; then the backend's RenderDevice draws it.
// A modal root (SceneGraph::SetModalRoot) narrows the start, pointer and update phases to its
// subtree; everything is still drawn.
//
// Frame thread only: the loop, its scene graph, its objects and components are made, run and
// destroyed on the one thread that calls RunFrame.
class FrameLoop final : public Engine {
  public:
    static constexpr float kMaxDeltaTime = 1.0f / 3.0f;

    explicit FrameLoop(Backend& backend);
    ~FrameLoop() override;
    FrameLoop(const FrameLoop&) = delete;
    FrameLoop& operator=(const FrameLoop&) = delete;

    // One frame, as above.
    void RunFrame();
    // Runs frames through Backend::Run until quit (does not return on the web).
    void Run();

    SceneGraph& Graph() { return graph_; }
    const InputState& GetInputState() const { return input_; }
    // The submission of the latest frame.
    const DrawList& LastDrawList() const { return drawList_; }
    const FrameView& LastFrameView() const { return view_; }
    Backend& GetBackend() { return backend_; }

    // Engine
    Scene& GetScene() override { return graph_; }
    const Input& GetInput() const override { return input_; }
    float DeltaTime() const override { return deltaTime_; }
    std::int64_t FrameCount() const override { return frameCount_; }
    const ScreenMetrics& GetScreen() const override { return screen_; }
    Camera& GetMainCamera() override { return camera_; }
    const Camera& GetMainCamera() const override { return camera_; }
    Lighting& GetLighting() override { return lighting_; }
    PreferenceStore& GetPreferences() override { return backend_.GetPreferences(); }
    Audio& GetAudio() override { return backend_.GetAudio(); }
    bool IsInForeground() const override { return inForeground_; }
    DebugLog& GetLog() override { return backend_.GetLog(); }
    void Quit() override { backend_.RequestQuit(); }

  private:
    void SubmitDraws();
    void SubmitNode(const SceneNode& node, const Mat4& parentWorld);

    Backend& backend_;
    InputState input_;
    Camera camera_;
    Lighting lighting_;
    ScreenMetrics screen_;
    SceneGraph graph_;
    DrawList drawList_;
    FrameView view_;
    double lastClock_ = 0.0;
    float deltaTime_ = 0.0f;
    bool inForeground_ = true;
    std::int64_t frameCount_ = -1;  // becomes 0 as the first frame begins
};

}  // namespace tessfall::engine
