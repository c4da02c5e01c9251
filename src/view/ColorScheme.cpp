#include "view/ColorScheme.h"

#include "core/FloatText.h"
#include "core/HSBColor.h"
#include "logic/FallGameLogic.h"
#include "platform/ColorText.h"
#include "platform/DebugLog.h"

#include <string>

namespace tessfall {
namespace {

// Chosen by search for the largest least distance between two of them in OKLab (0.104) after
// each of the Machado (2009) simulations of protanopia, deuteranopia and tritanopia at full
// severity, and 0.19 for normal sight, with OKLab lightness from 0.52 to 0.88 and chroma of
// at least 0.09, apart from the well, the ghost and the white of destroyed blocks.
constexpr Rgba kContrastShapes[ColorScheme::kContrastShapeCount] = {
    {1.00f, 0.81f, 0.00f, 1.0f},  // golden yellow
    {0.29f, 0.31f, 0.98f, 1.0f},  // royal blue
    {1.00f, 0.09f, 0.59f, 1.0f},  // magenta
    {0.18f, 0.99f, 0.60f, 1.0f},  // mint
    {0.64f, 0.12f, 0.71f, 1.0f},  // purple
    {0.95f, 0.57f, 0.56f, 1.0f},  // salmon
    {0.00f, 0.71f, 0.12f, 1.0f},  // green
    {0.76f, 0.47f, 0.99f, 1.0f},  // lavender
    {0.36f, 0.78f, 0.90f, 1.0f},  // sky blue
    {0.50f, 0.43f, 0.13f, 1.0f},  // olive
};

}  // namespace

ColorScheme::Scheme NextScheme(ColorScheme::Scheme scheme) {
    const auto& entries = kSchemeNames.Entries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].value == scheme) {
            return entries[(i + 1) % entries.size()].value;
        }
    }
    return entries.front().value;
}

ColorScheme::ColorScheme(Scheme scheme, DebugLog* log) : scheme(scheme), log(log) {
    switch (scheme) {
        case Scheme::LIGHT:
            backgroundGridColor = {1.0f, 1.0f, 1.0f, 1.0f};
            ghostGrayColor = {0.8f, 0.8f, 0.8f, 1.0f};
            break;
        case Scheme::DARK:
            backgroundGridColor = {0.1f, 0.1f, 0.1f, 1.0f};
            ghostGrayColor = {0.3f, 0.3f, 0.3f, 1.0f};
            break;
        case Scheme::CONTRAST:
            // A near-black well with a ghost well above it and below every shape's lightness.
            backgroundGridColor = {0.06f, 0.06f, 0.07f, 1.0f};
            ghostGrayColor = {0.30f, 0.30f, 0.32f, 1.0f};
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
        shapeColors[static_cast<std::size_t>(i)] =
            scheme == Scheme::CONTRAST && i < kContrastShapeCount
                ? kContrastShapes[i]
                : HSBColor::ToColor(HSBColor(hue, 1.0f, 1.0f));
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
