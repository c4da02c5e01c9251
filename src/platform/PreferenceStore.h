#pragma once

#include <cstdint>
#include <string_view>

namespace tessfall {

// 32-bit integers under string keys, kept by the platform between runs. Writes change the
// values at once; Save makes them persistent. Backends never throw or stop the game from here:
// a store that cannot be read reads as empty and a failed save is logged.
//
// Several copies of the game may share one store (two windows, two tabs). A value written with
// SetInt and Save is the last writer's; a best goes through RaiseInt, which merges with what the
// other copies stored, so that no copy ever lowers it.
class PreferenceStore {
  public:
    virtual ~PreferenceStore() = default;

    // The stored value, or defaultValue when the key is absent or its entry was unreadable.
    virtual std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) const = 0;
    virtual void SetInt(std::string_view key, std::int32_t value) = 0;
    // Writes every value to persistent storage now.
    virtual void Save() = 0;
    // Raises the value under key to at least `value` and returns the value stored then: the
    // higher of `value` and the stored one as persistent storage holds it now (another copy may
    // have raised it since this one read it; defaultValue when absent). Saves at once when the
    // value rose, and only then.
    virtual std::int32_t RaiseInt(std::string_view key, std::int32_t value,
                                  std::int32_t defaultValue) = 0;
};

// Keys that begin with "best" ("bestScore") hold bests, where higher is better: where a store
// meets two values for one of them (a hand-edited file that gives it twice) it keeps the higher.
inline bool IsBestKey(std::string_view key) {
    return key.starts_with("best");
}

}  // namespace tessfall
