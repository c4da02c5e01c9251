#pragma once

// The whole app on the headless engine through its game session, on the scripted advertising
// package, for the tests of what the player chooses in the menus and what they are told.

#include "SceneFixture.h"
#include "engine/ads/ScriptedAds.h"
#include "scene/GameSession.h"
#include "scene/Menus.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <utility>

namespace tessfall::scenetest {

class ChoicesFixture : public testsupport::EngineFixture {
  protected:
    // Each new game draws on from `draws`, or from the source `newGame` makes.
    void Build(Tess::TessTypes tess = Tess::TessTypes::Tri1,
               ColorScheme::Scheme scheme = ColorScheme::Scheme::LIGHT,
               const ScreenMetrics& screen = Screen(1170, 2532, 141, 102),
               std::function<RandomSource()> newGame = {}) {
        backend.SetScreenMetrics(screen);
        scene::GameSceneSettings settings;
        settings.tess = tess;
        settings.scheme = scheme;
        settings.newGameRandomSource =
            newGame ? std::move(newGame) : [this] { return draws.Source(); };
        session.emplace(loop, ads, settings);
    }

    MainManager& Manager() { return session->Manager(); }
    const scene::Menus& Menus() const { return session->App().shell.menus; }
    FallGameBehaviour& Game() { return session->Game(); }
    nlohmann::json Status() { return nlohmann::json::parse(session->Status()); }

    void Click(const scene::MenuButton& b) {
        backend.PressPointer(ScreenOf(b.button->GetSceneObject().WorldPosition()));
        Frames(1);
        backend.ReleasePointer();
        Frames(1);
    }
    // Escape during play: the pause menu.
    void Pause() {
        backend.PressKey(Key::Escape);
        Frames(1);
        backend.ReleaseKey(Key::Escape);
        Frames(1);
        ASSERT_EQ(Manager().TopMenu(), Menus().pause);
    }
    // Drops every shape where it comes in, to the game over; the manager has reacted after.
    void DropToTheEnd() {
        for (int i = 0; i < 3000 && !Game().IsGameOver(); ++i) {
            backend.PressKey(Key::Space);
            backend.ReleaseKey(Key::Space);
            Frames(1);
        }
        ASSERT_TRUE(Game().IsGameOver());
        Frames(1);
    }

    bots::ShapeDraws draws{5, {}};
    engine::ScriptedAds ads;
    std::optional<scene::GameSession> session;
};

}  // namespace tessfall::scenetest
