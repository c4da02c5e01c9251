// Headless backend: preferences in memory, with a saved snapshot standing for the disk.
// Depends on the standard library only.

#include "engine/headless/MemoryPreferenceStore.h"

namespace tessfall::engine {

std::int32_t MemoryPreferenceStore::GetInt(std::string_view key, std::int32_t defaultValue) const {
    auto it = values_.find(key);
    return it != values_.end() ? it->second : defaultValue;
}

// Keeps the rule that every key in unsaved_ also has an entry in values_, which Save and RaiseInt
// rely on for their lookups.
void MemoryPreferenceStore::SetInt(std::string_view key, std::int32_t value) {
    values_.insert_or_assign(std::string(key), value);
    unsaved_.emplace(key);
}

void MemoryPreferenceStore::Save() {
    for (const std::string& key : unsaved_) {
        saved_.insert_or_assign(key, values_.at(key));
    }
    unsaved_.clear();
    // Must come after the unsaved values have gone into the snapshot, or they would be lost here.
    values_ = saved_;
    ++saveCount_;
}

// Raises the stored value but never lowers it. With 70 in the snapshot and nothing unsaved,
// raising to 50 returns 70 without a save, while raising to 90 stores, saves and returns 90.
std::int32_t MemoryPreferenceStore::RaiseInt(std::string_view key, std::int32_t value,
                                             std::int32_t defaultValue) {
    // This copy's own unsaved write counts as what it stores; otherwise the snapshot's value.
    std::int32_t current = defaultValue;
    if (unsaved_.contains(key)) {
        current = values_.find(key)->second;
    } else if (const auto saved = saved_.find(key); saved != saved_.end()) {
        current = saved->second;
        // Brings this copy up to date even when no raise follows, so GetInt then agrees with the
        // value returned.
        values_.insert_or_assign(std::string(key), current);
    }
    if (value <= current) {
        return current;
    }
    SetInt(key, value);
    // Writes out all other unsaved keys as well.
    Save();
    return value;
}

std::optional<std::int32_t> MemoryPreferenceStore::SavedInt(std::string_view key) const {
    auto it = saved_.find(key);
    if (it == saved_.end()) {
        return std::nullopt;
    }
    return it->second;
}

void MemoryPreferenceStore::SaveFromAnotherCopy(std::string_view key, std::int32_t value) {
    saved_.insert_or_assign(std::string(key), value);
}

void MemoryPreferenceStore::Restart() {
    values_ = saved_;
    unsaved_.clear();
}

void MemoryPreferenceStore::Reset() {
    values_.clear();
    unsaved_.clear();
    saved_.clear();
    saveCount_ = 0;
}

}  // namespace tessfall::engine
