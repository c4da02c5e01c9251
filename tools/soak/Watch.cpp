/*
 * Holds one start of the app to the soak's rules, frame by frame, and keeps the first breach. A
 * hook component on the game's object reports each game update, where steps, continues and the
 * elimination clock are followed. At the end of the frame the watch first makes sure it is on the
 * game now in play, then compares blocks, menus, best scores and object counts with what the rules
 * allow. The two moments share state: the update moment records whether the game stepped and
 * whether the view has caught up with the rules, and the end of the frame reads both. Figures are
 * gathered on the way.
 */
#include "soak/Watch.h"

#include "lifecycle/GameBehaviour.h"
#include "logic/GameTiling.h"
#include "platform/Component.h"
#include "platform/SceneObject.h"
#include "shell/MainManager.h"
#include "shell/MenuBehaviour.h"
#include "shell/MenuGameOverBehaviour.h"
#include "soak/Launch.h"
#include "view/FallGameBehaviour.h"
#include "view/TilePrefabFactory.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace tessfall::soak {

namespace {

// Runs the watch's first moment right after the game's own update: a component added to the
// game's object after the game's runs next, and only when the game's does.
class AfterGameHook final : public Component {
  public:
    explicit AfterGameHook(Watch& watch) : watch_(&watch) {}
    void Update() override { watch_->AfterGameUpdate(); }

  private:
    // Not owned. The watch switches its hook off when it goes or moves to another game, so Update
    // does not run on a dead pointer.
    Watch* watch_;
};

std::string MenuName(const MenuBehaviour* menu) {
    return menu != nullptr ? menu->GetSceneObject().GetName() : std::string("none");
}

// Counts the object itself and everything below it: one with two childless children gives 3.
int CountNodes(const SceneObject& object) {
    int n = 1;
    for (int i = 0; i < object.ChildCount(); ++i) {
        n += CountNodes(object.GetChild(i));
    }
    return n;
}

// Formats through C varargs, so callers cast to the exact type of the specifier and pass c_str()
// for strings. A result over 255 characters is cut to fit the buffer.
std::string Text(const char* format, auto... values) {
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, format, values...);
    return buffer;
}

// The component of the watch on the game's object, to switch off when the watch goes: the one
// it had when this game was played before, or a new one.
AfterGameHook* Attach(FallGameBehaviour& game, Watch& watch) {
    SceneObject& object = game.GetSceneObject();
    // A hook already on the object is switched on again instead of adding another, as two would
    // run AfterGameUpdate twice in one update.
    for (int i = 0; i < object.ComponentCount(); ++i) {
        if (auto* hook = dynamic_cast<AfterGameHook*>(&object.GetComponent(i))) {
            hook->SetEnabled(true);
            return hook;
        }
    }
    return &object.AddComponent<AfterGameHook>(watch);
}

}  // namespace

// Following the game here attaches the hook and takes the current step count as the baseline, so
// the launch must already have its game.
Watch::Watch(Launch& launch, JobContext& context, FinishedBests& finishedBests,
             WatchFigures& figures)
    : launch_(launch), context_(context), finishedBests_(finishedBests), figures_(figures) {
    FollowGame();
}

Watch::~Watch() {
    // The components stay in the scene until it goes: they must not call a watch that is gone.
    for (int i = 0; game_ != nullptr && i < game_->GetSceneObject().ComponentCount(); ++i) {
        if (auto* c = dynamic_cast<AfterGameHook*>(&game_->GetSceneObject().GetComponent(i))) {
            c->SetEnabled(false);
        }
    }
}

// Only the first breach is kept, since later ones may merely follow from it. frame_ must be
// current by now, which is why both watched moments set it before anything else. The detail ends
// with a suffix such as "[step 120, the game over, menu none]".
void Watch::Break(Rule rule, std::string detail) {
    if (found_) {
        return;
    }
    // Where the app stood, for the reader of the record.
    const FallGameBehaviour& game = launch_.Game();
    const FallGameBehaviour::StepOutput* output = game.GetLastOutput();
    detail += Text(" [step %llu", static_cast<unsigned long long>(game.GetStepCount()));
    detail += game.IsGameOver() ? ", the game over" : "";
    detail += output != nullptr && output->gameOver ? ", the last step ended the game" : "";
    detail += output != nullptr && output->rowElimination ? ", the last step removed rows" : "";
    detail += game.IsShowingElimination() ? ", an elimination shown" : "";
    detail += ", menu " + MenuName(launch_.Manager().TopMenu()) + "]";
    found_ = Broken{rule, frame_, std::move(detail)};
}

// Compares the game in play with the one being watched and, when they differ, moves the hook over
// and drops all that was learned from the old game. The play frame counts stay, as they are kept
// per game.
void Watch::FollowGame() {
    FallGameBehaviour* game = &launch_.Game();
    if (game == game_) {
        return;
    }
    if (game_ != nullptr) {
        ++figures_.tilingSwitches;
        // The app was built again (another tiling): the old game is gone from play.
        for (int i = 0; i < game_->GetSceneObject().ComponentCount(); ++i) {
            if (auto* c = dynamic_cast<AfterGameHook*>(&game_->GetSceneObject().GetComponent(i))) {
                c->SetEnabled(false);
            }
        }
    }
    game_ = game;
    Attach(*game_, *this);
    // Steps taken before the hook was attached must not count as an advance seen by it.
    stepsSeen_ = game_->GetStepCount();
    haltedBefore_ = false;
    // No game has this number, so the next FollowContinues starts afresh instead of reading a
    // change of game as a continue.
    serial_ = -1;
    rulesAheadOfView_ = true;
    eliminationWatched_ = false;
    // Forces CheckBlocks to rebuild the expected colours and cell centres for this game.
    schemeShapes_ = -1;
    cellCentres_.clear();
    poolBound_ = 0;
    // With -1, CheckObjects skips its next comparison: the objects made by building the app are
    // not objects made during play.
    lastObjects_ = -1;
    lastPool_ = -1;
}

// Judges whether a step was allowed, using the state of the menus, the card and the foreground
// right after the update, then follows what the step put on screen.
void Watch::AfterGameUpdate() {
    frame_ = context_.frame;  // the frame running now
    FallGameBehaviour& game = *game_;
    const std::uint64_t steps = game.GetStepCount();
    const bool stepped = steps != stepsSeen_;
    stepsSeen_ = steps;
    // Stays set until AfterFrame has used it, even if a later update in the same frame takes no
    // step.
    steppedThisFrame_ = steppedThisFrame_ || stepped;

    const MenuBehaviour* top = launch_.Manager().TopMenu();
    const bool card = launch_.IsCardUp();
    const bool front = launch_.Loop().IsInForeground();
    if (stepped) {
        if (top != nullptr) {
            Break(Rule::AdvanceWhenFree, "the game advanced under the menu " + MenuName(top));
        } else if (card) {
            Break(Rule::AdvanceWhenFree, "the game advanced under a full-screen advertisement");
        } else if (!front) {
            Break(Rule::AdvanceWhenFree, "the game advanced while the app was away");
        } else if (haltedBefore_) {
            Break(Rule::AdvanceWhenFree,
                  "the game advanced in the first frame after a menu closed or the app came "
                  "back");
        }
    }
    // Updated after the check above, which needs the value of the previous run. A card is not part
    // of it, so it does not hold back the first frame after a card closes.
    haltedBefore_ = top != nullptr || !front;

    // Must come before the early return, because a continue can happen without a step. It must
    // also come before the flag is cleared below, so that a step in the same frame still marks the
    // view as caught up.
    FollowContinues();
    if (!stepped) {
        return;
    }
    const FallGameBehaviour::StepOutput* output = game.GetLastOutput();
    // A step that ended the game leaves rulesAheadOfView_ and the elimination clock as they were.
    if (output == nullptr || output->gameOver) {
        return;
    }
    // This step's output is on screen.
    rulesAheadOfView_ = false;
    if (output->rowElimination) {
        eliminationWatched_ = true;
        // The expected length grows with the longest fall: a maxFallHeight of 3 gives 0.1 + 0.3 =
        // 0.4 s.
        eliminationSeconds_ =
            0.1f + 0.1f * static_cast<float>(output->rowElimination->maxFallHeight);
        eliminationElapsed_ = 0.0f;
        ++figures_.eliminationsShown;
    } else if (eliminationWatched_) {
        // Time is added only in frames with a step, so a pause in the middle of an elimination
        // does not make it look too long.
        eliminationElapsed_ += launch_.Loop().DeltaTime();
    }
}

// Recognises a continue as the game going from over to not over while the number of games started
// stays the same; a new number means a new game and resets the count. It may run twice in a frame,
// and as overBefore_ is updated each time, one continue is counted once.
void Watch::FollowContinues() {
    const FallGameBehaviour& game = *game_;
    const std::int64_t serial = context_.gamesStarted;
    const bool over = game.IsGameOver();
    if (serial != serial_) {
        serial_ = serial;
        continuesThisGame_ = 0;
        overBefore_ = over;
        rulesAheadOfView_ = true;
        return;
    }
    if (overBefore_ && !over) {
        ++continuesThisGame_;
        ++figures_.continues;
        rulesAheadOfView_ = true;
        if (continuesThisGame_ > 1) {
            Break(Rule::OneContinue,
                  Text("game %lld was continued a second time", static_cast<long long>(serial)));
        }
    }
    overBefore_ = over;
}

// The order matters: the checks read game_, so FollowGame comes first; the index is refreshed
// before the menu and object checks query it; and steppedThisFrame_ is cleared only after
// CheckObjects has read it.
void Watch::AfterFrame(std::int64_t frame) {
    frame_ = frame;
    FollowGame();
    FollowContinues();
    launch_.Index().Refresh(launch_.Loop());
    CheckBlocks();
    CheckMenus();
    CheckBest();
    CheckObjects();
    steppedThisFrame_ = false;
}

// Compares each cell of the well in the rules with its block object: shown or hidden, colour,
// layer and position. It reports the first mismatch and stops.
void Watch::CheckBlocks() {
    const FallGameBehaviour& game = *game_;
    const FallGameLogic* logic = game.GetLogic();
    const std::vector<SceneObject*>& objects = game.GetBlockObjects();
    if (logic == nullptr || objects.empty()) {
        return;
    }
    if (game.IsShowingElimination()) {
        // The cells are not compared while an elimination shows, only its length. The extra 0.05 s
        // is tolerance: one of 0.4 s is reported once more than 0.45 s of play has passed.
        if (eliminationWatched_ && eliminationElapsed_ > eliminationSeconds_ + 0.05f) {
            Break(Rule::ViewBlocks,
                  Text("an elimination of %.2f s still shows after %.2f s of play",
                       static_cast<double>(eliminationSeconds_),
                       static_cast<double>(eliminationElapsed_)));
        }
        return;
    }
    eliminationWatched_ = false;
    // After a new game or a continue the rules are already changed while the view still shows the
    // old state, so comparing before the next step would report a false mismatch.
    if (rulesAheadOfView_) {
        return;
    }
    const Tess::PlaygroundMapping& mapping = logic->playgroundMapping;
    // The expected look is cached and rebuilt only when the shape count, the chosen scheme or the
    // size of the mapping changes.
    if (schemeShapes_ != logic->ShapeCount() || schemeChoice_ != game.colorSchemeChoice ||
        cellCentres_.size() != static_cast<std::size_t>(mapping.IndexCount())) {
        schemeChoice_ = game.colorSchemeChoice;
        schemeShapes_ = logic->ShapeCount();
        scheme_ = std::make_unique<ColorScheme>(schemeChoice_);
        scheme_->InitShapes(schemeShapes_);
        cellCentres_.assign(static_cast<std::size_t>(mapping.IndexCount()), Vec2(0.0f, 0.0f));
        for (int i = 0; i < mapping.IndexCount(); ++i) {
            // Indices outside the well keep (0, 0); the loop below skips the same indices, so that
            // placeholder is not compared.
            if (mapping.Contains(i)) {
                cellCentres_[static_cast<std::size_t>(i)] =
                    Tess::Tile(mapping.IntToCoord(i)).center;
            }
        }
    }
    const std::vector<std::int32_t>& blocks = logic->fallenBlocks;
    const int count = std::min<int>(mapping.IndexCount(), static_cast<int>(blocks.size()));
    if (objects.size() < static_cast<std::size_t>(count)) {
        Break(Rule::ViewBlocks, "the view has fewer block objects than the well has cells");
        return;
    }
    for (int i = 0; i < count; ++i) {
        if (!mapping.Contains(i)) {
            continue;
        }
        const SceneObject* object = objects[static_cast<std::size_t>(i)];
        const std::int32_t code = blocks[static_cast<std::size_t>(i)];
        const Renderer* renderer = object != nullptr ? object->GetRenderer() : nullptr;
        if (renderer == nullptr) {
            Break(Rule::ViewBlocks, Text("cell %d has no block object to show", i));
            return;
        }
        const bool shown = renderer->IsEnabled() && object->IsActiveSelf();
        // A negative code is an empty cell, whose object may exist but must not be visible.
        if (code < 0) {
            if (shown) {
                Break(Rule::ViewBlocks, Text("cell %d shows a block where the rules hold none", i));
                return;
            }
            continue;
        }
        if (!shown) {
            Break(Rule::ViewBlocks,
                  Text("cell %d hides the block of shape %d that the rules hold", i, code));
            return;
        }
        Rgba expected;
        try {
            // A code the scheme does not know throws, and is recorded as a breach instead of
            // ending the run.
            expected = scheme_->ShapeColor(code);
        } catch (const std::out_of_range&) {
            Break(Rule::ViewBlocks, Text("cell %d holds %d, no shape of the catalogue", i, code));
            return;
        }
        if (renderer->GetMaterial().Color() != expected) {
            Break(Rule::ViewBlocks, Text("cell %d shows another colour than shape %d's", i, code));
            return;
        }
        if (object->Layer() != 0) {
            Break(Rule::ViewBlocks, Text("cell %d's block is on layer %d", i, object->Layer()));
            return;
        }
        const Vec3 at = object->LocalPosition();
        const Vec2 centre = cellCentres_[static_cast<std::size_t>(i)];
        // Each axis may be off by 1e-4 to absorb float rounding; z is not compared.
        if (std::fabs(at.x - centre.x) > 1e-4f || std::fabs(at.y - centre.y) > 1e-4f) {
            Break(Rule::ViewBlocks,
                  Text("cell %d's block stands at (%.4f, %.4f), not at its cell (%.4f, %.4f)", i,
                       static_cast<double>(at.x), static_cast<double>(at.y),
                       static_cast<double>(centre.x), static_cast<double>(centre.y)));
            return;
        }
    }
}

// The visible menus must be exactly the top of the stack: one menu when there is a top, none when
// there is not. The branches cover too many, the wrong one or none, and one left over.
void Watch::CheckMenus() {
    launch_.Index().VisibleMenus(visible_);
    const MenuBehaviour* top = launch_.Manager().TopMenu();
    if (visible_.size() > 1) {
        std::string names;
        for (const MenuBehaviour* menu : visible_) {
            names += (names.empty() ? "" : ", ") + MenuName(menu);
        }
        Break(Rule::OneMenu, "menus visible at once: " + names);
    } else if (top != nullptr && (visible_.empty() || visible_.front() != top)) {
        Break(Rule::OneMenu, "the top menu " + MenuName(top) + " is not the one visible (" +
                                 MenuName(visible_.empty() ? nullptr : visible_.front()) + ")");
    } else if (top == nullptr && !visible_.empty()) {
        Break(Rule::OneMenu,
              "the menu " + MenuName(visible_.front()) + " is visible while the stack is empty");
    }
}

void Watch::CheckBest() {
    const MenuBehaviour* top = launch_.Manager().TopMenu();
    // Acts only when the top menu changes, so a menu that stays up for many frames is counted once
    // and a finished game's score is taken once.
    if (top != lastTop_) {
        lastTop_ = top;
        if (top != nullptr) {
            ++figures_.menusReached[MenuName(top)];
        }
        if (dynamic_cast<const MenuGameOverBehaviour*>(top) != nullptr) {
            ++figures_.gameOverMenus;
            const std::int32_t score = game_->GetScore();
            // A key seen for the first time starts at 0. The reference reaches into the job's map,
            // so the score also binds later starts.
            std::int32_t& finished = finishedBests_[game_->BestScoreKey()];
            finished = std::max(finished, score);
            const std::int32_t stored = context_.prefs.StoredBest(game_->BestScoreKey());
            if (stored < score) {
                Break(Rule::BestKept,
                      Text("a game ended with %d, and the stored best is %d", score, stored));
                return;
            }
        }
    }
    // Each tiling's best, as the app reads it.
    for (const auto& [key, finished] : finishedBests_) {
        // A missing key reads as 0, so a best that was lost shows up here: 0 is below any positive
        // finished score.
        const std::int32_t best = launch_.Backend().GetPreferences().GetInt(key, 0);
        if (best < finished) {
            Break(Rule::BestKept, Text("the best under %s reads %d after a game ended with %d",
                                       key.c_str(), best, finished));
        }
    }
}

// Sets the bound once per game, as soon as there are logic and block objects; FollowGame puts it
// back to 0 for another game.
void Watch::SetPoolBound() {
    const FallGameLogic* logic = game_->GetLogic();
    if (poolBound_ > 0 || logic == nullptr || game_->GetBlockObjects().empty()) {
        return;
    }
    // What the screen can show at once on top of the pool after the first frame of a game
    // (grid, blocks, the first shape, the digits then): the falling shape, its ghost and the
    // queue's shapes; the dust of a drop in every frame of a particle's 0.1 s; every digit of
    // every number display.
    const GameTiling& tiling = GameTiling::Get(game_->type);
    int maxTiles = 0;
    for (int i = 0; i < tiling.shapes->Count(); ++i) {
        maxTiles = std::max(maxTiles, tiling.shapes->Item(i).Count());
    }
    const double frameStep = launch_.Backend().Headless().FrameStep();
    // Rounds up and adds two frames of margin: a frame step of 0.03 s gives 4 + 2 = 6.
    const auto dustFrames = static_cast<std::int64_t>(std::ceil(0.1 / frameStep)) + 2;
    // With shapes of at most 4 tiles, 3 queued, 6 dust frames and 10 displays: 5 * 4 + 4 * 6 + 11
    // * 10 = 154 objects above the present pool.
    const std::int64_t allowance =
        (2 + static_cast<std::int64_t>(logic->shapeQueue.size())) * maxTiles +
        maxTiles * dustFrames + 11 * std::int64_t{launch_.Index().NumberDisplays()};
    poolBound_ = static_cast<std::int64_t>(TilePrefabFactory::GetRepository().size()) + allowance;
    figures_.poolBound = std::max(figures_.poolBound, poolBound_);
}

// Compares the scene's object count with that of the frame before. In warm play, growth must be
// covered by new pool entries.
void Watch::CheckObjects() {
    const std::int64_t objects = launch_.Loop().Graph().ObjectCount();
    const auto& repository = TilePrefabFactory::GetRepository();
    const auto pool = static_cast<std::int64_t>(repository.size());
    const MenuBehaviour* top = launch_.Manager().TopMenu();
    const bool playing = steppedThisFrame_ && top == nullptr && !launch_.IsCardUp() &&
                         launch_.Loop().IsInForeground();
    lastFramePlaying_ = playing;
    if (playing) {
        ++playFrames_[game_];
    }
    // The current frame is already counted, so frame 601 of play is the first one checked. A pool
    // that shrank is skipped, as its new entries could not be told by index.
    if (lastObjects_ >= 0 && pool >= lastPool_ && playing && playFrames_[game_] > kWarmPlayFrames) {
        std::int64_t poolNodes = 0;
        for (std::int64_t i = lastPool_; i < pool; ++i) {
            // A pool entry can be a small tree, so its nodes are counted: two new entries of 3
            // nodes each explain 6 new scene objects.
            poolNodes += CountNodes(*repository[static_cast<std::size_t>(i)].instance);
        }
        const std::int64_t made = objects - lastObjects_;
        if (made > poolNodes) {
            const Scene& scene = launch_.Loop().GetScene();
            Break(Rule::NoObjectsWhilePlaying,
                  Text("a frame of play made %lld scene objects outside the tile pool "
                       "(the newest root: %s)",
                       static_cast<long long>(made - poolNodes),
                       scene.GetRoot(scene.RootCount() - 1).GetName().c_str()));
        }
        figures_.poolGrowthWhilePlaying += pool - lastPool_;
    }
    // Stored in every frame, play or not, so that the next difference spans one frame only.
    lastObjects_ = objects;
    lastPool_ = pool;
    figures_.peakObjects = std::max(figures_.peakObjects, objects);
    figures_.poolSize = std::max(figures_.poolSize, pool);
    // Runs after the pool was measured; the bound starts from the present pool size plus an
    // allowance, so the frame that sets it passes.
    SetPoolBound();
    if (poolBound_ > 0 && pool > poolBound_) {
        Break(Rule::PoolBounded,
              Text("the tile pool holds %lld objects, above its bound of %lld",
                   static_cast<long long>(pool), static_cast<long long>(poolBound_)));
    }
}

}  // namespace tessfall::soak
