#include "scene/Hints.h"

#include "logic/FallGameLogic.h"
#include "platform/Engine.h"
#include "platform/Scene.h"
#include "platform/SceneObject.h"
#include "scene/LayoutBehaviour.h"
#include "scene/Look.h"
#include "scene/MenuLayout.h"
#include "scene/PlateMeshes.h"
#include "view/FallGameBehaviour.h"
#include "view/StandardShaderUtils.h"

#include <algorithm>
#include <string>

namespace tessfall::scene {
namespace {

using namespace hints;

// Advances in line heights, each at least DejaVu Sans's for every character of its kind.
constexpr float kNarrowAdvance = 0.36f;  // i j l I J f t r, blanks, most punctuation, "·"
constexpr float kLowerAdvance = 0.55f;   // the other lower-case letters, digits
constexpr float kUpperAdvance = 0.68f;   // the other capitals
constexpr float kWideAdvance = 0.86f;    // m w M W % + # = < >, and any other character
constexpr std::string_view kNarrow = "ijlIJftr .,:;!'/-()";
constexpr std::string_view kWide = "mwMW%+#=<>";

float AdvanceOf(unsigned char c) {
    if (kNarrow.find(static_cast<char>(c)) != std::string_view::npos) {
        return kNarrowAdvance;
    }
    if (kWide.find(static_cast<char>(c)) != std::string_view::npos || c >= 0x80) {
        return kWideAdvance;
    }
    return c >= 'A' && c <= 'Z' ? kUpperAdvance : kLowerAdvance;
}

// Depths: in front of the grid's cells (z = 0), behind the ghost (z = −0.01) and every tile,
// which stand nearer still.
constexpr float kPanelZ = -0.004f;
constexpr float kLineZ = -0.003f;  // the lines in front of the plate
// The plate lets a little of the grid through, so the well still reads as one.
constexpr float kPlateOpacity = 0.9f;

// Calls `each` with every piece of `text` between the `separator`s, in order.
template <class Each>
void ForEachPiece(std::string_view text, std::string_view separator, Each each) {
    std::size_t from = 0;
    while (from <= text.size()) {
        const std::size_t at = std::min(text.find(separator, from), text.size());
        each(text.substr(from, at - from));
        from = at + separator.size();
    }
}

// The widest part, or word, of either text at line height 1: the size both kinds share.
float Widest(std::string_view separator) {
    float widest = 0.0f;
    for (const std::string_view text : {kTouchText, kKeysText}) {
        ForEachPiece(text, separator, [&widest](std::string_view piece) {
            widest = std::max(widest, EstimateTextWidth(piece, 1.0f));
        });
    }
    return widest;
}

// Lines as wide as `room` at most at line height `height`, filled greedily with `text`'s
// pieces between `separator`s, which a break drops.
class LineFiller {
  public:
    LineFiller(std::vector<std::string>& lines, float room, float height)
        : lines_(lines), room_(room), height_(height) {}

    bool Fits(std::string_view text) const { return EstimateTextWidth(text, height_) <= room_; }

    void Add(std::string_view piece, std::string_view separator) {
        if (!line_.empty()) {
            std::string longer = line_ + std::string(separator) + std::string(piece);
            if (Fits(longer)) {
                line_ = std::move(longer);
                return;
            }
            Break();
        }
        line_ = std::string(piece);
    }
    void Break() {
        if (!line_.empty()) {
            lines_.push_back(std::move(line_));
            line_.clear();
        }
    }

  private:
    std::vector<std::string>& lines_;
    float room_;
    float height_;
    std::string line_;
};

// `part` broken between words into as few lines as fit `room` at line height `height`, and
// those as even as they can be: the narrowest room that still takes no more lines.
std::vector<std::string> BreakBetweenWords(std::string_view part, float room, float height) {
    const auto fill = [part, height](float width) {
        std::vector<std::string> lines;
        LineFiller filler(lines, width, height);
        ForEachPiece(part, " ", [&filler](std::string_view word) { filler.Add(word, " "); });
        filler.Break();
        return lines;
    };
    std::vector<std::string> best = fill(room);
    float wide = room;
    float narrow = EstimateTextWidth(part, height) / static_cast<float>(best.size());
    for (int i = 0; i < 24 && wide - narrow > 1e-4f; ++i) {
        const float middle = (wide + narrow) * 0.5f;
        std::vector<std::string> lines = fill(middle);
        if (lines.size() <= best.size()) {
            best = std::move(lines);
            wide = middle;
        } else {
            narrow = middle;
        }
    }
    return best;
}

// A plate's box in the panel's own units: centred on its origin.
std::shared_ptr<const Mesh> PlateMesh(const HintsLayout& layout) {
    return MakeRoundedPlateMesh(layout.plate.Width(), layout.plate.Height(),
                                layout.textHeight * kRadius);
}

}  // namespace

float EstimateTextWidth(std::string_view text, float height) {
    float width = 0.0f;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if ((c & 0xC0) == 0x80) {
            continue;  // a continuation byte: its character was counted at its lead
        }
        const bool middleDot =
            c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xB7;
        width += middleDot ? kNarrowAdvance : AdvanceOf(c);
    }
    return width * height;
}

Vec2 HintsLayout::LineCenter(int i) const {
    const float pitch = textHeight * kLinePitch;
    const float block = pitch * static_cast<float>(static_cast<int>(lines.size()) - 1);
    return {plate.Center().x, plate.Center().y + block * 0.5f - pitch * static_cast<float>(i)};
}

HintsLayout LayOutHints(std::string_view text, const Box& grid, float minTextHeight) {
    HintsLayout out;
    const float room = std::max(0.0f, grid.Width() - 2.0f * kInset);
    const float padding = 2.0f * kPaddingX;  // line heights
    // As large as lets every part stand whole on a line, up to the menus' line; a well too
    // narrow for that at a legible size gets that size, and the parts too wide for it are
    // broken between words.
    float h = std::min(kTextHeight, room / (Widest(kSeparator) + padding));
    if (h < minTextHeight) {
        h = std::min(minTextHeight, room / (Widest(" ") + padding));
    }
    out.textHeight = h;

    const float lineRoom = room - padding * h;
    LineFiller lines(out.lines, lineRoom, h);
    ForEachPiece(text, kSeparator, [&](std::string_view part) {
        if (lines.Fits(part)) {
            lines.Add(part, kSeparator);
            return;
        }
        // A broken part keeps its lines to itself, so no part seems to run into another.
        lines.Break();
        for (std::string& line : BreakBetweenWords(part, lineRoom, h)) {
            out.lines.push_back(std::move(line));
        }
    });
    lines.Break();

    float widest = 0.0f;
    for (const std::string& line : out.lines) {
        widest = std::max(widest, EstimateTextWidth(line, h));
    }
    const float width = widest + padding * h;
    const float height =
        h * (kLinePitch * static_cast<float>(out.lines.size() - 1) + 1.0f + 2.0f * kPaddingY);
    const float lowest = grid.bottom + kInset + height * 0.5f;
    const float highest = grid.top - kInset - height * 0.5f;
    const float y = std::max(lowest, std::min(highest, grid.bottom + grid.Height() * kHeightShare));
    out.plate = Box::Around({grid.Center().x, y}, width, height);
    return out;
}

HintsBehaviour::HintsBehaviour(const LayoutBehaviour& layout, const FallGameBehaviour& game,
                               InputKind firstKind, const Parts& parts, Rgba textColor,
                               Rgba plateColor)
    : layout_(layout),
      game_(game),
      parts_(parts),
      textColor_(textColor),
      plateColor_(plateColor),
      kind_(firstKind) {
    // Drawn from nothing: clear until the first frame of play.
    Rgba clearPlate = plateColor_;
    clearPlate.a = 0.0f;
    parts_.plate->GetMaterial().SetColor(clearPlate);
    Rgba clearText = textColor_;
    clearText.a = 0.0f;
    for (TextLabel* line : parts_.lines) {
        line->SetColor(clearText);
    }
}

void HintsBehaviour::Start() {
    const PreferenceStore& prefs = GetEngine().GetPreferences();
    const bool firstGame =
        prefs.GetInt(kKeySeen, 0) == 0 && prefs.GetInt(GameBehaviour::KeyBestScore, 0) <= 0;
    phase_ = firstGame ? Phase::Showing : Phase::Off;
    parts_.panel->SetActive(false);
    if (!firstGame) {
        SetEnabled(false);
    }
}

void HintsBehaviour::Update() {
    if (game_.IsGameOver()) {
        End();
        return;
    }
    Engine& engine = GetEngine();
    // Clocks: the frames in which the game took a step. Every landing scores at least a point
    // (and a new game starts from none), so a rise of the score is a landing.
    if (game_.GetStepCount() != seenSteps_) {
        seenSteps_ = game_.GetStepCount();
        playTime_ += engine.DeltaTime();
        const FallGameLogic* logic = game_.GetLogic();
        const std::int32_t score = logic != nullptr ? logic->score.score : 0;
        if (score > lastScore_) {
            ++landings_;
        }
        lastScore_ = score;
    }
    if (phase_ != Phase::Showing) {
        return;
    }

    const SceneLayout& l = layout_.Current();
    const Box grid = layout_.Frame().grid.Transformed(l.boardPosition, l.boardScale);
    const ScreenMetrics& screen = engine.GetScreen();
    const float minTextHeight = kMinTextDp * PixelsPerDp(screen) * WorldPerPixel(l, screen);
    if (grid.left != grid_.left || grid.right != grid_.right || grid.bottom != grid_.bottom ||
        grid.top != grid_.top || minTextHeight != minTextHeight_) {
        LayOut(grid, minTextHeight);
    }
    const Input& input = engine.GetInput();
    InputKind kind = kind_;
    if (input.IsPointerPressed()) {
        kind = InputKind::Touch;
    }
    for (int k = 0; k < static_cast<int>(Key::Count); ++k) {
        if (input.IsKeyPressed(static_cast<Key>(k))) {
            kind = InputKind::Keys;
        }
    }
    if (kind != kind_) {
        kind_ = kind;
        ShowKind();
    }

    if (fadeStart_ < 0.0f && (landings_ >= kShowLandings || playTime_ >= kShowTime)) {
        fadeStart_ = playTime_;
    }
    float opacity = std::min(1.0f, playTime_ / kFadeInTime);
    if (fadeStart_ >= 0.0f) {
        const float left = 1.0f - (playTime_ - fadeStart_) / kFadeOutTime;
        if (left <= 0.0f) {
            phase_ = Phase::Gone;
            parts_.panel->SetActive(false);
            return;
        }
        opacity = std::min(opacity, left);
    }
    SetOpacity(opacity);
    parts_.panel->SetActive(!game_.IsPaused() && engine.IsInForeground());
}

bool HintsBehaviour::IsShown() const {
    return phase_ == Phase::Showing && parts_.panel->IsActiveInHierarchy() && opacity_ > 0.0f;
}

const std::vector<std::string>& HintsBehaviour::Lines() const {
    return kind_ == InputKind::Touch ? touch_.lines : keys_.lines;
}

void HintsBehaviour::LayOut(const Box& grid, float minTextHeight) {
    grid_ = grid;
    minTextHeight_ = minTextHeight;
    touch_ = LayOutHints(kTouchText, grid, minTextHeight);
    keys_ = LayOutHints(kKeysText, grid, minTextHeight);
    touchPlate_ = PlateMesh(touch_);
    keysPlate_ = PlateMesh(keys_);
    // Each label's text as long as either kind's line first, so a switch of kind reuses it.
    for (std::size_t i = 0; i < parts_.lines.size(); ++i) {
        const auto lineOf = [i](const HintsLayout& h) {
            return i < h.lines.size() ? std::string_view(h.lines[i]) : std::string_view();
        };
        const std::string_view a = lineOf(touch_);
        const std::string_view b = lineOf(keys_);
        parts_.lines[i]->SetText(a.size() >= b.size() ? a : b);
        parts_.lines[i]->SetHeight(touch_.textHeight);
    }
    ShowKind();
}

void HintsBehaviour::ShowKind() {
    const HintsLayout& shown = kind_ == InputKind::Touch ? touch_ : keys_;
    const Vec2 center = shown.plate.Center();
    parts_.panel->SetLocalPosition({center.x, center.y, kPanelZ});
    parts_.plate->SetMesh(kind_ == InputKind::Touch ? touchPlate_ : keysPlate_);
    for (int i = 0; i < kMaxLines; ++i) {
        TextLabel& label = *parts_.lines[static_cast<std::size_t>(i)];
        const bool used = i < static_cast<int>(shown.lines.size());
        label.SetEnabled(used);
        if (used) {
            label.SetText(shown.lines[static_cast<std::size_t>(i)]);
            const Vec2 at = shown.LineCenter(i) - center;
            parts_.lineObjects[static_cast<std::size_t>(i)]->SetLocalPosition({at.x, at.y, kLineZ});
        }
    }
}

void HintsBehaviour::SetOpacity(float opacity) {
    if (opacity == opacity_) {
        return;
    }
    opacity_ = opacity;
    Rgba plate = plateColor_;
    plate.a *= opacity;
    parts_.plate->GetMaterial().SetColor(plate);
    Rgba text = textColor_;
    text.a *= opacity;
    for (TextLabel* line : parts_.lines) {
        line->SetColor(text);
    }
}

void HintsBehaviour::SetColors(Rgba textColor, Rgba plateColor) {
    textColor_ = textColor;
    plateColor_ = plateColor;
    const float opacity = opacity_;
    opacity_ = -1.0f;  // set again, though it is the same
    SetOpacity(opacity);
}

void HintsBehaviour::End() {
    PreferenceStore& prefs = GetEngine().GetPreferences();
    if (prefs.GetInt(kKeySeen, 0) != 1) {
        prefs.SetInt(kKeySeen, 1);
        prefs.Save();
    }
    phase_ = Phase::Gone;
    parts_.panel->SetActive(false);
    SetEnabled(false);
}

void HintsColors(ColorScheme::Scheme scheme, Rgba& text, Rgba& plate) {
    const MenuLook look = MenuLookFor(scheme);
    text = look.title;
    plate = look.panel;
    plate.a = kPlateOpacity;
}

HintsBehaviour& BuildHints(Scene& scene, SceneObject& root, ColorScheme::Scheme scheme,
                           const LayoutBehaviour& layout, const FallGameBehaviour& game,
                           InputKind firstKind) {
    HintsBehaviour::Parts parts;
    parts.panel = &scene.CreateObject("HintsPanel");
    parts.panel->SetParent(&root);
    parts.panel->SetActive(false);
    SceneObject& plate = scene.CreateObject("HintsPlate");
    plate.SetParent(parts.panel);
    parts.plate = &plate.AddRenderer();
    Material& material = parts.plate->GetMaterial();
    material.SetShader(ShaderKind::Unlit);
    StandardShaderUtils::ChangeRenderMode(material, StandardShaderUtils::BlendMode::Fade);
    for (int i = 0; i < kMaxLines; ++i) {
        SceneObject& line = scene.CreateObject("HintsLine" + std::to_string(i));
        line.SetParent(parts.panel);
        TextLabel& label = line.AddTextLabel();
        label.SetAlign(TextAlign::Center);
        label.SetEnabled(false);
        parts.lineObjects[static_cast<std::size_t>(i)] = &line;
        parts.lines[static_cast<std::size_t>(i)] = &label;
    }
    Rgba textColor;
    Rgba plateColor;
    HintsColors(scheme, textColor, plateColor);
    return root.AddComponent<HintsBehaviour>(layout, game, firstKind, parts, textColor, plateColor);
}

}  // namespace tessfall::scene
