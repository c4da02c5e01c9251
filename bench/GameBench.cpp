#include "GameBench.h"

#include "engine/scene/FrameLoop.h"
#include "logic/FallGameLogic.h"
#include "platform/SceneObject.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace tessfall::bench {

BenchGame::BenchGame(engine::FrameLoop& loop, Tess::TessTypes tess, std::uint32_t seed)
    : loop_(loop), draws_(seed, {}) {
    scene::GameSceneSettings settings;
    settings.tess = tess;
    settings.newGameRandomSource = [this] { return draws_.Source(); };
    scene_ = scene::BuildGameScene(loop, settings);
    loop_.RunFrame();  // the tile factory starts and registers
    scene_.game->Init();
    FillWell();
}

void BenchGame::AfterFrame() {
    if (scene_.game->IsGameOver()) {
        scene_.game->NewGame();
        FillWell();
        ++games_;
        return;
    }
    autoplay_.AfterFrame(*scene_.game, loop_.GetBackend());
}

void BenchGame::FillWell() {
    // The view shows the rules' blocks as they stand, and the rules test every move against
    // them: written between two steps, they stand for the well of a long game.
    auto& logic = const_cast<FallGameLogic&>(*scene_.game->GetLogic());
    const Tess::PlaygroundMapping& mapping = logic.playgroundMapping;
    const float top = logic.gameOverWaterMark - 2.5f * logic.tess()->CellSize().y;
    // Levels by their centre height; each keeps one hole, at a place that wanders by level.
    std::map<int, std::vector<int>> levels;
    for (int i = 0; i < mapping.IndexCount(); ++i) {
        if (!mapping.Contains(i)) {
            continue;
        }
        const float y = Tess::Tile(mapping.IntToCoord(i)).center.y;
        if (y < top) {
            levels[static_cast<int>(std::lround(y * 8.0f))].push_back(i);
        }
    }
    int level = 0;
    for (const auto& [height, cells] : levels) {
        const std::size_t hole = (static_cast<std::size_t>(level) * 7u + 3u) % cells.size();
        for (std::size_t k = 0; k < cells.size(); ++k) {
            logic.fallenBlocks[static_cast<std::size_t>(cells[k])] =
                k == hole ? -1 : (cells[k] + level) % logic.ShapeCount();
        }
        ++level;
    }
}

int BenchGame::BlocksShown() const {
    int shown = 0;
    const SceneObject& driver = *scene_.playField.driver;
    for (int i = 0; i < driver.ChildCount(); ++i) {
        const SceneObject& child = driver.GetChild(i);
        const Renderer* renderer = child.GetRenderer();
        const bool bevel = child.GetName() == "triBevel" || child.GetName() == "hexaBevel";
        shown += bevel && renderer != nullptr && renderer->IsEnabled() ? 1 : 0;
    }
    return shown;
}

double Percentile(std::vector<double> samples, double share) {
    if (samples.empty()) {
        return 0.0;
    }
    std::sort(samples.begin(), samples.end());
    return samples[static_cast<std::size_t>(share * static_cast<double>(samples.size() - 1))];
}

}  // namespace tessfall::bench
