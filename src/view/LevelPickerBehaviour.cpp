/*
 * Builds a column of level rows under one holder object and drives it with a single clock, time.
 * NewGame sets the clock to 0 and lays out the rows; Update turns the clock into a position by way
 * of HiddenShare, and dispatchMouse and SlideOut move the column on by rewriting it. A press
 * freezes the clock, writes the level into the bound score and marks that level's row. Row
 * backgrounds and numbers sit in two lists that grow in step, so one index serves both.
 */
#include "view/LevelPickerBehaviour.h"

#include "logic/FallGameScore.h"
#include "platform/Engine.h"
#include "platform/SceneObject.h"
#include "view/NumberBehaviour.h"

namespace tessfall {
namespace {

// A marked row: its colour this much of the way to white, and this much larger.
constexpr float kMarkLift = 0.45f;
constexpr float kMarkScale = 1.12f;

void ShowRowImage(SceneObject& row, int level, bool marked = false) {
    if (Renderer* renderer = row.GetRenderer()) {
        Rgba color = FallGameScore::GetColor(level);
        if (marked) {
            // Each component covers 45% of its distance to 1: 0.2 becomes 0.2 + 0.8 × 0.45 = 0.56,
            // while 1 stays 1, so no component overshoots. Alpha is kept.
            color = {color.r + (1.0f - color.r) * kMarkLift, color.g + (1.0f - color.g) * kMarkLift,
                     color.b + (1.0f - color.b) * kMarkLift, color.a};
        }
        renderer->GetMaterial().SetTextureOffset("_MainTex", Vec2(0.0f, -0.35f));
        renderer->GetMaterial().SetColor("_Color", color);
    }
}

}  // namespace

void LevelPickerBehaviour::Start() {
    Create();
}

void LevelPickerBehaviour::Create() {
    // Start and NewGame may come in either order, and main doubles as the "already done" flag. A
    // second run would replace the holder and leave the existing rows under the old one.
    if (main != nullptr) {
        return;
    }
    Engine& engine = GetEngine();
    const ScreenMetrics& screen = engine.GetScreen();
    screenSize = engine.GetMainCamera().ScreenToWorld(
        Vec3(static_cast<float>(screen.width), static_cast<float>(screen.height), 0.0f));
    SceneObject& self = GetSceneObject();
    const Vec3 local = self.LocalPosition();
    // The negated right edge is the left edge only while the camera is centred on x = 0. With
    // fadeDelta.x = −2 the object lands 1 unit inside that edge, so a column 2 wide touches it.
    self.SetLocalPosition(Vec3(-screenSize.x, local.y, local.z) - fadeDelta * 0.5f);
    main = &engine.GetScene().CreateObject("main");
    main->SetParent(&self);
    main->SetLocalPosition({0.0f, 0.0f, 0.0f});
}

void LevelPickerBehaviour::NewGame(FallGameScore& gameScore) {
    Create();
    pressed = false;
    // Done before the rows are laid out again: the layout below resets colours but not scales, so
    // a row still marked would stay enlarged.
    MarkRow(-1);
    score = &gameScore;
    time = 0.0f;
    const int levels = score->GetMaxLevel();
    Scene& scene = GetEngine().GetScene();
    // Rows are only added here. A score with fewer levels hides the surplus below, and a later one
    // with more levels shows them again.
    while (static_cast<int>(transforms.size()) < levels) {
        SceneObject& row =
            background != nullptr ? scene.Clone(*background, main) : scene.CreateObject("levelRow");
        row.SetParent(main);  // a made object starts as a root
        transforms.push_back(&row);
        SceneObject& numberObject = levelNo != nullptr
                                        ? scene.Clone(levelNo->GetSceneObject(), main)
                                        : scene.CreateObject("levelNo");
        numberObject.SetParent(main);
        auto& number = numberObject.AddComponent<NumberBehaviour>();
        if (levelNo != nullptr) {
            number.horizontalAlign = levelNo->horizontalAlign;
            number.form = levelNo->form;
            number.maxWidth = levelNo->maxWidth;
            number.digitWidth = levelNo->digitWidth;
        }
        levelNumbers.push_back(&number);
    }
    for (std::size_t a = static_cast<std::size_t>(levels); a < transforms.size(); ++a) {
        transforms[a]->SetActive(false);
        levelNumbers[a]->GetSceneObject().SetActive(false);
    }
    const Vec3 numberOffset =
        levelNo != nullptr ? levelNo->GetSceneObject().LocalPosition() : Vec3{};
    for (int a = 0; a < levels; ++a) {
        SceneObject& row = *transforms[static_cast<std::size_t>(a)];
        row.SetActive(true);
        ShowRowImage(row, a + 1);
        row.SetLocalPosition(delta * static_cast<float>(a));
        NumberBehaviour& number = *levelNumbers[static_cast<std::size_t>(a)];
        number.GetSceneObject().SetActive(true);
        // The number is a child of the holder, not of its row, so it needs the row's position
        // added, and it keeps its size when the row is marked.
        number.GetSceneObject().SetLocalPosition(delta * static_cast<float>(a) + numberOffset);
        number.number = a + 1;
        number.Redraw();
    }
}

void LevelPickerBehaviour::Update() {
    if (main == nullptr) {
        return;
    }
    // The infinite starting time fails this test, so HiddenShare is not asked to compute with it.
    const bool showing = time < totalTime;
    main->SetActive(showing);
    if (showing) {
        main->SetLocalPosition(fadeDelta * HiddenShare());
    }
    // Advanced after the placement, so the first update after NewGame still places the column at
    // share 1, fully out.
    if (!pressed) {
        time += GetEngine().DeltaTime();
    }
}

bool LevelPickerBehaviour::dispatchMouse() {
    if (main == nullptr || !main->IsActiveSelf() || score == nullptr) {
        return false;
    }
    const bool wasPressed = pressed;
    const Engine& engine = GetEngine();
    const Input& input = engine.GetInput();
    const bool down = input.IsPointerPressed();
    // A press let go while the game was halted (a menu up, the app away: no call here) ends
    // all the same, or the column would hold the game until the next press.
    const bool up = input.IsPointerReleased() || (pressed && !input.IsPointerHeld());
    const Vec3 world = engine.GetMainCamera().ScreenToWorld(Vec3(input.PointerPosition(), 0.0f));
    // Measured from the holder where it stands now, so the hit area moves with the slide.
    const Vec3 local = world - main->WorldPosition();
    // Level k is chosen by local.y / delta.y in [k − 1.5, k − 0.5): the band around row k − 1.
    const float band = local.y / delta.y + 1.5f;
    const int levels = score->GetMaxLevel();
    // Checked before the cast, which would truncate a band of 0.7 to 0, no level at all. With
    // delta.y = −1, local.y = −2.2 gives 2.2 + 1.5 = 3.7, hence level 3, whose row stands at y =
    // −2.
    const bool onRows = band >= 1.0f && band < static_cast<float>(levels + 1);
    const int row = onRows ? static_cast<int>(band) : 0;
    const bool valid = onRows && local.x < -0.5f * fadeDelta.x;
    // Only the place where the press begins decides whether it counts: a press begun elsewhere and
    // dragged onto the column chooses nothing, while one dragged off stays held without changing
    // the level.
    if (down) {
        pressed = valid;
    }
    if (valid && pressed) {
        score->SetLevel_1(row);
    }
    if (up && pressed) {
        // With the default times, a release on a row jumps to 2.7, where the slide-out begins; a
        // release off the column goes back to 0.3, fully shown, and the wait starts over.
        time = valid ? totalTime - transitionOutTime : transitionInTime;
        pressed = false;
    }
    MarkRow(pressed ? score->level_0 : -1);
    // On the frame of the release pressed is already cleared, so the earlier value keeps that
    // frame with the picker.
    return pressed || wasPressed;
}

// Inverts the slide-out formula of HiddenShare so the column doesn't jump. Caught sliding in at
// 0.1 of 0.3 s, the share is 2/3 and time becomes 3 − 0.3 × 1/3 = 2.9, which gives 2/3 again.
void LevelPickerBehaviour::SlideOut() {
    if (main == nullptr || !(time < totalTime)) {
        return;
    }
    // The slide-out's time at which the column stands where it stands now.
    time = totalTime - transitionOutTime * (1.0f - HiddenShare());
    pressed = false;
    MarkRow(-1);
}

float LevelPickerBehaviour::HiddenShare() const {
    // Tested first, so the slide-out wins if the total time is too short for both slides. At 2.85
    // of 3 s the share is 1 − 0.15 / 0.3 = 0.5.
    if (time > totalTime - transitionOutTime) {
        return 1.0f - (totalTime - time) / transitionOutTime;
    }
    return time < transitionInTime ? 1.0f - time / transitionInTime : 0.0f;
}

void LevelPickerBehaviour::MarkRow(int index) {
    // Needed because dispatchMouse calls this every frame of a press: marking the same row again
    // would save the enlarged scale as its own and enlarge it further.
    if (index == markedRow) {
        return;
    }
    const auto count = static_cast<int>(transforms.size());
    if (markedRow >= 0 && markedRow < count) {
        SceneObject& row = *transforms[static_cast<std::size_t>(markedRow)];
        ShowRowImage(row, markedRow + 1);
        row.SetLocalScale(unmarkedScale);
    }
    markedRow = index >= 0 && index < count ? index : -1;
    if (markedRow >= 0) {
        SceneObject& row = *transforms[static_cast<std::size_t>(markedRow)];
        ShowRowImage(row, markedRow + 1, true);
        unmarkedScale = row.LocalScale();
        row.SetLocalScale(
            {unmarkedScale.x * kMarkScale, unmarkedScale.y * kMarkScale, unmarkedScale.z});
    }
}

}  // namespace tessfall
