#include "view/ColorScheme.h"

#include "core/FloatText.h"
#include "core/HSBColor.h"
#include "logic/FallGameLogic.h"
#include "platform/ColorText.h"
#include "platform/DebugLog.h"

#include <string>

namespace tessfall {

ColorScheme::ColorScheme(Scheme scheme, DebugLog* log) : log(log) {
    switch (scheme) {
        case Scheme::LIGHT:
            backgroundGridColor = {1.0f, 1.0f, 1.0f, 1.0f};
            ghostGrayColor = {0.8f, 0.8f, 0.8f, 1.0f};
            break;
        case Scheme::DARK:
            backgroundGridColor = {0.1f, 0.1f, 0.1f, 1.0f};
            ghostGrayColor = {0.3f, 0.3f, 0.3f, 1.0f};
            break;
        default:
            return;
    }
    ghostTileColorIntensity = 0.0f;
    deletedShapeColor = {1.0f, 1.0f, 1.0f, 1.0f};
}

void ColorScheme::InitShapes(int count) {
    shapeCount = count;
    shapeColors.assign(static_cast<std::size_t>(count > 0 ? count : 0), Rgba{});
    for (int i = 0; i < count; ++i) {
        const float hue = static_cast<float>(i) / static_cast<float>(count);
        shapeColors[static_cast<std::size_t>(i)] = HSBColor::ToColor(HSBColor(hue, 1.0f, 1.0f));
        if (log != nullptr) {
            std::string line = std::to_string(i);
            line += "  ";
            AppendColorText(line, shapeColors[static_cast<std::size_t>(i)]);
            line += "   ";
            AppendShortestFloat(line, hue);
            line += "  ";
            AppendShortestFloat(line, hue);
            log->Write(line);
        }
    }
}

Rgba ColorScheme::ShapeColor(int shapeId) const {
    if (shapeId == FallGameLogic::DELETED_BLOCK_CODE) {
        return deletedShapeColor;
    }
    return shapeColors.at(static_cast<std::size_t>(shapeId));
}

Rgba ColorScheme::GhostShapeColor(int shapeId) const {
    const Rgba shape = shapeColors.at(static_cast<std::size_t>(shapeId));
    const float k = ghostTileColorIntensity;
    const Rgba& gray = ghostGrayColor;
    return {gray.r * (1.0f - k) + shape.r * k, gray.g * (1.0f - k) + shape.g * k,
            gray.b * (1.0f - k) + shape.b * k, gray.a * (1.0f - k) + shape.a * k};
}

}  // namespace tessfall
