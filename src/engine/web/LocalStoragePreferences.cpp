// localStorage behind PreferenceStore. Depends on emscripten (EM_JS) and Web Storage; every
// access is guarded, since the mere property window.localStorage throws where storage is
// blocked.
#include "engine/web/LocalStoragePreferences.h"

#include "engine/web/WebMapping.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <array>
#include <utility>

// JavaScript inside EM_JS is kept as written: the formatter would split its operators.
// clang-format off
// Copies the stored text (truncated to outSize - 1 bytes) into out; returns its full length in
// UTF-8 bytes, -1 when the key is absent, -2 when localStorage cannot be used at all.
EM_JS(int, tessfall_storage_get, (const char* key, char* out, int outSize), {
    var value;
    try {
        value = window.localStorage.getItem(UTF8ToString(key));
    } catch (e) {
        return -2;
    }
    if (value === null)
        return -1;
    stringToUTF8(value, out, outSize);
    return lengthBytesUTF8(value);
});

// 0 when stored; otherwise 1, with the browser's reason in why (truncated to whySize - 1).
EM_JS(int, tessfall_storage_set, (const char* key, const char* value, char* why, int whySize), {
    try {
        window.localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
        return 0;
    } catch (e) {
        var reason = e && e.name ? e.name + ": " + e.message : String(e);
        stringToUTF8(reason, why, whySize);
        return 1;
    }
});

// Counts the "storage" events of this page: another page of the site changed localStorage.
EM_JS(void, tessfall_storage_watch, (), {
    if (Module["tessfallStorageEvents"] === undefined) {
        Module["tessfallStorageEvents"] = 0;
        window.addEventListener("storage", function() { Module["tessfallStorageEvents"]++; });
    }
});

EM_JS(int, tessfall_storage_events, (), {
    return Module["tessfallStorageEvents"] | 0;
});
// clang-format on

namespace tessfall::engine::web {

namespace {

// Longer than any 32-bit integer's text; longer values are unreadable anyway.
constexpr int kValueBufferSize = 32;
constexpr int kReasonBufferSize = 256;

}  // namespace

LocalStoragePreferences::LocalStoragePreferences(DebugLog& log, std::string prefix)
    : log_(log), prefix_(std::move(prefix)) {
    tessfall_storage_watch();
}

LocalStoragePreferences::Entry& LocalStoragePreferences::Lookup(std::string_view key) const {
    if (const int events = tessfall_storage_events(); events != seenStorageEvents_) {
        seenStorageEvents_ = events;
        std::erase_if(entries_, [](const auto& entry) { return !entry.second.unsaved; });
    }
    if (auto found = entries_.find(key); found != entries_.end()) {
        return found->second;
    }
    return entries_.emplace(std::string(key), ReadStored(key)).first->second;
}

LocalStoragePreferences::Entry LocalStoragePreferences::ReadStored(std::string_view key) const {
    Entry entry;
    const std::string storedKey = prefix_ + std::string(key);
    std::array<char, kValueBufferSize> buffer{};
    const int length = tessfall_storage_get(storedKey.c_str(), buffer.data(), kValueBufferSize);
    if (length == -2) {
        if (!reportedUnavailable_) {
            reportedUnavailable_ = true;
            log_.Write(
                "prefs: localStorage is unavailable; preferences last only while the page "
                "is open");
        }
    } else if (length >= 0) {
        const std::string_view text(
            buffer.data(), static_cast<std::size_t>(std::min(length, kValueBufferSize - 1)));
        entry.value = length < kValueBufferSize ? ParsePreferenceValue(text) : std::nullopt;
        if (!entry.value && reportedUnreadable_.emplace(storedKey).second) {
            log_.Write("prefs: " + storedKey + " holds \"" + std::string(text) +
                       (length < kValueBufferSize ? "" : "...") +
                       "\", not an integer; it reads as absent");
        }
    }
    return entry;
}

std::int32_t LocalStoragePreferences::GetInt(std::string_view key,
                                             std::int32_t defaultValue) const {
    return Lookup(key).value.value_or(defaultValue);
}

void LocalStoragePreferences::SetInt(std::string_view key, std::int32_t value) {
    Entry& entry = Lookup(key);
    entry.value = value;
    entry.unsaved = true;
    entry.raised = false;
}

std::int32_t LocalStoragePreferences::RaiseInt(std::string_view key, std::int32_t value,
                                               std::int32_t defaultValue) {
    Entry& entry = Lookup(key);
    if (!entry.unsaved) {
        entry = ReadStored(key);
    } else if (entry.raised) {
        KeepHigherStored(key, entry);
    }
    const std::int32_t current = entry.value.value_or(defaultValue);
    if (value <= current) {
        return current;
    }
    entry.value = value;
    entry.unsaved = true;
    entry.raised = true;
    Save();
    return *entry.value;
}

void LocalStoragePreferences::KeepHigherStored(std::string_view key, Entry& entry) const {
    const std::optional<std::int32_t> stored = ReadStored(key).value;
    if (stored && (!entry.value || *stored > *entry.value)) {
        entry.value = stored;
    }
}

void LocalStoragePreferences::Save() {
    for (auto& [key, entry] : entries_) {
        if (!entry.unsaved || !entry.value) {
            continue;
        }
        if (entry.raised) {
            // A raise whose write was refused: another tab may have stored more since.
            KeepHigherStored(key, entry);
        }
        const std::string storedKey = prefix_ + key;
        const std::string text = FormatPreferenceValue(*entry.value);
        std::array<char, kReasonBufferSize> reason{};
        if (tessfall_storage_set(storedKey.c_str(), text.c_str(), reason.data(),
                                 kReasonBufferSize) == 0) {
            entry.unsaved = false;
            entry.raised = false;
        } else if (!reportedUnavailable_ && !reportedSaveFailure_) {
            reportedSaveFailure_ = true;
            log_.Write("prefs: could not save " + storedKey + " (" + std::string(reason.data()) +
                       "); the value lasts only while the page is open");
        }
    }
}

}  // namespace tessfall::engine::web
