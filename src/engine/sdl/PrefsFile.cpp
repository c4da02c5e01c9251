#include "engine/sdl/PrefsFile.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <set>
#include <unistd.h>
#include <utility>

namespace tessfall::engine {
namespace {

constexpr std::string_view kHeader = "# tessfall preferences: one key=value per line\n";

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && IsBlank(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

// A decimal 32-bit integer with an optional sign and nothing else; out-of-range numbers fail.
bool ParseInt32(std::string_view text, std::int32_t& value) {
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') {
            return false;
        }
    }
    if (text.empty()) {
        return false;
    }
    std::int32_t parsed = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (error != std::errc() || end != text.data() + text.size()) {
        return false;
    }
    value = parsed;
    return true;
}

std::string ErrnoText() {
    return std::strerror(errno);
}

}  // namespace

PrefsFile::PrefsFile(std::string path, Log log) : path_(std::move(path)), log_(std::move(log)) {}

bool PrefsFile::IsStorableKey(std::string_view key) {
    if (key.empty() || IsBlank(key.front()) || IsBlank(key.back())) {
        return false;
    }
    for (const char c : key) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u > 0x7e || c == '=' || c == '#') {
            return false;
        }
    }
    return true;
}

int PrefsFile::Parse(std::string_view text, std::map<std::string, std::int32_t, std::less<>>& out) {
    out.clear();
    int dropped = 0;
    if (text.starts_with("\xEF\xBB\xBF")) {  // a byte-order mark left by an editor
        text.remove_prefix(3);
    }
    std::set<std::string, std::less<>> duplicates;
    while (!text.empty()) {
        const std::size_t newline = text.find('\n');
        // A last line without its newline was cut short: its number may have lost digits.
        const bool complete = newline != std::string_view::npos;
        std::string_view line = complete ? text.substr(0, newline) : text;
        text.remove_prefix(complete ? newline + 1 : text.size());
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        const std::string_view content = Trim(line);
        if (content.empty() || content.front() == '#') {
            continue;
        }
        const std::size_t equals = content.find('=');
        std::int32_t value = 0;
        if (!complete || equals == std::string_view::npos) {
            ++dropped;
            continue;
        }
        const std::string_view key = Trim(content.substr(0, equals));
        if (!IsStorableKey(key) || !ParseInt32(Trim(content.substr(equals + 1)), value)) {
            ++dropped;
            continue;
        }
        if (duplicates.contains(key)) {
            ++dropped;
            continue;
        }
        if (const auto found = out.find(key); found != out.end()) {
            // Both lines go: the first one read is no more trustworthy than the second.
            out.erase(found);
            duplicates.emplace(key);
            dropped += 2;
            continue;
        }
        out.emplace(std::string(key), value);
    }
    return dropped;
}

std::string PrefsFile::Format(const std::map<std::string, std::int32_t, std::less<>>& entries) {
    std::string text(kHeader);
    for (const auto& [key, value] : entries) {
        text += key;
        text += '=';
        text += std::to_string(value);
        text += '\n';
    }
    return text;
}

void PrefsFile::Load() {
    entries_.clear();
    if (path_.empty()) {
        return;
    }
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path_.c_str(), "rb"),
                                                         &std::fclose);
    if (!file) {
        if (errno != ENOENT) {
            NoteTrouble("prefs: cannot read " + path_ + ": " + ErrnoText() + "; starting empty");
        }
        return;
    }
    std::string text(kMaxFileBytes + 1, '\0');
    const std::size_t length = std::fread(text.data(), 1, text.size(), file.get());
    const bool readFailed = std::ferror(file.get()) != 0;
    text.resize(length);
    if (readFailed) {
        NoteTrouble("prefs: cannot read " + path_ + ": " + ErrnoText() + "; starting empty");
        return;
    }
    bool tooLong = false;
    if (text.size() > kMaxFileBytes) {
        // Keep whole lines only; what lies past the cap is dropped.
        text.resize(kMaxFileBytes);
        text.resize(text.rfind('\n') == std::string::npos ? 0 : text.rfind('\n') + 1);
        tooLong = true;
    }
    const int dropped = Parse(text, entries_);
    if (dropped > 0 || tooLong) {
        NoteTrouble("prefs: ignored " + std::to_string(dropped) + " unreadable entr" +
                    (dropped == 1 ? "y" : "ies") + (tooLong ? " and everything past 64 KiB" : "") +
                    " in " + path_);
    }
}

void PrefsFile::NoteTrouble(const std::string& line) {
    if (!troubleLogged_) {
        troubleLogged_ = true;
        log_(line);
    }
}

bool PrefsFile::HasKey(std::string_view key) const {
    return entries_.find(key) != entries_.end();
}

std::int32_t PrefsFile::GetInt(std::string_view key, std::int32_t defaultValue) const {
    const auto found = entries_.find(key);
    return found == entries_.end() ? defaultValue : found->second;
}

void PrefsFile::SetInt(std::string_view key, std::int32_t value) {
    if (!IsStorableKey(key)) {
        log_("prefs: key \"" + std::string(key) + "\" cannot be stored");
        return;
    }
    if (const auto found = entries_.find(key); found != entries_.end()) {
        found->second = value;
    } else {
        entries_.emplace(std::string(key), value);
    }
}

bool PrefsFile::SaveNow() {
    if (path_.empty()) {
        NoteTrouble("prefs: no preference folder; values are kept for this run only");
        return false;
    }
    const std::string text = Format(entries_);
    const std::string temporary = path_ + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        NoteTrouble("prefs: cannot write " + temporary + ": " + ErrnoText());
        return false;
    }
    std::size_t written = 0;
    bool ok = true;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            ok = false;
            break;
        }
        written += static_cast<std::size_t>(n);
    }
    // The data must be on disk before the rename makes it the file, or a power cut could leave
    // an empty file under the real name.
    ok = ok && ::fsync(fd) == 0;
    std::string failure = ok ? "" : ErrnoText();
    if (::close(fd) != 0 && ok) {
        ok = false;
        failure = ErrnoText();
    }
    if (ok && std::rename(temporary.c_str(), path_.c_str()) != 0) {
        ok = false;
        failure = ErrnoText();
    }
    if (!ok) {
        std::remove(temporary.c_str());
        NoteTrouble("prefs: cannot save " + path_ + ": " + failure);
        return false;
    }
    // The rename itself lives in the folder's entry list; syncing the folder makes it survive a
    // power cut too. Best effort: the new file is in place either way.
    const std::size_t slash = path_.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path_.substr(0, slash + 1);
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
    return true;
}

}  // namespace tessfall::engine
