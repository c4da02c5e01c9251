#pragma once

#include "ViewFixture.h"
#include "bots/Bots.h"
#include "bots/ShapeDraws.h"
#include "view/ColorScheme.h"
#include "view/FallGameBehaviour.h"
#include "view/LevelBehaviour.h"
#include "view/LevelPickerBehaviour.h"
#include "view/NumberBehaviour.h"
#include "view/QueueBehaviour.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace tessfall::viewtest {

using StepOutput = FallGameLogic::StepOutput;

// A whole game scene on the headless engine: the driver with its two holders, the score, the
// level widget, the queue and the level picker, wired as a scene would wire them, under a
// camera that shows the whole well on the backend's 1080 × 1920 screen. Shapes are drawn from
// seeded draws, so every run is the same game.
class GameFixture : public ViewFixture {
  public:
    static constexpr float kCameraHalfHeight = 16.5f;
    static constexpr Vec3 kCameraPosition{0.0f, -4.0f, -10.0f};
    static constexpr Vec3 kQueuePosition{6.0f, 9.0f, 0.0f};

    // Builds the scene, starts its components and calls Init, as the main manager's first frame
    // would.
    void BuildGame(Tess::TessTypes type = Tess::TessTypes::Tri1,
                   ColorScheme::Scheme scheme = ColorScheme::Scheme::LIGHT,
                   std::uint32_t seed = 7) {
        loop.GetMainCamera().SetPosition(kCameraPosition);
        loop.GetMainCamera().SetOrthographicSize(kCameraHalfHeight);
        draws = std::make_unique<bots::ShapeDraws>(seed, std::vector<int>{});

        gameObject = &scene().CreateObject("game");
        game = &gameObject->AddComponent<FallGameBehaviour>();
        game->type = type;
        game->colorSchemeChoice = scheme;
        falling = &scene().CreateObject("falling");
        falling->SetParent(gameObject);
        ghost = &scene().CreateObject("ghost");
        ghost->SetParent(gameObject);
        game->fallingShape = falling;
        game->ghostShape = ghost;
        game->newGameRandomSource = [this] { return draws->Source(); };

        scoreObject = &scene().CreateObject("score");
        scoreObject->SetLocalPosition({-6.0f, 14.0f, 0.0f});
        game->scoreNumberBehaviour = &scoreObject->AddComponent<NumberBehaviour>();

        SceneObject& levelObject = scene().CreateObject("level");
        level = &levelObject.AddComponent<LevelBehaviour>();
        levelBar = &scene().CreateObject("levelBar");
        levelBar->AddRenderer();
        levelBar->SetParent(&levelObject);
        levelBarFinal = &scene().CreateObject("levelBarFinal");
        levelBarFinal->AddRenderer();
        levelBarFinal->SetParent(&levelObject);
        SceneObject& levelNumber = scene().CreateObject("levelNumber");
        levelNumber.SetParent(&levelObject);
        level->levelBackground = levelBar;
        level->levelBackgroundFinal = levelBarFinal;
        level->levelNumberBehaviour = &levelNumber.AddComponent<NumberBehaviour>();
        game->levelBehaviour = level;

        queueObject = &scene().CreateObject("queue");
        queueObject->SetLocalPosition(kQueuePosition);
        queue = &queueObject->AddComponent<QueueBehaviour>();
        queue->scale = 0.5f;
        queue->delta = {0.0f, -3.0f, 0.0f};
        game->queueBehaviour = queue;

        pickerObject = &scene().CreateObject("picker");
        picker = &pickerObject->AddComponent<LevelPickerBehaviour>();
        picker->background = &Template("pickerRow");
        SceneObject& numberTemplate = Template("pickerNumber");
        numberTemplate.SetLocalPosition({0.5f, 0.0f, -0.1f});
        picker->levelNo = &numberTemplate.AddComponent<NumberBehaviour>();
        game->levelPickerBehaviour = picker;

        Frames(1);
        game->Init();
        MapBlockObjects();
    }

    const FallGameLogic& Logic() const { return *game->GetLogic(); }
    const StepOutput& Out() const { return *game->GetLastOutput(); }

    // Screen pixels of a point in the driver's local (logic) coordinates, or in the world.
    Vec2 ScreenOfLogic(Vec2 logic) const {
        return ScreenOfWorld(gameObject->LocalToWorld(Vec3(logic, 0.0f)).XY());
    }
    Vec2 ScreenOfWorld(Vec2 world) const {
        return loop.GetMainCamera().WorldToScreen(Vec3(world, 0.0f)).XY();
    }
    Vec3 WorldOfLogic(Vec2 logic) const { return gameObject->LocalToWorld(Vec3(logic, 0.0f)); }

    // Runs frames until a step reports a new shape (at most `limit`); false if none came.
    bool FramesUntilNewShape(int limit = 2000) {
        for (int i = 0; i < limit; ++i) {
            Frames(1);
            if (game->GetLastOutput() != nullptr && Out().newShapeCreated) {
                return true;
            }
        }
        return false;
    }

    // The block object of a mapping index, found by its resting place among the driver's
    // bevelled children after Init.
    SceneObject* BlockObject(int index) const {
        const auto it = blockObjects.find(index);
        return it == blockObjects.end() ? nullptr : it->second;
    }

    // What a player at the keys presses: the greedy plan for each new shape, one intent a frame
    // (turns Q/E, column steps A/D, then Space), key down and up within the frame.
    class KeyPlayer {
      public:
        explicit KeyPlayer(GameFixture& fixture, int framesPerKey = 1)
            : fixture(fixture), bot(fixture.Logic(), *fixture.draws), framesPerKey(framesPerKey) {}

        // Queues the keys of the next frame; call before each frame.
        void PressNextKeys() {
            const StepOutput* out = fixture.game->GetLastOutput();
            const std::uint64_t step = fixture.game->GetStepCount();
            if (out != nullptr && out->newShapeCreated && out->newShape && !out->gameOver &&
                step != plannedStep) {
                intents = bot.PlanIntents(fixture.Logic(), *out);
                next = 0;
                plannedStep = step;
            }
            if (next >= intents.size() || ++wait < framesPerKey) {
                return;
            }
            wait = 0;
            const bots::Intent intent = intents[next++];
            if (intent.rotation > 0) {
                Tap(Key::Q);
            } else if (intent.rotation < 0) {
                Tap(Key::E);
            }
            if (intent.move < 0.0f) {
                Tap(Key::A);
            } else if (intent.move > 0.0f) {
                Tap(Key::D);
            }
            if (intent.drop) {
                Tap(Key::Space);
            }
        }

      private:
        void Tap(Key key) {
            fixture.backend.PressKey(key);
            fixture.backend.ReleaseKey(key);
        }

        GameFixture& fixture;
        bots::GreedyBot bot;
        std::vector<bots::Intent> intents;
        std::size_t next = 0;
        int framesPerKey;
        int wait = 0;
        // The step whose new shape the current plan is for: a frame the driver skips keeps the
        // output that brought the shape in, and the shape is planned once. Not the shape
        // record's address, which the next shape's record may take at once.
        std::uint64_t plannedStep = 0;
    };

    std::unique_ptr<bots::ShapeDraws> draws;
    SceneObject* gameObject = nullptr;
    FallGameBehaviour* game = nullptr;
    SceneObject* falling = nullptr;
    SceneObject* ghost = nullptr;
    SceneObject* scoreObject = nullptr;
    LevelBehaviour* level = nullptr;
    SceneObject* levelBar = nullptr;
    SceneObject* levelBarFinal = nullptr;
    SceneObject* queueObject = nullptr;
    QueueBehaviour* queue = nullptr;
    SceneObject* pickerObject = nullptr;
    LevelPickerBehaviour* picker = nullptr;

  private:
    void MapBlockObjects() {
        const Tess::PlaygroundMapping& mapping = Logic().playgroundMapping;
        std::vector<SceneObject*> bevelled;
        for (int i = 0; i < gameObject->ChildCount(); ++i) {
            SceneObject& child = gameObject->GetChild(i);
            if (child.GetName() == "triBevel" || child.GetName() == "hexaBevel") {
                bevelled.push_back(&child);
            }
        }
        for (int index = 0; index < mapping.IndexCount(); ++index) {
            if (!mapping.Contains(index)) {
                continue;
            }
            const Vec2 centre = mapping.IntToCoord(index).RealCoord();
            for (SceneObject* object : bevelled) {
                const Vec3 p = object->LocalPosition();
                if (std::fabs(p.x - centre.x) < 1e-3f && std::fabs(p.y - centre.y) < 1e-3f) {
                    blockObjects[index] = object;
                    break;
                }
            }
        }
    }

    std::map<int, SceneObject*> blockObjects;
};

}  // namespace tessfall::viewtest
