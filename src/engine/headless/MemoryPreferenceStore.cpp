// Headless backend: preferences in memory, with a saved snapshot standing for the disk.
// Depends on the standard library only.

#include "engine/headless/MemoryPreferenceStore.h"

namespace tessfall::engine {

std::int32_t MemoryPreferenceStore::GetInt(std::string_view key, std::int32_t defaultValue) const {
    auto it = values_.find(key);
    return it != values_.end() ? it->second : defaultValue;
}

void MemoryPreferenceStore::SetInt(std::string_view key, std::int32_t value) {
    auto it = values_.find(key);
    if (it != values_.end()) {
        it->second = value;
    } else {
        values_.emplace(std::string(key), value);
    }
}

void MemoryPreferenceStore::Save() {
    saved_ = values_;
    ++saveCount_;
}

std::optional<std::int32_t> MemoryPreferenceStore::SavedInt(std::string_view key) const {
    auto it = saved_.find(key);
    if (it == saved_.end()) {
        return std::nullopt;
    }
    return it->second;
}

void MemoryPreferenceStore::Reset() {
    values_.clear();
    saved_.clear();
    saveCount_ = 0;
}

}  // namespace tessfall::engine
