#include "engine/sdl/PrefsFile.h"

#include <climits>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace tessfall::engine {
namespace {

constexpr std::string_view kHeader = "# tessfall preferences: one key=value per line\n";

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && IsBlank(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

// A decimal 32-bit integer with an optional sign and nothing else; out-of-range numbers fail.
bool ParseInt32(std::string_view text, std::int32_t& value) {
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') {
            return false;
        }
    }
    if (text.empty()) {
        return false;
    }
    std::int32_t parsed = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (error != std::errc() || end != text.data() + text.size()) {
        return false;
    }
    value = parsed;
    return true;
}

std::string ErrnoText(int error = errno) {
    return std::strerror(error);
}

bool IsDigits(std::string_view s) {
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The folder part of a path, with its slash ("" for a bare name).
std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The file a path names in the end: its chain of symbolic links followed. A missing last target
// is fine (a save makes it); a loop ends after as many links as the system itself follows.
std::string FollowLinks(std::string path) {
    for (int hop = 0; hop < 40; ++hop) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            return path;
        }
        std::string link(PATH_MAX, '\0');
        const ssize_t length = ::readlink(path.c_str(), link.data(), link.size());
        if (length <= 0) {
            return path;
        }
        link.resize(static_cast<std::size_t>(length));
        path = link.front() == '/' ? link : FolderOf(path) + link;
    }
    return path;
}

// "<name>.tmp.PID.N", the temporaries this store writes, or "<name>.tmp", those of earlier
// builds.
bool IsOwnTemporary(std::string_view entry, std::string_view name) {
    if (!entry.starts_with(name)) {
        return false;
    }
    entry.remove_prefix(name.size());
    if (entry == ".tmp") {
        return true;
    }
    if (!entry.starts_with(".tmp.")) {
        return false;
    }
    entry.remove_prefix(5);
    const std::size_t dot = entry.find('.');
    return dot != std::string_view::npos && IsDigits(entry.substr(0, dot)) &&
           IsDigits(entry.substr(dot + 1));
}

// The number of temporaries of the file at target in its folder, removing them when asked.
// Removing only while the lock is held: then no live copy is writing one.
int StaleTemporaries(const std::string& target, bool remove) {
    const std::string folder = FolderOf(target);
    const std::string name = target.substr(folder.size());
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) {
        return 0;
    }
    const int dirFd = ::dirfd(dir);
    int count = 0;
    while (const dirent* entry = ::readdir(dir)) {
        struct stat info {};
        if (IsOwnTemporary(entry->d_name, name) &&
            ::fstatat(dirFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(info.st_mode)) {
            ++count;
            if (remove) {
                ::unlinkat(dirFd, entry->d_name, 0);
            }
        }
    }
    ::closedir(dir);
    return count;
}

double MonotonicSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The file as a load or a write finds it.
struct Snapshot {
    enum class Kind { Missing, Read, NotRegular, Failed };
    Kind kind = Kind::Missing;
    std::string bytes;  // what was read: at most kMaxFileBytes + 1
    int error = 0;      // Failed: why
};

Snapshot ReadSnapshot(const std::string& path) {
    Snapshot snapshot;
    // Without blocking: a FIFO opened for reading waits for a writer, forever.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        snapshot.kind = errno == ENOENT ? Snapshot::Kind::Missing : Snapshot::Kind::Failed;
        snapshot.error = errno;
        return snapshot;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        snapshot.kind = Snapshot::Kind::NotRegular;
        return snapshot;
    }
    snapshot.kind = Snapshot::Kind::Read;
    snapshot.bytes.resize(PrefsFile::kMaxFileBytes + 1);
    std::size_t length = 0;
    while (length < snapshot.bytes.size()) {
        const ssize_t n =
            ::read(fd, snapshot.bytes.data() + length, snapshot.bytes.size() - length);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            snapshot.kind = Snapshot::Kind::Failed;
            snapshot.error = errno;
            break;
        }
        if (n == 0) {
            break;
        }
        length += static_cast<std::size_t>(n);
    }
    ::close(fd);
    snapshot.bytes.resize(length);
    return snapshot;
}

// The entries of a snapshot that was read; true when anything in it was dropped.
bool ParseSnapshot(const Snapshot& snapshot, PrefsFile::Entries& out, int& dropped, bool& tooLong) {
    std::string_view text = snapshot.bytes;
    tooLong = text.size() > PrefsFile::kMaxFileBytes;
    if (tooLong) {
        // Keep whole lines only; what lies past the cap is dropped.
        text = text.substr(0, PrefsFile::kMaxFileBytes);
        const std::size_t newline = text.rfind('\n');
        text = text.substr(0, newline == std::string_view::npos ? 0 : newline + 1);
    }
    dropped = PrefsFile::Parse(text, out);
    return dropped > 0 || tooLong;
}

std::atomic<unsigned> temporarySequence{0};

}  // namespace

struct PrefsFile::Raise {
    std::string_view key;
    std::int32_t value;
    std::int32_t defaultValue;
    std::int32_t result = 0;
};

// An exclusive flock on "<target>.lock", released when destroyed (closing the descriptor
// releases it, and so does the end of the process, however it ends).
class PrefsFile::Lock {
  public:
    enum class State { Held, Unavailable, TimedOut };

    Lock(const std::string& target, const std::function<void()>& onBusy) {
        fd_ = ::open((target + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd_ < 0) {
            // A folder that cannot take the lock file cannot take the temporary either: the
            // write that follows says why.
            state_ = State::Unavailable;
            return;
        }
        if (TryLock() || state_ == State::Unavailable) {
            return;
        }
        if (onBusy) {
            onBusy();
        }
        // Polled, not blocked on: a copy stopped while holding it must not stop this one.
        const double deadline = MonotonicSeconds() + kLockWaitSeconds;
        while (state_ == State::TimedOut && MonotonicSeconds() < deadline) {
            const timespec pause{0, 2'000'000};
            ::nanosleep(&pause, nullptr);
            TryLock();
        }
    }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;
    ~Lock() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }

    State GetState() const { return state_; }

  private:
    bool TryLock() {
        if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
            state_ = State::Held;
            return true;
        }
        state_ = errno == EWOULDBLOCK || errno == EINTR ? State::TimedOut : State::Unavailable;
        return false;
    }

    int fd_ = -1;
    State state_ = State::TimedOut;
};

PrefsFile::PrefsFile(std::string path, Log log) : path_(std::move(path)), log_(std::move(log)) {}

bool PrefsFile::IsStorableKey(std::string_view key) {
    if (key.empty() || IsBlank(key.front()) || IsBlank(key.back())) {
        return false;
    }
    for (const char c : key) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u > 0x7e || c == '=' || c == '#') {
            return false;
        }
    }
    return true;
}

int PrefsFile::Parse(std::string_view text, Entries& out) {
    out.clear();
    int dropped = 0;
    if (text.starts_with("\xEF\xBB\xBF")) {  // a byte-order mark left by an editor
        text.remove_prefix(3);
    }
    while (!text.empty()) {
        // The store writes whole files only, so a last line without its newline is a hand
        // edit's, and whole.
        const std::size_t newline = text.find('\n');
        std::string_view line = text.substr(0, newline);
        text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        const std::string_view content = Trim(line);
        if (content.empty() || content.front() == '#') {
            continue;
        }
        const std::size_t equals = content.find('=');
        std::int32_t value = 0;
        if (equals == std::string_view::npos) {
            ++dropped;
            continue;
        }
        const std::string_view key = Trim(content.substr(0, equals));
        if (!IsStorableKey(key) || !ParseInt32(Trim(content.substr(equals + 1)), value)) {
            ++dropped;
            continue;
        }
        if (const auto found = out.find(key); found != out.end()) {
            // One of the two values goes: a best keeps the higher (no game lowers a best),
            // another key the later line (an edit appended below the old one).
            ++dropped;
            found->second = IsBestKey(key) ? std::max(found->second, value) : value;
            continue;
        }
        out.emplace(std::string(key), value);
    }
    return dropped;
}

std::string PrefsFile::Format(const Entries& entries) {
    std::string text(kHeader);
    for (const auto& [key, value] : entries) {
        text += key;
        text += '=';
        text += std::to_string(value);
        text += '\n';
    }
    return text;
}

void PrefsFile::Load() {
    entries_.clear();
    unsaved_.clear();
    if (path_.empty()) {
        return;
    }
    const std::string target = FollowLinks(path_);
    if (RefuseIfNotRegular(target)) {
        return;
    }
    // Reading needs no lock (the file is only ever replaced whole); removing a killed copy's
    // temporary does.
    if (StaleTemporaries(target, false) > 0) {
        const Lock lock(target, hooks_.lockBusy);
        if (lock.GetState() == Lock::State::Held) {
            StaleTemporaries(target, true);
        } else if (lock.GetState() == Lock::State::TimedOut) {
            NoteTrouble("prefs: " + target +
                        ".lock stays held by another copy; going on without it");
        }
    }
    const Snapshot snapshot = ReadSnapshot(target);
    switch (snapshot.kind) {
        case Snapshot::Kind::Missing:
            return;
        case Snapshot::Kind::NotRegular:
            Refuse();
            return;
        case Snapshot::Kind::Failed:
            NoteTrouble("prefs: cannot read " + path_ + ": " + ErrnoText(snapshot.error) +
                        "; starting empty");
            return;
        case Snapshot::Kind::Read:
            break;
    }
    int dropped = 0;
    bool tooLong = false;
    if (ParseSnapshot(snapshot, entries_, dropped, tooLong)) {
        NoteTrouble("prefs: ignored " + std::to_string(dropped) + " unreadable or repeated entr" +
                    (dropped == 1 ? "y" : "ies") + (tooLong ? " and everything past 64 KiB" : "") +
                    " in " + path_ + KeepDamaged(target, snapshot.bytes));
    }
}

void PrefsFile::NoteTrouble(const std::string& line) {
    if (!troubleLogged_) {
        troubleLogged_ = true;
        log_(line);
    }
}

bool PrefsFile::HasKey(std::string_view key) const {
    return entries_.find(key) != entries_.end();
}

std::int32_t PrefsFile::GetInt(std::string_view key, std::int32_t defaultValue) const {
    const auto found = entries_.find(key);
    return found == entries_.end() ? defaultValue : found->second;
}

void PrefsFile::SetInt(std::string_view key, std::int32_t value) {
    if (!IsStorableKey(key)) {
        log_("prefs: key \"" + std::string(key) + "\" cannot be stored");
        return;
    }
    entries_.insert_or_assign(std::string(key), value);
    unsaved_.insert_or_assign(std::string(key), Change::Set);
}

std::int32_t PrefsFile::RaiseInt(std::string_view key, std::int32_t value,
                                 std::int32_t defaultValue) {
    if (!IsStorableKey(key)) {
        log_("prefs: key \"" + std::string(key) + "\" cannot be stored");
        return std::max(value, GetInt(key, defaultValue));
    }
    Raise raise{key, value, defaultValue};
    Commit(&raise);
    return raise.result;
}

bool PrefsFile::SaveNow() {
    return Commit(nullptr);
}

void PrefsFile::RaiseInMemory(Raise& raise) {
    const std::int32_t current = GetInt(raise.key, raise.defaultValue);
    raise.result = std::max(current, raise.value);
    if (raise.value > current) {
        entries_.insert_or_assign(std::string(raise.key), raise.value);
        unsaved_.insert_or_assign(std::string(raise.key), Change::Raise);
    }
}

bool PrefsFile::Commit(Raise* raise) {
    const auto inMemoryOnly = [&] {
        if (raise != nullptr) {
            RaiseInMemory(*raise);
        }
        return false;
    };
    if (path_.empty()) {
        const std::int32_t before = raise != nullptr ? GetInt(raise->key, raise->defaultValue) : 0;
        inMemoryOnly();
        if (raise == nullptr || raise->result != before) {
            NoteTrouble("prefs: no preference folder; values are kept for this run only");
        }
        return false;
    }
    const std::string target = FollowLinks(path_);
    if (refused_ || RefuseIfNotRegular(target)) {
        return inMemoryOnly();
    }
    // The file's entries with this copy's changes put over them: a raise as the higher value,
    // a set as its own. False when the file turned out not to be a regular file.
    bool damaged = false;
    const auto merge = [&](const Snapshot& snapshot, Entries& merged) {
        damaged = false;
        switch (snapshot.kind) {
            case Snapshot::Kind::NotRegular:
                return false;
            case Snapshot::Kind::Failed:
                // Unreadable but perhaps writable: this copy's entries stand for it.
                merged = entries_;
                break;
            case Snapshot::Kind::Read: {
                int dropped = 0;
                bool tooLong = false;
                damaged = ParseSnapshot(snapshot, merged, dropped, tooLong);
                break;
            }
            case Snapshot::Kind::Missing:
                break;
        }
        for (const auto& [key, change] : unsaved_) {
            const std::int32_t ours = entries_.at(key);
            const auto stored = merged.find(key);
            if (change == Change::Raise && stored != merged.end()) {
                stored->second = std::max(stored->second, ours);
            } else {
                merged.insert_or_assign(key, ours);
            }
        }
        return true;
    };
    // The raise's outcome on merged; false when there is nothing to write for it.
    const auto applyRaise = [&](Entries& merged) {
        const auto found = merged.find(raise->key);
        const std::int32_t current = found != merged.end() ? found->second : raise->defaultValue;
        raise->result = std::max(current, raise->value);
        if (raise->value <= current) {
            return false;
        }
        merged.insert_or_assign(std::string(raise->key), raise->value);
        return true;
    };

    if (raise != nullptr) {
        // Most game overs beat no best: a look at the file, which is only ever replaced whole,
        // settles those without the lock. A stored best only grows, so the answer holds.
        Entries merged;
        if (merge(ReadSnapshot(target), merged) && !applyRaise(merged)) {
            entries_ = std::move(merged);
            return true;
        }
    }

    const Lock lock(target, hooks_.lockBusy);
    if (lock.GetState() == Lock::State::Held) {
        StaleTemporaries(target, true);
    } else if (lock.GetState() == Lock::State::TimedOut) {
        NoteTrouble("prefs: " + target + ".lock stays held by another copy; going on without it");
    }
    // What the file holds now: another copy may have written since this one read it.
    const Snapshot snapshot = ReadSnapshot(target);
    Entries merged;
    if (!merge(snapshot, merged)) {
        Refuse();
        return inMemoryOnly();
    }
    const bool raised = raise != nullptr && applyRaise(merged);
    entries_ = std::move(merged);
    if (raised) {
        unsaved_.insert_or_assign(std::string(raise->key), Change::Raise);
    } else if (raise != nullptr) {
        return true;
    }
    if (damaged) {
        const std::string kept = KeepDamaged(target, snapshot.bytes);
        if (!kept.empty()) {
            NoteTrouble("prefs: " + path_ + " was damaged since it was read" + kept);
        }
    }
    if (!WriteReplacing(target, Format(entries_))) {
        return false;
    }
    unsaved_.clear();
    return true;
}

bool PrefsFile::WriteReplacing(const std::string& target, const std::string& text) {
    // A name no other copy uses, nor this one for another write: a write never meets another's
    // half-written file, nor truncates one about to be renamed.
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0; ++attempt) {
        temporary = target + ".tmp." + std::to_string(::getpid()) + "." +
                    std::to_string(++temporarySequence);
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 && (errno != EEXIST || attempt >= 100)) {
            NoteTrouble("prefs: cannot write " + temporary + ": " + ErrnoText());
            return false;
        }
    }
    std::size_t written = 0;
    bool ok = true;
    std::string failure;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            ok = false;
            failure = n < 0 ? ErrnoText() : ErrnoText(ENOSPC);
            break;
        }
        written += static_cast<std::size_t>(n);
    }
    // The data must be on disk before the rename makes it the file, or a power cut or a kill
    // on a slow disk could leave an empty file under the real name.
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        failure = ErrnoText();
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
        failure = ErrnoText();
    }
    if (ok && hooks_.beforeRename) {
        hooks_.beforeRename();
    }
    if (ok && std::rename(temporary.c_str(), target.c_str()) != 0) {
        ok = false;
        failure = ErrnoText();
    }
    if (!ok) {
        ::unlink(temporary.c_str());
        NoteTrouble("prefs: cannot save " + path_ + ": " + failure);
        return false;
    }
    // The rename itself lives in the folder's entry list; syncing the folder makes it survive a
    // power cut too. Best effort: the new file is in place either way.
    const std::string folder = FolderOf(target);
    const int folderFd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
    return true;
}

bool PrefsFile::RefuseIfNotRegular(const std::string& target) {
    // stat opens nothing: a device is not even opened.
    struct stat info {};
    if (::stat(target.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        Refuse();
        return true;
    }
    return false;
}

void PrefsFile::Refuse() {
    refused_ = true;
    NoteTrouble("prefs: " + path_ +
                " is not a regular file; preferences are kept for this run only");
}

std::string PrefsFile::KeepDamaged(const std::string& target, const std::string& bytes) const {
    const std::string copy = target + ".bad";
    struct stat file {};
    struct stat kept {};
    if (::stat(target.c_str(), &file) == 0 && ::stat(copy.c_str(), &kept) == 0 &&
        file.st_dev == kept.st_dev && file.st_ino == kept.st_ino) {
        return {};  // kept already, as a second name of this very file
    }
    if (const Snapshot existing = ReadSnapshot(copy);
        existing.kind == Snapshot::Kind::Read && existing.bytes == bytes) {
        return {};  // kept already, as a copy of it
    }
    ::unlink(copy.c_str());
    if (::link(target.c_str(), copy.c_str()) == 0) {
        return "; the file is kept as " + copy;
    }
    // A file system without hard links: a copy of what was read.
    const int fd = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool ok = fd >= 0;
    std::size_t written = 0;
    while (ok && written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        ok = n > 0;
        written += ok ? static_cast<std::size_t>(n) : 0;
    }
    const std::string failure = ok ? "" : ErrnoText();
    if (fd >= 0 && ::close(fd) != 0 && ok) {
        ok = false;
    }
    if (!ok) {
        ::unlink(copy.c_str());
        return "; could not keep it as " + copy + ": " + failure;
    }
    return "; the file is kept as " + copy;
}

}  // namespace tessfall::engine
