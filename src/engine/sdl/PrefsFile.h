#pragma once

#include "platform/PreferenceStore.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace tessfall::engine {

// The stored preferences of the desktop build: 32-bit integers under string keys, kept in
// memory and written to one small text file, one "key=value" line per entry.
//
// Nothing here may stop the game. Loading reads tolerantly: a missing file is an empty store; a
// damaged, truncated, binary or hand-edited one yields the entries that read cleanly, and every
// other entry reads as absent. A key given twice reads as absent (it cannot be told which
// value was meant). Each load that drops anything writes ONE log line. Saving writes a temporary
// file beside the target and renames it over the target, so a crash or a full disk leaves the
// old file or the new one, never a mix; a failure is logged and reported, never thrown. A file
// the game cannot use is said once: after one line about reading or writing it, later troubles
// with it are reported by the return values only (a path that cannot be written stays so, and a
// line at every game over would say nothing new).
//
// Keys are non-empty printable ASCII without '=', '#' and without surrounding blanks; a key
// outside that set cannot be stored and SetInt refuses it with a log line. An empty path (no
// preference folder) keeps the values in memory only; the first save logs that.
class PrefsFile final : public PreferenceStore {
  public:
    using Log = std::function<void(const std::string&)>;

    // Files larger than this are not preference files the game wrote; only their first part is
    // read.
    static constexpr std::size_t kMaxFileBytes = 64 * 1024;

    PrefsFile(std::string path, Log log);

    // Replaces the entries with the file's; never fails.
    void Load();

    bool HasKey(std::string_view key) const;

    // PreferenceStore
    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) const override;
    void SetInt(std::string_view key, std::int32_t value) override;
    void Save() override { SaveNow(); }

    // Writes the entries atomically; false, with a log line, when the file could not be
    // replaced (the entries stay in memory and the old file stays as it was).
    bool SaveNow();

    const std::string& Path() const { return path_; }

    // Parses a file's text into entries; returns the number of entry lines it dropped.
    static int Parse(std::string_view text, std::map<std::string, std::int32_t, std::less<>>& out);
    // The text Save writes for the entries.
    static std::string Format(const std::map<std::string, std::int32_t, std::less<>>& entries);
    static bool IsStorableKey(std::string_view key);

  private:
    // Logs a trouble with the file unless one was logged already.
    void NoteTrouble(const std::string& line);

    std::string path_;
    Log log_;
    bool troubleLogged_ = false;
    std::map<std::string, std::int32_t, std::less<>> entries_;
};

}  // namespace tessfall::engine
