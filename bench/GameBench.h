#pragma once

#include "app/autoplay/Autoplay.h"
#include "bots/ShapeDraws.h"
#include "scene/GameScene.h"
#include "tess/Tess.h"

#include <cstdint>
#include <vector>

namespace tessfall::engine {
class FrameLoop;
}

namespace tessfall::bench {

// What both game-frame benchmarks measure: the game scene on a phone's screen, played by the
// autoplay at the keys on a well kept filled up to a little below the water mark — every
// level full but for one hole, so that the greedy player clears rows now and then and the
// elimination's flash and slide are part of the load. A game that ends is replaced at once by
// a new one, filled the same way, between two frames.
class BenchGame {
  public:
    BenchGame(engine::FrameLoop& loop, Tess::TessTypes tess, std::uint32_t seed);

    // After each frame: the autoplay's keys for the next one, and a new game after a game over.
    void AfterFrame();

    int GamesStarted() const { return games_; }
    // Block objects shown in the last frame.
    int BlocksShown() const;
    scene::GameScene& Scene() { return scene_; }

  private:
    void FillWell();

    engine::FrameLoop& loop_;
    bots::ShapeDraws draws_;
    game::Autoplay autoplay_{draws_};
    scene::GameScene scene_;
    int games_ = 1;
};

// The sample at `share` (0 … 1) of the way through the sorted samples; 0 for none.
double Percentile(std::vector<double> samples, double share);

}  // namespace tessfall::bench
