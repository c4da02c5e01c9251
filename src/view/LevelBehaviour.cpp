/*
 * Shows the current level and the progress towards the next by reading the score at each Update.
 * NewGame keeps only a pointer, so the score must stay alive until another NewGame replaces it.
 * SetStatus shows one of two backgrounds and styles just that one.
 */
#include "view/LevelBehaviour.h"

#include "logic/FallGameScore.h"
#include "platform/SceneObject.h"
#include "view/NumberBehaviour.h"

namespace tessfall {
namespace {

// The bar's texture offset for a progress of 0..1, and the level's colour.
void ShowProgress(SceneObject* background, int level, float progress) {
    if (background == nullptr || background->GetRenderer() == nullptr) {
        return;
    }
    Material& material = background->GetRenderer()->GetMaterial();
    // Progress 0 gives an x offset of 0.5, 0.25 gives 0.375 and 1 gives 0, so a final level,
    // passed as 1, sits at 0.
    material.SetTextureOffset("_MainTex", Vec2((1.0f - progress) * 0.5f, -0.45f));
    material.SetColor("_Color", FallGameScore::GetColor(level));
}

}  // namespace

void LevelBehaviour::NewGame(const FallGameScore& gameScore) {
    score = &gameScore;
    Update();
}

void LevelBehaviour::Update() {
    if (score != nullptr) {
        SetStatus(score->level_0 + 1, score->GetLevelUpProgress(), score->IsFinalLevel());
    }
}

void LevelBehaviour::SetStatus(int level, float levelUpProgress, bool finalLevel) {
    if (levelNumberBehaviour != nullptr) {
        levelNumberBehaviour->number = level;
        levelNumberBehaviour->Redraw();
    }
    if (levelBackground != nullptr) {
        levelBackground->SetActive(!finalLevel);
    }
    if (levelBackgroundFinal != nullptr) {
        levelBackgroundFinal->SetActive(finalLevel);
    }
    if (finalLevel) {
        ShowProgress(levelBackgroundFinal, level, 1.0f);
    } else {
        ShowProgress(levelBackground, level, levelUpProgress);
    }
}

}  // namespace tessfall
