/*
 * Plays one soak job from its first start to its result. In a frame the player feeds input, the
 * app's loop runs, a saboteur may break a rule on purpose, and the watch checks the rules; a quit
 * ends the current start and builds the next on the same context. Now and then the process forks,
 * the copy searches for a way back to play, and its verdict returns through a pipe and an exit
 * status. The first break recorded is the one kept, so an earlier probe has to be collected before
 * a later break is recorded.
 */
#include "soak/Job.h"

#include "lifecycle/GameBehaviour.h"
#include "platform/SceneObject.h"
#include "shell/MainManager.h"
#include "shell/MenuBehaviour.h"
#include "shell/MenuGameOverBehaviour.h"
#include "soak/Launch.h"
#include "soak/Players.h"
#include "soak/WayOut.h"
#include "view/FallGameBehaviour.h"
#include "view/TilePrefabFactory.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace tessfall::soak {

namespace {

// Takes the second number of the line, the resident pages, and scales it by the page size: 25600
// pages of 4096 bytes give 25600 * 4 = 102400 KB. Where the file is absent or does not parse the
// answer is 0, so a job still runs there, without memory figures.
std::int64_t ResidentKb() {
    std::FILE* file = std::fopen("/proc/self/statm", "r");
    if (file == nullptr) {
        return 0;
    }
    long long pages = 0;
    long long resident = 0;
    const int read = std::fscanf(file, "%lld %lld", &pages, &resident);
    std::fclose(file);
    return read == 2 ? resident * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

// A chaos package counts from zero at each start, so its figures have to be added once, before the
// launch that owns it goes; StartApp does so for a start it replaces and Run for the last one.
void Add(ChaosAds::Stats& sum, const ChaosAds::Stats& s) {
    sum.loads += s.loads;
    sum.shows += s.shows;
    sum.cards += s.cards;
    sum.events += s.events;
    sum.outOfOrder += s.outOfOrder;
    sum.afterDestroy += s.afterDestroy;
    sum.duringPause += s.duringPause;
    sum.twice += s.twice;
    sum.insideCalls += s.insideCalls;
    sum.backKeyCloses += s.backKeyCloses;
}

// A way-out probe running in a copy of the process.
struct Probe {
    // -1 means that no probe is out; CollectProbe looks at this alone, and fd is an open pipe end
    // only while it is set.
    pid_t pid = -1;
    int fd = -1;
    std::int64_t frame = 0;
    std::vector<InputEvent> input;  // the latest input when it started, for a record
};

// What breaks a rule on purpose (the soak's own tests): done after a frame from the
// sabotage's frame on, each frame the state allows, until the rule is seen broken.
class Saboteur {
  public:
    explicit Saboteur(std::optional<Sabotage> sabotage) : sabotage_(sabotage) {}

    // Runs between the frame and the watch's check, so the damage is there to be seen in the same
    // frame. With a sabotage at frame 100, frames 0 to 99 pass untouched.
    void AfterFrame(Launch& launch, const Watch& watch, std::int64_t frame,
                    const FinishedBests& finishedBests) {
        if (!sabotage_ || frame < sabotage_->frame) {
            return;
        }
        FallGameBehaviour& game = launch.Game();
        MainManager& manager = launch.Manager();
        const FallGameLogic* logic = game.GetLogic();
        switch (sabotage_->rule) {
            case Rule::ViewBlocks:
                // A block shown in an empty cell.
                if (logic != nullptr && !game.GetBlockObjects().empty()) {
                    const auto& blocks = logic->fallenBlocks;
                    for (std::size_t i = 0; i < blocks.size(); ++i) {
                        SceneObject* object = game.GetBlockObjects()[i];
                        if (blocks[i] < 0 && object != nullptr && object->GetRenderer()) {
                            object->GetRenderer()->SetEnabled(true);
                            break;
                        }
                    }
                }
                break;
            case Rule::OneMenu: {
                // A menu shown that is not the top one.
                const auto& menus = launch.Index().Menus();
                for (MenuBehaviour* menu : menus) {
                    if (menu != manager.TopMenu()) {
                        menu->GetSceneObject().SetActive(true);
                        break;
                    }
                }
                break;
            }
            case Rule::AdvanceWhenFree:
                // The game let go under a menu.
                if (manager.TopMenu() != nullptr) {
                    game.SetPaused(false);
                }
                break;
            case Rule::WayOut:
                // Everything frozen under a cover that never goes.
                if (!stuck_ && watch.WasPlaying()) {
                    stuck_ = &launch.Loop().GetScene().CreateObject("stuck");
                    launch.Loop().Graph().SetModalRoot(stuck_);
                }
                break;
            case Rule::OneContinue:
                // Games ended at once, and a reward at every game over, whatever the
                // continues left.
                if (game.IsGameOver()) {
                    manager.Reward(true);
                } else if (watch.WasPlaying()) {
                    game.GameOver();
                }
                break;
            // The steps run backwards through the branches, one a frame at most: a playing game
            // with a score is ended, the offer is given up, and once the finished game's key is
            // recorded the stored best goes to 0.
            case Rule::BestKept:
                // A game with a score ended at once and given up, then the stored best lowered
                // below its score.
                if (finishedBests.contains(game.BestScoreKey())) {
                    launch.Backend().GetPreferences().SetInt(game.BestScoreKey(), 0);
                    // RunPrefs::StoredBest reads what was saved, not what was set.
                    launch.Backend().GetPreferences().Save();
                } else if (game.IsGameOver() && manager.TopMenu() != nullptr &&
                           static_cast<const MenuBehaviour*>(manager.TopMenu()) ==
                               launch.Session().App().shell.menus.offer) {
                    manager.ContinueEndGame();
                } else if (watch.WasPlaying() && game.GetScore() > 0) {
                    game.GameOver();
                }
                break;
            case Rule::NoObjectsWhilePlaying:
                if (watch.WasPlaying()) {
                    launch.Loop().GetScene().CreateObject("sabotage");
                }
                break;
            case Rule::PoolBounded:
                // Tiles taken from the pool and never handed back.
                if (watch.WasPlaying() && logic != nullptr) {
                    TilePrefabFactory::CreateTile(
                        logic->playgroundMapping.IntToCoord(0), TilePrefabFactory::TileForm::Flat,
                        Rgba(1.0f, 0.0f, 1.0f, 1.0f), &game.GetSceneObject());
                }
                break;
            case Rule::Crash:
                // Ends the process by a signal, past Run's catch, so no JobResult comes back.
                std::abort();
        }
    }

  private:
    std::optional<Sabotage> sabotage_;
    SceneObject* stuck_ = nullptr;
};

// One job's state and its steps. The context comes first because the player, launch and watch are
// built on it. Run moves the result out, so an object is good for one call.
class JobRun {
  public:
    JobRun(const JobOptions& options, const std::function<void(std::int64_t)>& progress)
        : context_(options), progress_(progress), saboteur_(options.sabotage) {
        result_.options = options;
    }

    JobResult Run() {
        const JobOptions& options = context_.options;
        const auto start = std::chrono::steady_clock::now();
        try {
            player_ = MakePlayer(options.driver, context_);
            StartApp();
            // A tenth of the run, 1000 frames of 10000; under ten frames the division gives 0,
            // which the count after a frame never shows, hence the least of 1.
            const std::int64_t warmFrame = std::max<std::int64_t>(1, options.frames / 10);
            while (context_.frame < options.frames && !result_.broken) {
                Frame();
                if (context_.frame == warmFrame) {
                    result_.rssWarmKb = ResidentKb();
                }
                // The peak as sampled: a forked job's own maximum (getrusage) leaves out the
                // pages it shares with the parent.
                if (context_.frame % 4096 == 0) {
                    result_.peakRssKb = std::max(result_.peakRssKb, ResidentKb());
                }
                if (progress_) {
                    progress_(context_.frame);
                }
            }
            // The last probe may still be searching; this waits for it, or its verdict would be
            // lost.
            CollectProbe();
        } catch (const std::exception& e) {
            // The probe out now started from an earlier frame, so its failure is recorded ahead of
            // the exception.
            CollectProbe();
            Found(Broken{Rule::Crash, context_.frame, std::string("an exception: ") + e.what()});
        }
        result_.seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        result_.frames = context_.frame;
        result_.gamesStarted = context_.gamesStarted;
        result_.launches = context_.launches;
        result_.inputEvents = context_.trace.Total();
        result_.rssEndKb = ResidentKb();
        result_.peakRssKb = std::max(result_.peakRssKb, result_.rssEndKb);
        // No launch is left when making the next one threw; StartApp had by then added the old
        // one's figures.
        if (launch_ && launch_->Chaos() != nullptr) {
            Add(result_.chaos, launch_->Chaos()->GetStats());
        }
        // The input that led to the broken frame: a probe's verdict comes frames later.
        for (const InputEvent& e : brokenInput_.value_or(context_.trace.Latest())) {
            result_.input.push_back(e.Text());
        }
        result_.log = context_.log.Latest();
        // The watch was built on the launch, so it goes first.
        watch_.reset();
        launch_.reset();
        return std::move(result_);
    }

  private:
    void StartApp() {
        if (launch_ && launch_->Chaos() != nullptr) {
            Add(result_.chaos, launch_->Chaos()->GetStats());
        }
        watch_.reset();
        // Without this the assignment below would build the new launch while the old one still
        // lived, two apps over one context and one preference store.
        launch_.reset();
        launch_ = std::make_unique<Launch>(context_, context_.launches++);
        watch_ = std::make_unique<Watch>(*launch_, context_, finishedBests_, result_.watch);
        player_->Begin(*launch_);
    }

    // Later breaks are dropped, so callers report in the order of the frames the breaks belong to.
    void Found(const Broken& broken) {
        if (!result_.broken) {
            result_.broken = broken;
        }
    }

    // One step of the run. The order matters: input before the frame it is meant for, the sabotage
    // before the check, the check before the player reacts and before a probe copies the state, so
    // that probes start from states that passed.
    void Frame() {
        player_->BeforeFrame(*launch_);
        launch_->Loop().RunFrame();
        // The headless sound keeps every effect played: a long run keeps none.
        launch_->Backend().Headless().Recording().Clear();
        const std::int64_t frame = context_.frame++;
        saboteur_.AfterFrame(*launch_, *watch_, frame, finishedBests_);
        watch_->AfterFrame(frame);
        if (watch_->Found()) {
            // A probe of an earlier frame that failed came first.
            CollectProbe();
            Found(*watch_->Found());
            return;
        }
        player_->AfterFrame(*launch_);
        // An app that quits in this frame starts again next: nothing to probe in it.
        if (context_.options.probeEvery > 0 &&
            context_.probeRandom.OneIn(static_cast<std::uint64_t>(context_.options.probeEvery)) &&
            !launch_->Backend().IsQuitRequested()) {
            // Waits for the previous probe, so one copy at most is out at a time.
            CollectProbe();
            if (result_.broken) {
                return;
            }
            StartProbe(frame);
        }
        if (launch_->Backend().IsQuitRequested()) {
            StartApp();
        }
    }

    // A copy of the process (fork) looks for the way back to play from this state, while the
    // run goes on; its verdict is collected before the next probe starts.
    void StartProbe(std::int64_t frame) {
        // Text still in a buffer would be copied by fork and could be written by both processes.
        std::fflush(nullptr);
        int fds[2];
        if (pipe(fds) != 0) {
            throw std::runtime_error("pipe failed");
        }
        const pid_t pid = fork();
        if (pid < 0) {
            close(fds[0]);
            close(fds[1]);
            throw std::runtime_error("fork failed");
        }
        if (pid == 0) {
            close(fds[0]);
            // Stays 4 when an exception cuts the search short; 0 means a way was found and 3 that
            // none was.
            int status = 4;
            std::string detail;
            try {
                // Before the first frame of the search, or its saves would land in the run's
                // preference file.
                context_.prefs.Detach();
                Launch& launch = *launch_;
                const WayOutResult way = FindWayOut(launch, [&] {
                    launch.Loop().RunFrame();
                    ++context_.frame;
                });
                // The text is the frame count, a space and the rest; the exception's text starts
                // with 0 to keep that form.
                detail = std::to_string(way.frames) + " " + way.detail;
                status = way.found ? 0 : 3;
            } catch (const std::exception& e) {
                detail = std::string("0 an exception: ") + e.what();
            }
            const char* p = detail.c_str();
            std::size_t left = detail.size();
            while (left > 0) {
                const ssize_t n = write(fds[1], p, left);
                if (n <= 0) {
                    break;
                }
                p += n;
                left -= static_cast<std::size_t>(n);
            }
            close(fds[1]);
            // No exit handlers or flushes: they belong to the run.
            _exit(status);
        }
        // The child holds the other copy of this end. Kept open here, it would keep CollectProbe's
        // read from ever meeting the end of the data.
        close(fds[1]);
        probe_ = Probe{pid, fds[0], frame, context_.trace.Latest()};
        ++result_.probes;
    }

    void CollectProbe() {
        if (probe_.pid < 0) {
            return;
        }
        std::string text;
        char buffer[512];
        for (;;) {
            // Read to the end before waitpid: a child with more text than the pipe holds would
            // otherwise block in write while the run waits for its exit.
            const ssize_t n = read(probe_.fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                break;
            }
            text.append(buffer, static_cast<std::size_t>(n));
        }
        close(probe_.fd);
        int status = 0;
        while (waitpid(probe_.pid, &status, 0) < 0 && errno == EINTR) {
        }
        const Probe probe = std::move(probe_);
        // Cleared before the verdict, so that a second call, as after the loop or in the catch,
        // returns at once.
        probe_ = Probe{};
        // "412 no button" gives 412 frames and the detail "no button". A child that died before
        // writing leaves no text, hence 0 frames and an empty detail.
        const std::size_t space = text.find(' ');
        result_.probeFrames += std::atoll(text.substr(0, space).c_str());
        const std::string detail = space == std::string::npos ? "" : text.substr(space + 1);
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
            return;
        }
        if (!result_.broken) {
            // Kept when this verdict will be the recorded one, as the trace has gone on since the
            // probe began.
            brokenInput_ = probe.input;
        }
        if (WIFEXITED(status) && WEXITSTATUS(status) == 3) {
            Found(Broken{Rule::WayOut, probe.frame, detail});
        } else if (WIFSIGNALED(status)) {
            Found(Broken{
                Rule::Crash, probe.frame,
                "the way out from this frame died of signal " + std::to_string(WTERMSIG(status))});
        } else {
            Found(Broken{Rule::Crash, probe.frame,
                         "the way out from this frame ended with status " +
                             std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) +
                             (detail.empty() ? "" : ": " + detail)});
        }
    }

    JobContext context_;
    std::function<void(std::int64_t)> progress_;
    Saboteur saboteur_;
    JobResult result_;
    std::unique_ptr<Player> player_;
    std::unique_ptr<Launch> launch_;
    std::unique_ptr<Watch> watch_;
    FinishedBests finishedBests_;
    Probe probe_;
    std::optional<std::vector<InputEvent>> brokenInput_;
};

}  // namespace

JobResult RunJob(const JobOptions& options, const std::function<void(std::int64_t)>& progress) {
    return JobRun(options, progress).Run();
}

}  // namespace tessfall::soak
