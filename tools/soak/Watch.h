#pragma once

#include "core/Vec2.h"
#include "soak/Rules.h"
#include "view/ColorScheme.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessfall {
class FallGameBehaviour;
class MenuBehaviour;
}  // namespace tessfall

namespace tessfall::soak {

class Launch;
struct JobContext;

// The highest score a game ended with, by the key of its tiling's best.
using FinishedBests = std::map<std::string, std::int32_t, std::less<>>;

// What the checks count as they watch, for the soak's figures.
struct WatchFigures {
    std::int64_t gameOverMenus = 0;  // times a game ended on the game-over menu
    std::int64_t continues = 0;
    std::map<std::string, std::int64_t> menusReached;  // by the menu object's name
    std::int64_t peakObjects = 0;
    std::int64_t poolSize = 0;
    std::int64_t poolBound = 0;
    // Objects the pool made in frames of play once warm: demand above every earlier peak.
    std::int64_t poolGrowthWhilePlaying = 0;
    std::int64_t eliminationsShown = 0;
    std::int64_t tilingSwitches = 0;  // the other tiling's app put in play
};

// The rules that must hold at every frame (Rules.h), checked on one start of the app. Two
// moments of each frame are watched: right after the game's own update (a component added to
// the game's object after the game's, so it runs exactly when the game is updated) and the end
// of the frame. Each check is a few comparisons per frame; the block check walks the well's
// cells once.
class Watch {
  public:
    // `finishedBests` holds the highest score a game ended with in this job, across starts,
    // under each best's key.
    Watch(Launch& launch, JobContext& context, FinishedBests& finishedBests, WatchFigures& figures);
    ~Watch();
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;

    // Right after the game's update in a frame.
    void AfterGameUpdate();
    // After the frame; `frame` is its number in the run.
    void AfterFrame(std::int64_t frame);

    // The first rule broken, once one is.
    const std::optional<Broken>& Found() const { return found_; }
    // Whether the last frame was one of play: the game advanced, and at its end no menu and no
    // card was up and the app was in front.
    bool WasPlaying() const { return lastFramePlaying_; }
    // Frames of play in this start, on the app in play now.
    std::int64_t PlayFrames() const {
        const auto it = playFrames_.find(game_);
        return it != playFrames_.end() ? it->second : 0;
    }

    // Frames of play before the object rule applies: the first game's first moments make the
    // pool's first tiles and digits.
    static constexpr std::int64_t kWarmPlayFrames = 600;

  private:
    void Break(Rule rule, std::string detail);
    void FollowGame();
    void FollowContinues();
    void CheckBlocks();
    void CheckMenus();
    void CheckBest();
    void CheckObjects();
    void SetPoolBound();

    Launch& launch_;
    JobContext& context_;
    FinishedBests& finishedBests_;
    WatchFigures& figures_;
    std::optional<Broken> found_;
    std::int64_t frame_ = 0;

    FallGameBehaviour* game_ = nullptr;  // the game the watcher component is on
    std::uint64_t stepsSeen_ = 0;        // the game's step count at the watcher's last run
    bool steppedThisFrame_ = false;
    bool haltedBefore_ = false;  // the game was halted at the watcher's last run
    std::int64_t serial_ = -1;   // games started when last seen
    bool overBefore_ = false;
    int continuesThisGame_ = 0;
    // The rules changed without a step (a new game, a continue): the view follows at the next.
    bool rulesAheadOfView_ = true;
    // The elimination being shown: its length in seconds and the steps' time since.
    bool eliminationWatched_ = false;
    float eliminationSeconds_ = 0.0f;
    float eliminationElapsed_ = 0.0f;

    // The view's expected look, per tiling and scheme.
    std::unique_ptr<ColorScheme> scheme_;
    ColorScheme::Scheme schemeChoice_ = ColorScheme::Scheme::LIGHT;
    int schemeShapes_ = -1;
    std::vector<Vec2> cellCentres_;  // by mapping index

    const MenuBehaviour* lastTop_ = nullptr;
    std::vector<MenuBehaviour*> visible_;  // reused
    std::int64_t lastObjects_ = -1;
    std::int64_t lastPool_ = -1;
    std::int64_t poolBound_ = 0;  // 0 until the first game's first frame
    // Frames of play by app (one per tiling): each warms up on its own, as it makes its lazy
    // objects (the queue's holders, ...) at its own first frames of play.
    std::map<const FallGameBehaviour*, std::int64_t> playFrames_;
    bool lastFramePlaying_ = false;
};

}  // namespace tessfall::soak
