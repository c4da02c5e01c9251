#pragma once

// A preference store kept in memory (headless backend, tests): values written are read back at
// once; Save copies them into a "saved" snapshot that stands for persistent storage, so tests
// can tell written from saved. SaveFromAnotherCopy stands for another copy of the game saving to
// the same storage: the snapshot changes, this copy's values do not until its next save or raise
// merges them in, as the file and localStorage stores do. Depends on nothing but the standard
// library.

#include "platform/PreferenceStore.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace tessfall::engine {

class MemoryPreferenceStore final : public PreferenceStore {
  public:
    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) const override;
    void SetInt(std::string_view key, std::int32_t value) override;
    // Saves the values written since the last save over the snapshot and takes the snapshot's
    // other values (what other copies saved).
    void Save() override;
    std::int32_t RaiseInt(std::string_view key, std::int32_t value,
                          std::int32_t defaultValue) override;

    // The value under key in the latest save, if any.
    std::optional<std::int32_t> SavedInt(std::string_view key) const;
    int SaveCount() const { return saveCount_; }
    // Another copy of the game saved value under key.
    void SaveFromAnotherCopy(std::string_view key, std::int32_t value);
    // Forgets everything, written and saved (a fresh install).
    void Reset();
    // Forgets what was written and not saved: what a new start of the app finds.
    void Restart();

  private:
    std::map<std::string, std::int32_t, std::less<>> values_;
    std::set<std::string, std::less<>> unsaved_;
    std::map<std::string, std::int32_t, std::less<>> saved_;
    int saveCount_ = 0;
};

}  // namespace tessfall::engine
