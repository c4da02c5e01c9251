#pragma once

// The whole app on the headless engine through its game session, on the scripted advertising
// package, with what its tests do as a player: click a menu button, pause, drop every shape to
// the game over, read the status record and the digits a number shows.

#include "SceneFixture.h"
#include "engine/ads/ScriptedAds.h"
#include "platform/SceneObject.h"
#include "scene/GameSession.h"
#include "scene/Menus.h"
#include "support/EngineFixture.h"
#include "view/NumberBehaviour.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tessfall::scenetest {

// The digits a number display shows, left to right.
inline std::string Digits(const NumberBehaviour& number) {
    std::vector<std::pair<float, char>> shown;
    const SceneObject& object = number.GetSceneObject();
    for (int i = 0; i < object.ChildCount(); ++i) {
        const SceneObject& digit = object.GetChild(i);
        if (digit.IsActiveSelf() && digit.GetRenderer()->IsEnabled()) {
            shown.emplace_back(digit.LocalPosition().x, digit.GetName().back());
        }
    }
    std::sort(shown.begin(), shown.end());
    std::string text;
    for (const auto& [x, c] : shown) {
        text += c;
    }
    return text;
}

class AppFixture : public testsupport::EngineFixture {
  protected:
    // Each new game draws on from `draws`, or from the source `newGame` makes.
    void Build(Tess::TessTypes tess = Tess::TessTypes::Tri1,
               ColorScheme::Scheme scheme = ColorScheme::Scheme::LIGHT,
               const ScreenMetrics& screen = Screen(1170, 2532, 141, 102),
               std::function<RandomSource()> newGame = {}) {
        scene::GameSceneSettings settings;
        settings.tess = tess;
        settings.scheme = scheme;
        settings.newGameRandomSource = std::move(newGame);
        BuildWith(std::move(settings), screen);
    }
    // The same with the scene's settings given; without a shape source, from `draws`.
    void BuildWith(scene::GameSceneSettings settings,
                   const ScreenMetrics& screen = Screen(1170, 2532, 141, 102)) {
        backend.SetScreenMetrics(screen);
        if (!settings.newGameRandomSource) {
            settings.newGameRandomSource = [this] { return draws.Source(); };
        }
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
