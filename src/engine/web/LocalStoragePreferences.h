#pragma once

#include "platform/DebugLog.h"
#include "platform/PreferenceStore.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace tessfall::engine::web {

// The preference store on the page's localStorage: each key is stored under prefix + key
// ("tessfall.bestScore") as decimal text. Needs emscripten; works in any browser with Web
// Storage and degrades without it.
//
// Values are read from localStorage once per key and then served from memory; SetInt changes
// the memory copy and Save writes the changed ones. Nothing here stops the game: storage that is
// blocked (privacy settings, sandboxed frames) reads as empty, a value that is not an integer
// reads as absent, a write refused (quota full, blocked) keeps the value for the rest of the
// page's life. Each is logged: blocked storage and the first refused write once per page (a
// write refused by storage already reported blocked adds nothing), an unreadable value once.
class LocalStoragePreferences final : public PreferenceStore {
  public:
    LocalStoragePreferences(DebugLog& log, std::string prefix);

    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) const override;
    void SetInt(std::string_view key, std::int32_t value) override;
    void Save() override;

  private:
    struct Entry {
        std::optional<std::int32_t> value;  // nullopt: absent or unreadable
        bool unsaved = false;
    };
    // The cached entry for key, read from localStorage on first use.
    Entry& Lookup(std::string_view key) const;

    DebugLog& log_;
    std::string prefix_;
    mutable std::map<std::string, Entry, std::less<>> entries_;
    mutable bool reportedUnavailable_ = false;
    bool reportedSaveFailure_ = false;
};

}  // namespace tessfall::engine::web
