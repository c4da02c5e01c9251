#pragma once

#include "platform/DebugLog.h"
#include "platform/PreferenceStore.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace tessfall::engine::web {

// The preference store on the page's localStorage: each key is stored under prefix + key
// ("tessfall.bestScore") as decimal text. Needs emscripten; works in any browser with Web
// Storage and degrades without it.
//
// Values are read from localStorage once per key and then served from memory; SetInt changes
// the memory copy and Save writes the changed ones, each key the last writer's. Other pages of
// the site (a second tab) share the storage: their writes raise a "storage" event here, after
// which every cached value this page has not changed itself is read again; and RaiseInt reads
// the stored value afresh right before it writes (the other tab's event may still be on its
// way), so that a best is never lowered by a tab that read it earlier.
//
// Nothing here stops the game: storage that is blocked (privacy settings, sandboxed frames)
// reads as empty, a value that is not an integer reads as absent, a write refused (quota full,
// blocked) keeps the value for the rest of the page's life. Each is logged: blocked storage and
// the first refused write once per page (a write refused by storage already reported blocked
// adds nothing), an unreadable value once per key.
class LocalStoragePreferences final : public PreferenceStore {
  public:
    LocalStoragePreferences(DebugLog& log, std::string prefix);

    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) const override;
    void SetInt(std::string_view key, std::int32_t value) override;
    void Save() override;
    std::int32_t RaiseInt(std::string_view key, std::int32_t value,
                          std::int32_t defaultValue) override;

  private:
    struct Entry {
        std::optional<std::int32_t> value;  // nullopt: absent or unreadable
        bool unsaved = false;
        // Unsaved by RaiseInt: saved as the higher of it and what is stored by then.
        bool raised = false;
    };
    // The cached entry for key, read from localStorage on first use and after another page
    // changed the storage.
    Entry& Lookup(std::string_view key) const;
    // The entry as localStorage holds it now.
    Entry ReadStored(std::string_view key) const;
    // Takes the stored value for the entry's when it is higher.
    void KeepHigherStored(std::string_view key, Entry& entry) const;

    DebugLog& log_;
    std::string prefix_;
    mutable std::map<std::string, Entry, std::less<>> entries_;
    mutable int seenStorageEvents_ = 0;
    mutable std::set<std::string, std::less<>> reportedUnreadable_;
    mutable bool reportedUnavailable_ = false;
    bool reportedSaveFailure_ = false;
};

}  // namespace tessfall::engine::web
