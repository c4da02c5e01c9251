#pragma once

#include "bots/ShapeDraws.h"
#include "scene/Box.h"
#include "scene/GameScene.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <vector>

namespace tessfall::scene {

inline std::ostream& operator<<(std::ostream& os, const Box& b) {
    return os << "[" << b.left << ", " << b.right << "] x [" << b.bottom << ", " << b.top << "]";
}

}  // namespace tessfall::scene

namespace tessfall::scenetest {

using scene::Box;

// A screen of `width` × `height` pixels whose safe area leaves out `top` and `bottom` pixels
// (notch, home bar) and `left` and `right` ones (a phone on its side).
inline ScreenMetrics Screen(int width, int height, int top = 0, int bottom = 0, int left = 0,
                            int right = 0) {
    ScreenMetrics m;
    m.width = width;
    m.height = height;
    m.safeArea = {static_cast<float>(left), static_cast<float>(bottom),
                  static_cast<float>(width - left - right),
                  static_cast<float>(height - top - bottom)};
    return m;
}

// A named screen, for tables of cases.
struct ScreenCase {
    const char* name;
    ScreenMetrics screen;
};

inline void PrintTo(const ScreenCase& c, std::ostream* os) {
    *os << c.name;
}

// The world box of every mesh drawn under `root` (root included): active in the hierarchy,
// renderer on. Empty when nothing is drawn.
Box DrawnBounds(const SceneObject& root);

// The safe area as the main camera shows it, in world units.
Box SafeAreaInWorld(const Engine& engine);

// The game scene on the headless engine, its shapes drawn from seeded draws, its first game
// started after one frame.
class SceneFixture : public testsupport::EngineFixture {
  protected:
    void Build(Tess::TessTypes tess, ColorScheme::Scheme scheme, const ScreenMetrics& screen,
               std::uint32_t seed = 5) {
        backend.SetScreenMetrics(screen);
        draws = std::make_unique<bots::ShapeDraws>(seed, std::vector<int>{});
        scene::GameSceneSettings settings;
        settings.tess = tess;
        settings.scheme = scheme;
        settings.newGameRandomSource = [this] { return draws->Source(); };
        game = scene::BuildGameScene(loop, settings);
        // What the shell's first frame does: the game is built and its first game started.
        Frames(1);
        game.game->Init();
    }

    const FallGameLogic& Logic() const { return *game.game->GetLogic(); }

    std::unique_ptr<bots::ShapeDraws> draws;
    scene::GameScene game;
};

}  // namespace tessfall::scenetest
