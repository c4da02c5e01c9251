/*
 * Builds and ends one start of the app, and holds what outlives a start: the preference store, the
 * random streams and the screen. A Launch readies the preferences and the screen first, then makes
 * the advertising package and the session that uses it. RunPrefs passes calls on to a file or to
 * memory, whichever is current, so the app keeps one store object while the storage behind it
 * changes.
 */
#include "soak/Launch.h"

#include "lifecycle/GameBehaviour.h"
#include "shell/MainManager.h"
#include "view/FallGameBehaviour.h"

#include <fstream>
#include <sstream>
#include <utility>

namespace tessfall::soak {

namespace {

// Each stream of a job from its seed, apart from the others.
std::uint64_t StreamSeed(std::uint32_t seed, std::uint64_t stream) {
    // For one seed, different streams differ, since multiplying by an odd number maps no two
    // values to one; seed 5 contributes 5 * 256 = 1280.
    return (std::uint64_t{seed} << 8) ^ (stream * 0x9E3779B97F4A7C15ull);
}

}  // namespace

RunPrefs::RunPrefs(std::string path, DebugLog& log) : path_(std::move(path)), log_(log) {}

void RunPrefs::Start() {
    if (!path_.empty() && !detached_) {
        file_ = std::make_unique<engine::PrefsFile>(
            path_, [this](const std::string& line) { log_.Write(line); });
        file_->Load();
        return;
    }
    // A detached copy comes here as well, so an app restarted inside a probe stays off the file.
    memory_.Restart();
}

void RunPrefs::Detach() {
    if (detached_ || !file_) {
        detached_ = true;
        return;
    }
    // Every entry the file holds now, as if saved to memory.
    std::ifstream in(path_, std::ios::binary);
    // Read from disk and not from file_, so values set but not saved stay behind.
    std::ostringstream text;
    text << in.rdbuf();
    engine::PrefsFile::Entries entries;
    engine::PrefsFile::Parse(text.str(), entries);
    memory_.Reset();
    for (const auto& [key, value] : entries) {
        memory_.SetInt(key, value);
    }
    // StoredBest answers from saved values, so the copied entries need a save to count.
    memory_.Save();
    file_.reset();
    detached_ = true;
}

std::int32_t RunPrefs::StoredBest(std::string_view key) const {
    if (file_) {
        // A second reader, because file_ may hold values not saved yet; its messages go nowhere,
        // so that checking the best adds no lines to the run's log.
        engine::PrefsFile fresh(path_, [](const std::string&) {});
        fresh.Load();
        return fresh.GetInt(key, 0);
    }
    return memory_.SavedInt(key).value_or(0);
}

PreferenceStore& RunPrefs::Current() const {
    if (file_) {
        return *file_;
    }
    return memory_;
}

std::int32_t RunPrefs::GetInt(std::string_view key, std::int32_t defaultValue) const {
    return Current().GetInt(key, defaultValue);
}

void RunPrefs::SetInt(std::string_view key, std::int32_t value) {
    Current().SetInt(key, value);
}

void RunPrefs::Save() {
    Current().Save();
}

std::int32_t RunPrefs::RaiseInt(std::string_view key, std::int32_t value,
                                std::int32_t defaultValue) {
    return Current().RaiseInt(key, value, defaultValue);
}

JobContext::JobContext(const JobOptions& o)
    : options(o),
      prefs(o.prefs, log),
      playerRandom(StreamSeed(o.seed, 1)),
      chaosRandom(StreamSeed(o.seed, 2)),
      probeRandom(StreamSeed(o.seed, 3)) {
    // A phone's portrait screen with a notch and a home bar; the random player turns and
    // resizes it.
    screen.width = 1170;
    screen.height = 2532;
    // The origin is at the bottom: 102 below, 141 above, which leaves a height of 2289.
    screen.safeArea = ScreenRect{0.0f, 102.0f, 1170.0f, 2532.0f - 141.0f - 102.0f};
    screen.displayScale = 3.0f;
}

Launch::Launch(JobContext& context, int index)
    : context_(context),
      index_number_(index),
      backend_(context.prefs, context.log, context.trace, context.frame),
      loop_(backend_),
      draws_(static_cast<std::uint32_t>(StreamSeed(context.options.seed, 100 + index)), {},
             bots::ShapeDraws::Recording::Off) {
    // Before the session is made, so that it finds the stored values.
    context.prefs.Start();
    backend_.Headless().SetScreenMetrics(context.screen);

    scene::GameSceneSettings scene;
    scene.tess = context.options.tess;
    scene.scheme = index % 2 == 0 ? ColorScheme::Scheme::LIGHT : ColorScheme::Scheme::DARK;
    scene.newGameRandomSource = [this] {
        ++context_.gamesStarted;
        return draws_.Source();
    };
    if (context.options.ads.chaos) {
        // The package exists before the session, so the session is tested first; Game() would
        // otherwise reach into an empty optional.
        chaos_ = std::make_unique<ChaosAds>(loop_, context.chaosRandom, [this] {
            return session_ && (Game().IsPaused() || !loop_.IsInForeground());
        });
        session_.emplace(loop_, *chaos_, scene);
        chaos_->AddLateTicker();
    } else {
        scene::GameSession::Settings settings;
        settings.scene = scene;
        settings.ads.mode = context.options.ads.mode;
        settings.ads.seed =
            static_cast<std::uint32_t>(StreamSeed(context.options.seed, 200 + index));
        session_.emplace(loop_, settings);
    }
}

Launch::~Launch() {
    // The session first (it ends the advertising manager's connection), then the package.
    session_.reset();
    chaos_.reset();
}

bool Launch::IsCardUp() const {
    if (chaos_) {
        return chaos_->IsFullScreenShowing();
    }
    const engine::SimulatedAds* simulated = session_->Simulated();
    return simulated != nullptr && simulated->IsFullScreenShowing();
}

std::optional<Vec2> Launch::CardCloseButton() const {
    const engine::SimulatedAds* simulated = session_ ? session_->Simulated() : nullptr;
    if (simulated == nullptr || !simulated->IsCloseButtonActive()) {
        return std::nullopt;
    }
    const ScreenRect r = simulated->CloseButtonRect();
    return Vec2(r.x + 0.5f * r.width, r.y + 0.5f * r.height);
}

}  // namespace tessfall::soak
