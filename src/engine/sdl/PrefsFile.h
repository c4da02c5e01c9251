#pragma once

#include "platform/PreferenceStore.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace tessfall::engine {

// The stored preferences of the desktop build: 32-bit integers under string keys, kept in
// memory and written to one small text file, one "key=value" line per entry.
//
// Nothing here may stop the game. Loading reads tolerantly: a missing file is an empty store; a
// damaged, truncated, binary or hand-edited one yields the entries that read cleanly, and every
// other entry reads as absent. A last line without its newline is read as a whole line. A key
// given twice reads as the higher of its values when it holds a best (IsBestKey), and as its
// later line otherwise. A load that drops anything writes ONE log line and keeps the file, as it
// was, once beside it as "<file>.bad" (a later load of the same file keeps no second copy). A
// path that is not a regular file (a FIFO, a device, a directory) is refused before anything
// could block on it: one log line, the values last for the run, nothing is ever written there.
//
// Several copies of the game may share the file (every copy started without --prefs uses the
// same one). Every write holds an exclusive flock on "<file>.lock" beside the file (made at the
// first write): it re-reads the file under it, puts over what it holds the keys this copy
// changed since (the last writer's), lets RaiseInt keep the higher of the stored and the given
// value, and writes the result to a temporary file of a unique name beside the file
// ("<file>.tmp.PID.N"), synced to disk before it is renamed over the file: a crash, a kill or a
// full disk leaves the old file or the new one, never a mix or an empty file. Reading needs no
// lock, and a RaiseInt that raises nothing reads only. Temporary files of that naming (and the
// "<file>.tmp" of earlier builds) are removed while the lock is held, when no live copy can be
// writing one: by the next write, and by a load that finds one. A lock another copy holds for
// longer than kLockWaitSeconds (a stopped process) is not waited for beyond that: one log line,
// and the work goes on without it. A symbolic link is written through: the file, its lock and
// its temporaries are those of the link's final target.
//
// A failure is logged and reported, never thrown. A file the game cannot use is said once: after
// one line about reading or writing it, later troubles with it are reported by the return values
// only (a path that cannot be written stays so, and a line at every game over would say nothing
// new).
//
// Keys are non-empty printable ASCII without '=', '#' and without surrounding blanks; a key
// outside that set cannot be stored and SetInt refuses it with a log line. An empty path (no
// preference folder) keeps the values in memory only; the first save logs that.
class PrefsFile final : public PreferenceStore {
  public:
    using Log = std::function<void(const std::string&)>;
    using Entries = std::map<std::string, std::int32_t, std::less<>>;

    // Files larger than this are not preference files the game wrote; only their first part is
    // read.
    static constexpr std::size_t kMaxFileBytes = 64 * 1024;
    // The longest a write (or a load that cleans up) waits for another copy's lock.
    static constexpr double kLockWaitSeconds = 10.0;

    PrefsFile(std::string path, Log log);

    // Replaces the entries with the file's; never fails.
    void Load();

    bool HasKey(std::string_view key) const;

    // PreferenceStore
    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) const override;
    void SetInt(std::string_view key, std::int32_t value) override;
    void Save() override { SaveNow(); }
    std::int32_t RaiseInt(std::string_view key, std::int32_t value,
                          std::int32_t defaultValue) override;

    // Merges and writes the entries atomically; false, with a log line, when the file could not
    // be replaced (the entries stay in memory and the old file stays as it was).
    bool SaveNow();

    const std::string& Path() const { return path_; }

    // Parses a file's text into entries; returns the number of entry lines it dropped (those
    // unreadable, and the values of a key given twice that it did not keep).
    static int Parse(std::string_view text, Entries& out);
    // The text Save writes for the entries.
    static std::string Format(const Entries& entries);
    static bool IsStorableKey(std::string_view key);

    // Seams for the tests that force two processes' saves to interleave.
    struct TestHooks {
        // While the lock is held, the temporary written and synced, before its rename.
        std::function<void()> beforeRename;
        // When the lock is found held by another copy, before waiting for it.
        std::function<void()> lockBusy;
    };
    void SetTestHooks(TestHooks hooks) { hooks_ = std::move(hooks); }

  private:
    struct Raise;
    class Lock;

    // Re-reads the file under the lock, merges this copy's changes and the raise (if any) into
    // it, and writes the result when anything is to be written; false when nothing was saved.
    bool Commit(Raise* raise);
    // The raise applied to the entries in memory only.
    void RaiseInMemory(Raise& raise);
    // Writes text to a fresh temporary file beside target and renames it over target.
    bool WriteReplacing(const std::string& target, const std::string& text);
    // Refuses the path for the rest of the run when target exists and is not a regular file.
    bool RefuseIfNotRegular(const std::string& target);
    void Refuse();
    // Keeps target as it is now under "<target>.bad" unless that copy exists already; the
    // words for the log line, empty when nothing new was kept.
    std::string KeepDamaged(const std::string& target, const std::string& bytes) const;
    // Logs a trouble with the file unless one was logged already.
    void NoteTrouble(const std::string& line);

    std::string path_;
    Log log_;
    bool troubleLogged_ = false;
    bool refused_ = false;
    TestHooks hooks_;
    Entries entries_;
    // The keys changed since the file was last read, and how: a raise merges with the file as
    // the higher value (even when its own write failed and a later save carries it), a set
    // replaces the file's.
    enum class Change { Set, Raise };
    std::map<std::string, Change, std::less<>> unsaved_;
};

}  // namespace tessfall::engine
