#pragma once

#include "bots/ShapeDraws.h"
#include "engine/headless/MemoryPreferenceStore.h"
#include "engine/scene/FrameLoop.h"
#include "engine/sdl/PrefsFile.h"
#include "platform/PreferenceStore.h"
#include "platform/Screen.h"
#include "scene/GameSession.h"
#include "soak/ChaosAds.h"
#include "soak/SceneIndex.h"
#include "soak/SoakBackend.h"
#include "soak/SoakOptions.h"
#include "soak/SoakRandom.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace tessfall::soak {

// The preference store of a run, kept across the app's starts as a phone keeps it: in memory
// (saved values stand for persistent storage), or the desktop's preference file, read afresh
// at every start. A probe's copy of the run detaches from the file, so that what it plays
// never reaches the run's storage.
class RunPrefs final : public PreferenceStore {
  public:
    // path empty: in memory.
    RunPrefs(std::string path, DebugLog& log);

    // The store as a new start of the app finds it.
    void Start();
    // From now on, in memory only, starting from what the store holds.
    void Detach();
    // The best under `key` as persistent storage holds it now (the file read again, or the
    // memory store's last save); 0 when absent.
    std::int32_t StoredBest(std::string_view key) const;

    // PreferenceStore
    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) const override;
    void SetInt(std::string_view key, std::int32_t value) override;
    void Save() override;
    std::int32_t RaiseInt(std::string_view key, std::int32_t value,
                          std::int32_t defaultValue) override;

  private:
    PreferenceStore& Current() const;

    std::string path_;
    DebugLog& log_;
    std::unique_ptr<engine::PrefsFile> file_;
    mutable engine::MemoryPreferenceStore memory_;
    bool detached_ = false;
};

// What a job keeps across the app's starts.
struct JobContext {
    explicit JobContext(const JobOptions& options);

    JobOptions options;
    // The run's frame that runs next (0-based over every start); input is stamped with it.
    std::int64_t frame = 0;
    LatestLog log;
    EventTrace trace;
    RunPrefs prefs;
    // Independent streams, so that one consumer's draws never shift another's.
    SoakRandom playerRandom;
    SoakRandom chaosRandom;
    SoakRandom probeRandom;
    ScreenMetrics screen;
    std::int64_t gamesStarted = 0;  // every new game of every start
    int launches = 0;
};

// One start of the app: the soak's backend, a frame loop, the advertising package (the chaos
// one, or the session's simulated one), the shape draws and the game session, made in that
// order and ended in reverse. Frame thread only.
class Launch {
  public:
    Launch(JobContext& context, int index);
    Launch(const Launch&) = delete;
    Launch& operator=(const Launch&) = delete;
    ~Launch();

    SoakBackend& Backend() { return backend_; }
    engine::FrameLoop& Loop() { return loop_; }
    scene::GameSession& Session() { return *session_; }
    FallGameBehaviour& Game() { return session_->Game(); }
    MainManager& Manager() { return session_->Manager(); }
    bots::ShapeDraws& Draws() { return draws_; }
    SceneIndex& Index() { return index_; }
    ChaosAds* Chaos() { return chaos_.get(); }
    int Number() const { return index_number_; }

    // A full-screen advertisement of the package covers the game.
    bool IsCardUp() const;
    // Where a player taps to close the card, when the package has a close button and it is
    // active now.
    std::optional<Vec2> CardCloseButton() const;

  private:
    JobContext& context_;
    int index_number_;
    SoakBackend backend_;
    engine::FrameLoop loop_;
    std::unique_ptr<ChaosAds> chaos_;
    bots::ShapeDraws draws_;
    std::optional<scene::GameSession> session_;
    SceneIndex index_;
};

}  // namespace tessfall::soak
