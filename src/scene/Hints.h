#pragma once

#include "core/Rgba.h"
#include "platform/Component.h"
#include "scene/Box.h"
#include "view/ColorScheme.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tessfall {
class FallGameBehaviour;
struct Mesh;
class Renderer;
class Scene;
class SceneObject;
class TextLabel;
}  // namespace tessfall

namespace tessfall::scene {

class LayoutBehaviour;

// The kind of input the player used last: a press of the pointer (a finger or the mouse) or of
// a key. It decides which controls the hints name.
enum class InputKind { Touch, Keys };

namespace hints {

inline constexpr std::string_view kTouchText =
    "tap left / right to turn \u00B7 drag to move \u00B7 swipe down to drop \u00B7 \u23F8 to pause";
inline constexpr std::string_view kKeysText =
    "Q / E turn \u00B7 A / D move \u00B7 S faster \u00B7 Space drop \u00B7 Esc pause";
// Where a text may break into lines; a line break drops it.
inline constexpr std::string_view kSeparator = " \u00B7 ";
// Labels for the lines: enough for either text broken between words on the narrowest well.
inline constexpr int kMaxLines = 10;

// Sizes in world units, or in line heights where said.
inline constexpr float kTextHeight = 0.42f;  // at most: the menus' line of text
// At least, in density-independent units (a phone's world unit is about 39 dp, so this is
// 0.38 world units there).
inline constexpr float kMinTextDp = 15.0f;
inline constexpr float kLinePitch = 1.4f;  // line heights from one line to the next
inline constexpr float kPaddingX = 0.6f;   // line heights from the text to the plate's side
inline constexpr float kPaddingY = 0.6f;   // line heights above and below the text
inline constexpr float kRadius = 0.7f;     // line heights: the plate's corners
inline constexpr float kInset = 0.2f;      // kept free between the plate and the grid's edges
// The plate's centre stands this far up the grid from its floor: above where the first
// shapes land, below where they come in.
inline constexpr float kHeightShare = 0.58f;

// How long they stay: the game's own time (frames that advance it, never a paused one's).
inline constexpr float kShowTime = 10.0f;  // seconds of play
inline constexpr int kShowLandings = 2;    // they fade once this many shapes have landed
inline constexpr float kFadeInTime = 0.3f;
inline constexpr float kFadeOutTime = 0.6f;

// Set to 1 in the preference store once a game with the hints has ended. Not a "best" key:
// of two values a store meets for it, the higher is no better.
inline constexpr const char* kKeySeen = "hintsSeen";

}  // namespace hints

// A width never less than the one the glyph atlas gives `text` (UTF-8) at line height
// `height`: DejaVu Sans's advances, rounded up by kind of character. The scene lays text out
// with it, since it does not see the renderer's atlas.
float EstimateTextWidth(std::string_view text, float height);

// The hints of one kind laid out over a well's grid (world units): as large as kTextHeight
// where the grid's width allows (the height that fits the widest part of either text, so a
// switch of kind keeps the size), the text broken at its separators into lines that fit, as
// many parts on a line as fit in their order; on a well too narrow for whole parts at
// `minTextHeight` (kMinTextDp in world units), at that height with the parts too wide broken
// between words, each on lines of its own. The plate around them is centred across the grid,
// kHeightShare up it, inside it by kInset.
struct HintsLayout {
    float textHeight = hints::kTextHeight;
    std::vector<std::string> lines;
    Box plate;
    // The centre of line i, world units.
    Vec2 LineCenter(int i) const;
};
HintsLayout LayOutHints(std::string_view text, const Box& grid, float minTextHeight);

// The first game's hints: the controls of the kind of input used last, on a soft plate over
// the well's grid, behind the shapes and in front of the grid's cells, so play goes on under
// them. They come on the first game after install — no best score and no kKeySeen stored — and
// fade after the second landing or kShowTime of play. While a menu is up or the app is left
// they are hidden and their clocks stand. Once a game has ended (game over) the store says they
// were seen and they never come again, not even in that game's continue.
//
// Both kinds' lines and plates are laid out when the layout places the well (LayoutBehaviour),
// never in an ordinary frame, so the frame allocates nothing for them.
//
// Put it after the game's driver in the update order: it reads the step the driver took.
class HintsBehaviour : public Component {
  public:
    // The objects BuildHints made: the panel (the plate's renderer and the lines' labels under
    // it) is what shows and hides.
    struct Parts {
        SceneObject* panel = nullptr;
        Renderer* plate = nullptr;
        std::array<SceneObject*, hints::kMaxLines> lineObjects{};
        std::array<TextLabel*, hints::kMaxLines> lines{};
    };

    HintsBehaviour(const LayoutBehaviour& layout, const FallGameBehaviour& game,
                   InputKind firstKind, const Parts& parts, Rgba textColor, Rgba plateColor);

    void Start() override;
    void Update() override;

    // The hints are on screen now (fading in, up or fading out).
    bool IsShown() const;
    // The kind whose controls they name.
    InputKind Kind() const { return kind_; }
    // 0..1: how opaque they are drawn while shown.
    float Opacity() const { return opacity_; }
    // What they show now, one line each.
    const std::vector<std::string>& Lines() const;
    // Another colour scheme's text and plate, at the opacity they are drawn with now.
    void SetColors(Rgba textColor, Rgba plateColor);

  private:
    enum class Phase { Off, Showing, Gone };

    void LayOut(const Box& grid, float minTextHeight);
    void ShowKind();
    void SetOpacity(float opacity);
    // Game over: stored as seen; nothing is shown or counted from then on.
    void End();

    const LayoutBehaviour& layout_;
    const FallGameBehaviour& game_;
    Parts parts_;
    Rgba textColor_;
    Rgba plateColor_;
    InputKind kind_;
    Phase phase_ = Phase::Off;
    HintsLayout touch_;
    HintsLayout keys_;
    std::shared_ptr<const Mesh> touchPlate_;
    std::shared_ptr<const Mesh> keysPlate_;
    Box grid_;  // the grid they were laid out over; empty before the first
    float minTextHeight_ = 0.0f;
    std::uint64_t seenSteps_ = 0;
    std::int32_t lastScore_ = 0;
    int landings_ = 0;
    float playTime_ = 0.0f;    // seconds of play since they came
    float fadeStart_ = -1.0f;  // playTime_ when they began to fade; < 0 before
    float opacity_ = 0.0f;
};

// The hints' objects under `root` (a root after the game's driver, at the world's origin), in
// the colours of the scheme's menus, and their behaviour on `root`.
// The hints' text and plate colours in a scheme: the menus' title on their card, a little of the
// grid showing through.
void HintsColors(ColorScheme::Scheme scheme, Rgba& text, Rgba& plate);

HintsBehaviour& BuildHints(Scene& scene, SceneObject& root, ColorScheme::Scheme scheme,
                           const LayoutBehaviour& layout, const FallGameBehaviour& game,
                           InputKind firstKind);

}  // namespace tessfall::scene
