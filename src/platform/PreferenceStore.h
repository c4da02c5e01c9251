#pragma once

#include <cstdint>
#include <string_view>

namespace tessfall {

// 32-bit integers under string keys, kept by the platform between runs. Writes change the
// values at once; Save makes them persistent. Backends never throw or stop the game from here:
// a store that cannot be read reads as empty and a failed save is logged.
class PreferenceStore {
  public:
    virtual ~PreferenceStore() = default;

    // The stored value, or defaultValue when the key is absent or its entry was unreadable.
    virtual std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) const = 0;
    virtual void SetInt(std::string_view key, std::int32_t value) = 0;
    // Writes every value to persistent storage now.
    virtual void Save() = 0;
};

}  // namespace tessfall
