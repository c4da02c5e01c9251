/*
 * Works out text heights, the usable area and the dp scale from screen metrics, and makes and
 * positions the flat shapes and labels of an advertisement. The work has two stages: AddFlatShape
 * and AddLabel create an object under its parent with its colour, but without mesh or text.
 * PlaceShape, PlaceAppIcon and PlaceLabel then fill it in and can be repeated at each new layout.
 * The placing functions use the renderer or text label without checking for it, so an object must
 * come from the matching Add function.
 */
#include "engine/ads/AdLayout.h"

#include "engine/ads/AdMeshes.h"
#include "platform/SceneObject.h"

#include <algorithm>
#include <numbers>
#include <utility>

namespace tessfall::engine {

float FitTextHeight(std::string_view text, float height, float maxWidth) {
    // Without this an empty text would divide by zero below.
    if (text.empty()) {
        return height;
    }
    // For example, 20 characters in 120 pixels allow 120 / (20 × 0.6) = 10, so a wanted height of
    // 14 becomes 10. The count is in bytes, so a multi-byte character counts more than once and
    // makes the text smaller.
    const float widest = maxWidth / (static_cast<float>(text.size()) * kTextWidthPerHeight);
    return std::max(0.0f, std::min(height, widest));
}

ScreenRect UsableArea(const ScreenMetrics& screen) {
    if (screen.safeArea.width > 0.0f && screen.safeArea.height > 0.0f) {
        return screen.safeArea;
    }
    return {0.0f, 0.0f, static_cast<float>(screen.width), static_cast<float>(screen.height)};
}

float PixelsPerDp(const ScreenMetrics& screen) {
    return screen.displayScale > 0.0f ? screen.displayScale : 1.0f;
}

SceneObject& AddFlatShape(Scene& scene, SceneObject& parent, std::string_view name, Rgba color) {
    SceneObject& object = scene.CreateObject(name);
    object.SetParent(&parent);
    Material& material = object.AddRenderer().GetMaterial();
    material.SetShader(ShaderKind::Unlit);
    material.SetColor(color);
    return object;
}

SceneObject& AddLabel(Scene& scene, SceneObject& parent, std::string_view name, Rgba color,
                      TextAlign align) {
    SceneObject& object = scene.CreateObject(name);
    object.SetParent(&parent);
    TextLabel& label = object.AddTextLabel();
    label.SetColor(color);
    label.SetAlign(align);
    return object;
}

void PlaceShape(SceneObject& shape, std::shared_ptr<const Mesh> mesh, float x, float y, float z) {
    shape.GetRenderer()->SetMesh(std::move(mesh));
    shape.SetLocalPosition({x, y, z});
}

void PlaceAppIcon(SceneObject& icon, SceneObject& motif, const AdCreative& creative, float size,
                  float x, float y, float z, float motifZ) {
    icon.GetRenderer()->GetMaterial().SetColor(creative.brand);
    PlaceShape(icon, MakeRoundedRectMesh(size, size, size * 0.22f), x, y, z);
    // Triangles and hexagons with a corner up; squares as diamonds.
    const float firstCorner = creative.motifCorners == 4 ? 0.0f : std::numbers::pi_v<float> / 2;
    // The motif's position is relative to the icon, its parent, so (0, 0) centres it; a negative
    // motifZ brings it nearer.
    PlaceShape(motif, MakePolygonMesh(creative.motifCorners, size * 0.3f, firstCorner), 0.0f, 0.0f,
               motifZ);
}

void PlaceLabel(SceneObject& label, std::string_view text, float x, float y, float z,
                float height) {
    label.GetTextLabel()->SetText(text);
    label.GetTextLabel()->SetHeight(height);
    label.SetLocalPosition({x, y, z});
}

}  // namespace tessfall::engine
