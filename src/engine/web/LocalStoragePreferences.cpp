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
// clang-format on

namespace tessfall::engine::web {

namespace {

// Longer than any 32-bit integer's text; longer values are unreadable anyway.
constexpr int kValueBufferSize = 32;
constexpr int kReasonBufferSize = 256;

}  // namespace

LocalStoragePreferences::LocalStoragePreferences(DebugLog& log, std::string prefix)
    : log_(log), prefix_(std::move(prefix)) {}

LocalStoragePreferences::Entry& LocalStoragePreferences::Lookup(std::string_view key) const {
    if (auto found = entries_.find(key); found != entries_.end()) {
        return found->second;
    }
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
        if (!entry.value) {
            log_.Write("prefs: " + storedKey + " holds \"" + std::string(text) +
                       (length < kValueBufferSize ? "" : "...") +
                       "\", not an integer; it reads as absent");
        }
    }
    return entries_.emplace(std::string(key), entry).first->second;
}

std::int32_t LocalStoragePreferences::GetInt(std::string_view key,
                                             std::int32_t defaultValue) const {
    return Lookup(key).value.value_or(defaultValue);
}

void LocalStoragePreferences::SetInt(std::string_view key, std::int32_t value) {
    Entry& entry = Lookup(key);
    entry.value = value;
    entry.unsaved = true;
}

void LocalStoragePreferences::Save() {
    for (auto& [key, entry] : entries_) {
        if (!entry.unsaved || !entry.value) {
            continue;
        }
        const std::string storedKey = prefix_ + key;
        const std::string text = FormatPreferenceValue(*entry.value);
        std::array<char, kReasonBufferSize> reason{};
        if (tessfall_storage_set(storedKey.c_str(), text.c_str(), reason.data(),
                                 kReasonBufferSize) == 0) {
            entry.unsaved = false;
        } else if (!reportedUnavailable_ && !reportedSaveFailure_) {
            reportedSaveFailure_ = true;
            log_.Write("prefs: could not save " + storedKey + " (" + std::string(reason.data()) +
                       "); the value lasts only while the page is open");
        }
    }
}

}  // namespace tessfall::engine::web
