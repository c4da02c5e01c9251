#pragma once

#include "core/NameTable.h"
#include "core/Rgba.h"

#include <vector>

namespace tessfall {

class DebugLog;

// The colours of the play field in one of three schemes: one per catalogue shape, the landing
// ghost's, the background grid's, and the white of blocks a row elimination destroys. In the
// light and dark schemes the shapes' hues are spaced evenly around the wheel from red, fully
// saturated and bright; the contrast scheme, for colour-blind players, takes them from a fixed
// palette whose colours differ in lightness as well as hue, so that every two stay apart under
// protanopia, deuteranopia and tritanopia, on a near-black well. Made by the view driver and
// shared, unchanged, with the preview queue; a change of scheme makes a new one.
class ColorScheme {
  public:
    enum class Scheme { LIGHT = 0, DARK = 1, CONTRAST = 2 };

    // The contrast scheme's shape colours, by shape id (both tilings have ten shapes).
    static constexpr int kContrastShapeCount = 10;

    // Any other scheme value leaves every colour at (0, 0, 0, 0). The log, when given, receives
    // one line per shape colour that InitShapes makes.
    explicit ColorScheme(Scheme scheme, DebugLog* log = nullptr);

    // One colour per shape id 0 .. shapeCount − 1 (hue id / shapeCount; in the contrast scheme
    // the palette's, then the hue for ids past it); none for a count ≤ 0.
    void InitShapes(int shapeCount);
    // The shape's colour, or the deleted-block colour for the rules' DELETED_BLOCK_CODE
    // (10000). Another id outside the catalogue throws std::out_of_range.
    Rgba ShapeColor(int shapeId) const;
    // The ghost grey mixed with the shape's colour by GhostTileColorIntensity, all four
    // channels. Throws std::out_of_range outside the catalogue (10000 included).
    Rgba GhostShapeColor(int shapeId) const;

    Rgba BackgroundGridColor() const { return backgroundGridColor; }
    void SetBackgroundGridColor(Rgba color) { backgroundGridColor = color; }
    Rgba GhostGrayColor() const { return ghostGrayColor; }
    void SetGhostGrayColor(Rgba color) { ghostGrayColor = color; }
    // Share of the shape's own colour in its ghost, 0..1.
    float GhostTileColorIntensity() const { return ghostTileColorIntensity; }
    void SetGhostTileColorIntensity(float intensity) { ghostTileColorIntensity = intensity; }

  private:
    Rgba deletedShapeColor{0.0f, 0.0f, 0.0f, 0.0f};
    std::vector<Rgba> shapeColors;  // indexed by shape id; empty until InitShapes
    int shapeCount = 0;
    float ghostTileColorIntensity = 0.0f;
    Rgba ghostGrayColor{0.0f, 0.0f, 0.0f, 0.0f};
    Rgba backgroundGridColor{0.0f, 0.0f, 0.0f, 0.0f};
    Scheme scheme;
    DebugLog* log = nullptr;
};

// The schemes by name, for the desktop's --scheme and the page's ?scheme=.
inline constexpr auto kSchemeNames = MakeNameTable<ColorScheme::Scheme>({
    {ColorScheme::Scheme::LIGHT, "light"},
    {ColorScheme::Scheme::DARK, "dark"},
    {ColorScheme::Scheme::CONTRAST, "contrast"},
});

// The scheme after `scheme` in the table's order, the last followed by the first: what the pause
// menu's colour button switches to.
ColorScheme::Scheme NextScheme(ColorScheme::Scheme scheme);

}  // namespace tessfall
