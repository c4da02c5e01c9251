/*
 * Shows the queue as pooled tiles under holders that are kept between refreshes. Refresh hands the
 * old tiles back, adds missing holders, fills them and restarts the clock that Step turns into
 * positions. The tile and shape-id lists run in parallel, which lets SetColorScheme recolour
 * without a redraw.
 */
#include "view/QueueBehaviour.h"

#include "platform/Engine.h"
#include "platform/SceneObject.h"
#include "view/ColorScheme.h"
#include "view/TilePrefabFactory.h"

#include <algorithm>
#include <string>

namespace tessfall {

void QueueBehaviour::SetColorScheme(std::shared_ptr<const ColorScheme> scheme) {
    colorScheme = std::move(scheme);
    for (std::size_t i = 0; i < tileList.size() && i < tileShapes.size(); ++i) {
        if (tileList[i] != nullptr && tileList[i]->GetRenderer() != nullptr) {
            tileList[i]->GetRenderer()->GetMaterial().SetColor(
                colorScheme ? colorScheme->ShapeColor(tileShapes[i]) : Rgba{});
        }
    }
}

void QueueBehaviour::Refresh(
    const std::vector<std::shared_ptr<FallGameLogic::QueueShapeItem>>& shapes) {
    time = 0.0f;
    TilePrefabFactory::UnuseInstance(tileList);
    tileShapes.clear();
    SceneObject& self = GetSceneObject();
    // Holders beyond a shorter queue stay, merely without tiles.
    for (std::size_t i = transforms.size(); i < shapes.size(); ++i) {
        SceneObject& holder = GetEngine().GetScene().CreateObject("QueItem_" + std::to_string(i));
        holder.SetParent(&self);
        holder.SetLocalPosition(delta * static_cast<float>(i));
        holder.SetLocalScale({scale, scale, scale});
        transforms.push_back(&holder);
    }
    for (std::size_t a = 0; a < shapes.size(); ++a) {
        const FallGameLogic::QueueShapeItem& item = *shapes[a];
        const Rgba color = colorScheme ? colorScheme->ShapeColor(item.shapeId) : Rgba{};
        TilePrefabFactory::CreateTileGroup(*item.tileGroup, TilePrefabFactory::TileForm::Bevel,
                                           color, transforms[a], tileList);
        // Only the entries just added receive this id: with two four-tile shapes, the second pass
        // fills 4 to 7.
        tileShapes.resize(tileList.size(), item.shapeId);
    }
    // Places the holders at once, so the new tiles don't appear at the old glide's end.
    Step();
}

void QueueBehaviour::Step() {
    time += GetEngine().DeltaTime();
    // At 0.1 of 0.5 s this is 0.8, putting holder 2 at 2.8 × delta. A duration of 0 skips the
    // division.
    const float along =
        animationTime > 0.0f ? std::max(0.0f, animationTime - time) / animationTime : 0.0f;
    for (std::size_t i = 0; i < transforms.size(); ++i) {
        transforms[i]->SetLocalPosition(delta * (along + static_cast<float>(i)));
    }
}

}  // namespace tessfall
