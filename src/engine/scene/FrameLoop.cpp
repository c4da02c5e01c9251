/*
 * Carries one frame from clock and input through the scene's phases to a sorted list of draws.
 * Time, screen and camera viewport are refreshed before the graph runs, because scene code reads
 * them through the Engine interface. The draw walk comes after the updates, so it sees the
 * transforms and camera they left. The list and view stay in place after rendering, which lets
 * DrawAgain render them without another update.
 */
#include "engine/scene/FrameLoop.h"

#include <algorithm>
#include <cmath>

namespace tessfall::engine {

FrameLoop::FrameLoop(Backend& backend) : backend_(backend), graph_(*this) {
    // Reading the clock here makes the first frame's delta count from construction, not from the
    // clock's arbitrary origin.
    lastClock_ = backend_.NowSeconds();
    screen_ = backend_.GetScreenMetrics();
    camera_.SetViewport(screen_.width, screen_.height);
}

FrameLoop::~FrameLoop() = default;

void FrameLoop::Run() {
    backend_.Run([this] { RunFrame(); });
}

void FrameLoop::RunFrame() {
    ++frameCount_;
    input_.BeginFrame();
    backend_.PumpEvents(input_);

    const double now = backend_.NowSeconds();
    const double elapsed = now - lastClock_;
    // Moves on by the full elapsed time even when the delta is capped: a 2 s stall gives one delta
    // of 1/3 and the rest is dropped, not carried over.
    lastClock_ = now;
    // NaN, a clock standing still or running backwards: no time passed.
    deltaTime_ =
        elapsed > 0.0 ? static_cast<float>(std::min(elapsed, double{kMaxDeltaTime})) : 0.0f;

    screen_ = backend_.GetScreenMetrics();
    camera_.SetViewport(screen_.width, screen_.height);
    inForeground_ = backend_.IsInForeground();

    graph_.StartPending();
    const Vec3 pointerWorld = camera_.ScreenToWorld(Vec3(input_.PointerPosition(), 0.0f));
    graph_.DispatchPointer(pointerWorld, input_.IsPointerPressed(), input_.IsPointerReleased(),
                           input_.IsPointerHeld());
    graph_.UpdateAll();

    SubmitDraws();
    // Needs the sorted list and the finished view, and must precede Render, which receives the
    // unchanged flags set here.
    record_.Mark(drawList_, view_);
    drawn_ = backend_.GetRenderDevice().Render(drawList_, view_);
}

void FrameLoop::DrawAgain() {
    RenderDevice& device = backend_.GetRenderDevice();
    device.ForgetPicture();
    // Render stands first so that short-circuiting cannot skip it; drawn_ stays true if the frame
    // had already drawn.
    drawn_ = device.Render(drawList_, view_) || drawn_;
}

void FrameLoop::SubmitDraws() {
    drawList_.Clear();
    const Mat4 identity;
    for (int i = 0; i < graph_.RootCount(); ++i) {
        SubmitNode(graph_.RootNode(i), identity);
    }
    drawList_.Sort();

    const float halfHeight = camera_.OrthographicSize();
    view_.width = camera_.ViewportWidth();
    view_.height = camera_.ViewportHeight();
    view_.viewProjection = Mat4::Orthographic(camera_.Position(), halfHeight * camera_.Aspect(),
                                              halfHeight, camera_.NearClip(), camera_.FarClip());
    view_.cameraPosition = camera_.Position();
    view_.clearColor = camera_.ClearColor();
    view_.lighting = lighting_;
}

void FrameLoop::SubmitNode(const SceneNode& node, const Mat4& parentWorld) {
    // An inactive node hides its whole subtree, while a layer the camera skips hides just the node
    // itself.
    if (!node.IsActiveSelf()) {
        return;
    }
    const Mat4 world = parentWorld * node.LocalMatrix();
    if (camera_.DrawsLayer(node.Layer())) {
        // Grows away from the camera: with the camera at z = -10, an origin at z = 2 has depth 12.
        const float depth = world.Translation().z - camera_.Position().z;
        const Renderer* renderer = node.GetRenderer();
        if (renderer != nullptr && renderer->IsEnabled() && renderer->GetMesh() != nullptr) {
            const Material& material = renderer->GetMaterial();
            DrawItem item;
            item.world = world;
            item.kind = DrawKind::Mesh;
            item.mesh = renderer->GetMesh();
            item.material = &material;
            item.layer = node.Layer();
            item.queue = material.ResolvedRenderQueue();
            item.transparent = material.IsTransparent();
            item.depth = depth;
            item.meshId = item.mesh->id;
            item.meshVersion = item.mesh->version;
            item.stateId = material.StateId();
            if (const Texture* texture = material.MainTexture()) {
                item.textureId = texture->id;
                item.textureVersion = texture->version;
            }
            drawList_.Add(item);
        }
        const TextLabel* label = node.GetTextLabel();
        if (label != nullptr && label->IsEnabled() && !label->Text().empty()) {
            DrawItem item;
            item.world = world;
            item.kind = DrawKind::Text;
            item.text = label;
            item.layer = node.Layer();
            item.queue = Material::kTransparentQueue;
            item.transparent = true;
            item.depth = depth;
            item.stateId = label->StateId();
            // Added after the node's own mesh, so at equal transparent queue and depth the label
            // is drawn over it.
            drawList_.Add(item);
        }
    }
    for (int i = 0; i < node.ChildCount(); ++i) {
        SubmitNode(node.ChildNode(i), world);
    }
}

}  // namespace tessfall::engine
