/*
 * Runs soak jobs in child processes and turns their results into printed figures, a replayable
 * record and an exit status. RunSoak parses the options, RunCommand builds the list of jobs (new
 * ones, or one from a record), RunJobs forks them and polls their pipes, and Report sums up. A
 * child sends its result as one line of JSON, which the parent rebuilds with the options it
 * already holds. A child that ends without a result or with a bad exit is given a made-up Crash
 * result, so Report finds a result in each job.
 */
#include "soak/Soak.h"

#include "logic/GameTiling.h"
#include "soak/Job.h"
#include "soak/Record.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iomanip>
#include <map>
#include <ostream>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace tessfall::soak {

namespace {

using Json = nlohmann::ordered_json;

// What the command line asked for.
struct Command {
    // Job i runs with these options and this seed plus i; a replay takes its options from the
    // record instead.
    JobOptions job;
    int jobs = 1;
    std::string recordPath;  // where a broken rule's record goes; empty: chosen from the seed
    // When set, one job runs whatever `jobs` says, and a broken rule writes no new record.
    std::string replayPath;
    // Also silences the progress lines; a job that broke a rule is still printed.
    bool quiet = false;
};

// ChaosFromJson reads these keys back with at(), which throws for a missing one, so a counter
// added here must be added there too.
Json ChaosJson(const ChaosAds::Stats& s) {
    return {{"loads", s.loads},
            {"shows", s.shows},
            {"cards", s.cards},
            {"events", s.events},
            {"outOfOrder", s.outOfOrder},
            {"afterDestroy", s.afterDestroy},
            {"duringPause", s.duringPause},
            {"twice", s.twice},
            {"insideCalls", s.insideCalls},
            {"backKeyCloses", s.backKeyCloses}};
}

ChaosAds::Stats ChaosFromJson(const Json& j) {
    ChaosAds::Stats s;
    s.loads = j.at("loads");
    s.shows = j.at("shows");
    s.cards = j.at("cards");
    s.events = j.at("events");
    s.outOfOrder = j.at("outOfOrder");
    s.afterDestroy = j.at("afterDestroy");
    s.duringPause = j.at("duringPause");
    s.twice = j.at("twice");
    s.insideCalls = j.at("insideCalls");
    s.backKeyCloses = j.at("backKeyCloses");
    return s;
}

// A job's result as its process hands it to the parent, options aside (the parent has them).
Json ResultJson(const JobResult& r) {
    Json j;
    if (r.broken) {
        j["broken"] = {{"rule", std::string(kRuleNames.Name(r.broken->rule))},
                       {"frame", r.broken->frame},
                       {"detail", r.broken->detail}};
    } else {
        j["broken"] = nullptr;
    }
    j["frames"] = r.frames;
    j["seconds"] = r.seconds;
    j["games"] = r.gamesStarted;
    j["launches"] = r.launches;
    j["probes"] = r.probes;
    j["probeFrames"] = r.probeFrames;
    j["inputEvents"] = r.inputEvents;
    // The watch's figures lie flat beside the job's own, and some keys are shorter than the fields
    // (eliminationsShown goes as "eliminations"), so ResultFromJson has to spell each of them the
    // same way.
    j["gameOverMenus"] = r.watch.gameOverMenus;
    j["continues"] = r.watch.continues;
    j["menusReached"] = r.watch.menusReached;
    j["peakObjects"] = r.watch.peakObjects;
    j["poolSize"] = r.watch.poolSize;
    j["poolBound"] = r.watch.poolBound;
    j["poolGrowthWhilePlaying"] = r.watch.poolGrowthWhilePlaying;
    j["eliminations"] = r.watch.eliminationsShown;
    j["tilingSwitches"] = r.watch.tilingSwitches;
    j["chaos"] = ChaosJson(r.chaos);
    j["rssWarmKb"] = r.rssWarmKb;
    j["rssEndKb"] = r.rssEndKb;
    j["peakRssKb"] = r.peakRssKb;
    j["input"] = r.input;
    j["log"] = r.log;
    return j;
}

// The inverse of ResultJson. The options come from the parent's copy, since the child does not
// send them.
JobResult ResultFromJson(const JobOptions& options, const Json& j) {
    JobResult r;
    r.options = options;
    if (const Json& b = j.at("broken"); b.is_object()) {
        // A rule name the table does not know is taken as Crash rather than dropped, so the job
        // still counts as broken.
        r.broken = Broken{kRuleNames.Parse(b.at("rule").get<std::string>()).value_or(Rule::Crash),
                          b.at("frame"), b.at("detail")};
    }
    r.frames = j.at("frames");
    r.seconds = j.at("seconds");
    r.gamesStarted = j.at("games");
    r.launches = j.at("launches");
    r.probes = j.at("probes");
    r.probeFrames = j.at("probeFrames");
    r.inputEvents = j.at("inputEvents");
    r.watch.gameOverMenus = j.at("gameOverMenus");
    r.watch.continues = j.at("continues");
    r.watch.menusReached = j.at("menusReached").get<std::map<std::string, std::int64_t>>();
    r.watch.peakObjects = j.at("peakObjects");
    r.watch.poolSize = j.at("poolSize");
    r.watch.poolBound = j.at("poolBound");
    r.watch.poolGrowthWhilePlaying = j.at("poolGrowthWhilePlaying");
    r.watch.eliminationsShown = j.at("eliminations");
    r.watch.tilingSwitches = j.at("tilingSwitches");
    r.chaos = ChaosFromJson(j.at("chaos"));
    r.rssWarmKb = j.at("rssWarmKb");
    r.rssEndKb = j.at("rssEndKb");
    r.peakRssKb = j.at("peakRssKb");
    r.input = j.at("input").get<std::vector<std::string>>();
    r.log = j.at("log").get<std::vector<std::string>>();
    return r;
}

// write() may take just part of the text, so it is called until nothing is left, and again after
// an interrupting signal. Any other failure returns without a word; the parent then finds no
// complete result line and FinishJob reports the job as died.
void WriteAll(int fd, const std::string& text) {
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t n = write(fd, p, left);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
}

// A job in a process of its own: the app's shell keeps process-wide state (the advertising
// manager, the tile pool, the main manager's instance), so two apps never share a process. Its
// pipe carries "frame N" lines as it goes and one "result {...}" line at the end; a process
// that dies first leaves the frame it had reached.
struct JobProcess {
    JobOptions options;
    // The frames the job has run, kept by it in memory shared with the parent at every frame,
    // so that a job that dies tells its frame.
    std::atomic<std::int64_t>* framesRun = nullptr;
    pid_t pid = -1;
    // The parent's read end of the pipe; FinishJob closes it.
    int fd = -1;
    // Bytes read but not yet ended by a newline; a long result line can arrive over several reads.
    std::string text;
    // From the pipe's "frame" lines while the job runs, so it lags behind framesRun until
    // FinishJob takes the larger of the two.
    std::int64_t lastFrame = 0;
    // Set by the "result" line, or by FinishJob for a job that died, so it holds a value once
    // `done` is true.
    std::optional<JobResult> result;
    bool done = false;
    std::chrono::steady_clock::time_point started;
    // Wall time from the start to the reaping, used as the result's time when the job died.
    double seconds = 0.0;
};

// Forks one job. The parent returns with the pid and the pipe's read end filled in; the child runs
// the job and leaves through std::exit, so it does not return from here.
void StartJob(JobProcess& job) {
    // Text still in stdio buffers would be copied by fork and printed a second time when the child
    // exits.
    std::fflush(nullptr);
    int fds[2];
    if (pipe(fds) != 0) {
        throw std::runtime_error("pipe failed");
    }
    // Shared and anonymous, so parent and child see the same counter after the fork; ordinary
    // memory would be copied, and the child's updates would be lost to the parent. It must
    // therefore be mapped before the fork.
    void* shared = mmap(nullptr, sizeof(std::atomic<std::int64_t>), PROT_READ | PROT_WRITE,
                        MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED) {
        throw std::runtime_error("mmap failed");
    }
    job.framesRun = new (shared) std::atomic<std::int64_t>(0);
    job.started = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid < 0) {
        throw std::runtime_error("fork failed");
    }
    if (pid == 0) {
        close(fds[0]);
        const int fd = fds[1];
        std::atomic<std::int64_t>& framesRun = *job.framesRun;
        const JobResult result = RunJob(job.options, [fd, &framesRun](std::int64_t frame) {
            // Relaxed order is enough, because no other data is read on the strength of this
            // number.
            framesRun.store(frame, std::memory_order_relaxed);
            // The pipe gets just every 4096th frame, for the progress lines: 8192 is sent, 8193 is
            // not. The exact count is in the shared counter.
            if (frame % 4096 == 0) {
                WriteAll(fd, "frame " + std::to_string(frame) + "\n");
            }
        });
        // dump() without an indent puts the whole result on one line and escapes newlines inside
        // strings, which ReadJob relies on when it splits at '\n'.
        WriteAll(fd, "result " + ResultJson(result).dump() + "\n");
        close(fd);
        // The run's own exit: leak checks and flushes of this copy only.
        std::exit(0);
    }
    // The pipe reports its end once no process holds a write end. The parent must drop its own
    // here, before the next job is forked, or that job would inherit it and keep this pipe open.
    close(fds[1]);
    job.pid = pid;
    job.fd = fds[0];
}

// Reads what the job's pipe holds now; false at its end.
bool ReadJob(JobProcess& job) {
    char buffer[65536];
    // Blocks when the pipe is empty, so RunJobs calls this after poll has reported the descriptor.
    const ssize_t n = read(job.fd, buffer, sizeof buffer);
    // An interrupted read says nothing about the pipe; true leaves the job in the next poll round.
    if (n < 0 && errno == EINTR) {
        return true;
    }
    if (n <= 0) {
        return false;
    }
    job.text.append(buffer, static_cast<std::size_t>(n));
    // Handles each complete line in the text. With "frame 4096\nfra" the newline is at 10,
    // lastFrame becomes 4096 and start becomes 11; "fra" stays for the next read.
    std::size_t start = 0;
    for (std::size_t end = job.text.find('\n'); end != std::string::npos;
         end = job.text.find('\n', start)) {
        const std::string_view line(job.text.data() + start, end - start);
        if (line.starts_with("frame ")) {
            job.lastFrame = std::atoll(std::string(line.substr(6)).c_str());
        } else if (line.starts_with("result ")) {
            job.result = ResultFromJson(job.options, Json::parse(line.substr(7)));
        }
        start = end + 1;
    }
    // Erased once after the loop, because `line` points into the text and `start` counts from its
    // beginning.
    job.text.erase(0, start);
    return true;
}

// Called once for a job, when its pipe has ended: reaps the process, frees the shared counter and
// makes sure there is a result.
void FinishJob(JobProcess& job) {
    close(job.fd);
    int status = 0;
    while (waitpid(job.pid, &status, 0) < 0 && errno == EINTR) {
    }
    job.done = true;
    job.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - job.started).count();
    // The counter outlives the child, so it can be ahead of the last line sent: 8192 from the pipe
    // and 9000 here give 9000. It must be read before the memory is unmapped.
    job.lastFrame = std::max(job.lastFrame, job.framesRun->load());
    munmap(job.framesRun, sizeof(std::atomic<std::int64_t>));
    job.framesRun = nullptr;
    // A result is not enough by itself: the child sends it before std::exit, and a check that runs
    // during the exit can still end the process with another status.
    const bool clean = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (job.result && clean) {
        return;
    }
    // Died: of a signal (a sanitizer's report ends in one, or in an exit status of its own).
    JobResult r = job.result.value_or(JobResult{});
    // Figures the child managed to send are kept; options, frames and time are filled in from the
    // parent's side, and the Crash below replaces any rule the result named.
    r.options = job.options;
    r.frames = std::max(r.frames, job.lastFrame);
    r.seconds = job.seconds;
    const std::string how = WIFSIGNALED(status)
                                ? "died of signal " + std::to_string(WTERMSIG(status))
                                : "ended with status " + std::to_string(WEXITSTATUS(status));
    // It died in the frame after the last it finished.
    r.broken = Broken{Rule::Crash, job.lastFrame,
                      "the app " + how + " in frame " + std::to_string(job.lastFrame)};
    job.result = r;
}

// Runs every job at once, each in its own process, and waits for all of them.
void RunJobs(std::vector<JobProcess>& jobs, bool quiet, std::ostream& err) {
    for (JobProcess& job : jobs) {
        StartJob(job);
    }
    std::vector<pollfd> fds;
    auto lastReport = std::chrono::steady_clock::now();
    for (;;) {
        // Rebuilt in each round, so finished jobs, whose descriptors are closed, drop out; an
        // empty list ends the loop.
        fds.clear();
        for (const JobProcess& job : jobs) {
            if (!job.done) {
                fds.push_back({job.fd, POLLIN, 0});
            }
        }
        if (fds.empty()) {
            break;
        }
        // The one-second limit lets the progress line below appear even when no job writes. After
        // an interrupting signal the events are still the zeros set above, so nothing is read in
        // that round.
        if (poll(fds.data(), fds.size(), 1000) < 0 && errno != EINTR) {
            throw std::runtime_error("poll failed");
        }
        for (JobProcess& job : jobs) {
            if (job.done) {
                continue;
            }
            const auto it = std::find_if(fds.begin(), fds.end(),
                                         [&](const pollfd& p) { return p.fd == job.fd; });
            // A hang-up is handled by reading too, since the pipe may still hold data, such as the
            // result line. ReadJob returns false when the pipe is drained, and the job is finished
            // then.
            if (it != fds.end() && (it->revents & (POLLIN | POLLHUP | POLLERR)) != 0 &&
                !ReadJob(job)) {
                FinishJob(job);
            }
        }
        const auto now = std::chrono::steady_clock::now();
        if (!quiet && now - lastReport > std::chrono::seconds(10)) {
            lastReport = now;
            std::int64_t frames = 0;
            std::int64_t wanted = 0;
            for (const JobProcess& job : jobs) {
                // A job without a result counts by its last "frame" line, so the sum moves in
                // steps of 4096 frames.
                frames += job.result ? job.result->frames : job.lastFrame;
                wanted += job.options.frames;
            }
            err << "tessfall-soak: " << frames << " of " << wanted << " frames\n" << std::flush;
        }
    }
}

// 1536 kB becomes "1.5 MB".
std::string Megabytes(std::int64_t kb) {
    std::ostringstream text;
    text << std::fixed << std::setprecision(1) << static_cast<double>(kb) / 1024.0 << " MB";
    return text.str();
}

// Cuts off the fraction, and gives 0 when no time was measured instead of dividing by zero.
long long PerSecond(double count, double seconds) {
    return seconds > 0.0 ? static_cast<long long>(count / seconds) : 0;
}

// The map is sorted by name, so the same menus come out in the same order in each job and in the
// total.
std::string MenusText(const std::map<std::string, std::int64_t>& menus) {
    if (menus.empty()) {
        return "none";
    }
    std::string text;
    for (const auto& [name, count] : menus) {
        text += (text.empty() ? "" : ", ") + name + " " + std::to_string(count);
    }
    return text;
}

std::string Describe(const JobOptions& o) {
    return std::string(kTilingNames.Name(o.tess)) + ", driver " +
           std::string(kDriverNames.Name(o.driver)) + ", ads " + AdsName(o.ads) + ", seed " +
           std::to_string(o.seed);
}

void PrintJob(std::ostream& out, const JobResult& r) {
    out << "job " << Describe(r.options) << ": frames " << r.frames << ", games " << r.gamesStarted
        << ", continues " << r.watch.continues << ", game-over menus " << r.watch.gameOverMenus
        << ", starts of the app " << r.launches << "\n"
        << "  menus reached: " << MenusText(r.watch.menusReached) << "\n"
        << "  peak scene objects " << r.watch.peakObjects << ", pool size " << r.watch.poolSize
        << " (bound " << r.watch.poolBound << "), peak RSS " << Megabytes(r.peakRssKb) << " (warm "
        << Megabytes(r.rssWarmKb) << ", end " << Megabytes(r.rssEndKb) << ")\n"
        << "  " << PerSecond(static_cast<double>(r.frames), r.seconds) << " frames/s, " << r.probes
        << " way-out probes (" << r.probeFrames << " frames), " << r.inputEvents
        << " input events, " << r.watch.eliminationsShown << " eliminations shown, "
        << r.watch.tilingSwitches << " tiling switches\n";
    if (r.options.ads.chaos) {
        const ChaosAds::Stats& c = r.chaos;
        out << "  ad chaos: " << c.loads << " loads, " << c.shows << " shows, " << c.cards
            << " cards, " << c.events << " events (" << c.outOfOrder << " out of order, "
            << c.afterDestroy << " after destroy, " << c.duringPause << " during a pause, "
            << c.twice << " twice, " << c.insideCalls << " inside a call), " << c.backKeyCloses
            << " cards closed by the player\n";
    }
}

// Cuts a result down to what a replay needs and a reader wants to see.
Record RecordOf(const JobResult& r) {
    Record record;
    record.options = r.options;
    // The run up to the broken frame decides it; a replay need not go further.
    if (r.broken) {
        // Frames count from 0, so a rule broken at frame 4711 needs 4712 frames. The minimum
        // matters for a crash after the last frame: with 100 wanted and a crash at 100, the record
        // keeps 100 instead of 101.
        record.options.frames = std::min(r.options.frames, r.broken->frame + 1);
    }
    record.broken = r.broken;
    // Input after the broken frame (a probe's verdict comes later) did not lead there.
    for (const std::string& line : r.input) {
        // An input line starts with its frame number, where atoll stops reading: with a break at
        // frame 4711, "4705 press 120.5 800.0" stays and a line of frame 4712 is left out.
        if (!r.broken || std::atoll(line.c_str()) <= r.broken->frame) {
            record.input.push_back(line);
        }
    }
    // The log lines are not filtered by frame, unlike the input.
    record.log = r.log;
    return record;
}

// The seed is part of the name, so jobs of one run get different files, such as
// tessfall-soak-Tri1-random-chaos-7.json.
std::string DefaultRecordPath(const JobOptions& o) {
    return "tessfall-soak-" + std::string(kTilingNames.Name(o.tess)) + "-" +
           std::string(kDriverNames.Name(o.driver)) + "-" + AdsName(o.ads) + "-" +
           std::to_string(o.seed) + ".json";
}

// Prints the figures and writes a record for the first broken rule; the exit status.
int Report(const Command& command, const std::vector<JobProcess>& jobs, double wallSeconds,
           std::ostream& out, std::ostream& err) {
    std::int64_t frames = 0;
    std::int64_t games = 0;
    std::int64_t continues = 0;
    std::int64_t broken = 0;
    std::int64_t peakObjects = 0;
    std::int64_t pool = 0;
    std::int64_t peakRss = 0;
    double jobSeconds = 0.0;
    std::map<std::string, std::int64_t> menus;
    // First in job order, which is seed order, and not the first to break in time.
    const JobResult* first = nullptr;
    for (const JobProcess& job : jobs) {
        // RunJobs returns after each job is done, so the result is there.
        const JobResult& r = *job.result;
        if (!command.quiet || r.broken) {
            PrintJob(out, r);
        }
        frames += r.frames;
        games += r.gamesStarted;
        continues += r.watch.continues;
        // Objects, pool and memory belong to one process each, so the total shows the largest;
        // frames, games and continues are summed.
        peakObjects = std::max(peakObjects, r.watch.peakObjects);
        pool = std::max(pool, r.watch.poolSize);
        peakRss = std::max(peakRss, r.peakRssKb);
        // Summing the jobs' times gives the speed of one job: 4 jobs of 1000 frames in 10 s each
        // make 4000 / 40 = 100 frames/s, while the wall time gives 4000 / 10 = 400 for all at
        // once.
        jobSeconds += r.seconds;
        for (const auto& [name, count] : r.watch.menusReached) {
            menus[name] += count;
        }
        if (r.broken) {
            ++broken;
            if (first == nullptr) {
                first = &r;
            }
        }
    }
    out << "total: " << jobs.size() << " job(s), frames " << frames << ", games " << games
        << ", continues " << continues << ", broken rules " << broken << "\n"
        << "  menus reached: " << MenusText(menus) << "\n"
        << "  peak scene objects " << peakObjects << ", pool size " << pool << ", peak RSS "
        << Megabytes(peakRss) << " (of one job)\n"
        << "  " << PerSecond(static_cast<double>(frames), jobSeconds) << " frames/s in one job, "
        << PerSecond(static_cast<double>(frames), wallSeconds) << " frames/s with " << jobs.size()
        << " job(s) at once\n";
    if (first == nullptr) {
        return 0;
    }
    const Broken& b = *first->broken;
    out << "BROKEN " << kRuleNames.Name(b.rule) << " at frame " << b.frame << " ("
        << Describe(first->options) << "): " << b.detail << "\n";
    // A replay already has its record, so none is written for it.
    if (command.replayPath.empty()) {
        const std::string path =
            command.recordPath.empty() ? DefaultRecordPath(first->options) : command.recordPath;
        try {
            WriteRecordFile(path, RecordOf(*first));
            out << "record: " << path << " (replay: tessfall-soak --replay " << path << ")\n";
        } catch (const InputError& e) {
            // Failing to write the record is reported, but the status stays 1, because the broken
            // rule is the outcome.
            err << "tessfall-soak: " << e.what() << "\n";
        }
    }
    return 1;
}

// Builds the jobs' options, runs them and reports. An unreadable record throws InputError from
// here, before any process is started.
int RunCommand(const Command& command, std::ostream& out, std::ostream& err) {
    std::vector<JobProcess> jobs;
    if (!command.replayPath.empty()) {
        const Record record = ReadRecordFile(command.replayPath);
        out << "replay " << command.replayPath << ": " << Describe(record.options) << ", "
            << record.options.frames << " frames";
        if (record.broken) {
            out << ", recorded " << kRuleNames.Name(record.broken->rule) << " at frame "
                << record.broken->frame;
        }
        out << "\n";
        jobs.emplace_back();
        jobs.back().options = record.options;
    } else {
        out << "soak " << Describe(command.job) << ", " << command.job.frames << " frames per job, "
            << command.jobs << " job(s)\n";
        for (int i = 0; i < command.jobs; ++i) {
            JobOptions o = command.job;
            // Seeds follow one another: seed 7 with 3 jobs plays 7, 8 and 9, and each can be run
            // again alone with its own seed.
            o.seed = command.job.seed + static_cast<std::uint32_t>(i);
            jobs.emplace_back();
            jobs.back().options = o;
        }
    }
    // Flushed before the fork for the same reason as the stdio buffers in StartJob: a child must
    // not inherit unwritten output.
    out << std::flush;
    const auto start = std::chrono::steady_clock::now();
    RunJobs(jobs, command.quiet, err);
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return Report(command, jobs, wall, out, err);
}

}  // namespace

// Returns the exit status and throws neither parse errors nor InputError, which both become status
// 2.
int RunSoak(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    CLI::App app{
        "tessfall-soak: the whole app, headless and far faster than real time, played by a bot "
        "or by random input, every rule checked at every frame. Exit status 0: every rule "
        "held; 1: a rule broke (a record that replays it is written); 2: bad input."};
    Command command;
    // The names start from the defaults in JobOptions, so an option left out parses back to the
    // same value below.
    std::string tess(kTilingNames.Name(command.job.tess));
    std::string driver(kDriverNames.Name(command.job.driver));
    std::string ads = "sim";
    std::string sabotage;
    app.add_option("--tess", tess, "tiling: " + kTilingNames.Alternatives());
    app.add_option("--seed", command.job.seed, "seed of the first job (job i plays seed + i)");
    app.add_option("--frames", command.job.frames, "frames in each job")
        ->check(CLI::PositiveNumber);
    app.add_option("--driver", driver, "who plays: " + kDriverNames.Alternatives());
    app.add_option(
        "--ads", ads,
        "the advertising package: " + std::string(engine::kAdModeNames) + " (simulated) or chaos");
    app.add_option("--prefs", command.job.prefs,
                   "the desktop's preference file to keep the best in (default: in memory)");
    app.add_option("--jobs", command.jobs, "jobs at once, each a process with its own seed")
        ->check(CLI::Range(1, 256));
    app.add_option("--record", command.recordPath,
                   "where the record of a broken rule goes (default: "
                   "tessfall-soak-TESS-DRIVER-ADS-SEED.json)");
    app.add_option("--replay", command.replayPath, "replay a record instead of a new run");
    app.add_option("--probe-every", command.job.probeEvery,
                   "frames between way-out probes, on average (0: none)")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--sabotage", sabotage,
                   "break RULE (from FRAME on) on purpose, to see the check catch it: "
                   "RULE[@FRAME]");
    app.add_flag("--quiet", command.quiet, "only the totals, and a broken job");
    try {
        app.parse(argc, argv);
        // Names are checked after the parse, against the same tables that supply the help text, so
        // a new entry in a table needs no change here.
        const auto t = kTilingNames.Parse(tess);
        if (!t) {
            throw InputError("unknown tiling \"" + tess + "\" (expected " +
                             kTilingNames.Alternatives() + ")");
        }
        command.job.tess = *t;
        const auto d = kDriverNames.Parse(driver);
        if (!d) {
            throw InputError("unknown driver \"" + driver + "\" (expected " +
                             kDriverNames.Alternatives() + ")");
        }
        command.job.driver = *d;
        command.job.ads = ParseAds(ads);
        if (!sabotage.empty()) {
            command.job.sabotage = ParseSabotage(sabotage);
        }
        return RunCommand(command, out, err);
    } catch (const CLI::ParseError& e) {
        // A request for help also arrives as a ParseError, with exit code 0. Other codes are
        // folded into 2, since 1 means that a rule broke.
        return app.exit(e, out, err) == 0 ? 0 : 2;
    } catch (const InputError& e) {
        err << "tessfall-soak: " << e.what() << "\n";
        return 2;
    }
}

}  // namespace tessfall::soak
