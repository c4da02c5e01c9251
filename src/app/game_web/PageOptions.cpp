/*
 * Turns the query text of a URL into option values and a list of console lines for what was
 * refused. The text is cut into parameters at '&' and each parameter at its first '=', and only
 * then are the two halves decoded, so an encoded "%26" or "%3D" inside a value cannot split it. A
 * chain of name tests then hands the value to a parser that answers nullopt for anything it does
 * not accept. On nullopt the option is left untouched and a line is added, with the page's text
 * passed through Shown first.
 */
#include "app/game_web/PageOptions.h"

#include <charconv>
#include <cstdlib>

namespace tessfall::game {
namespace {

// Longest value echoed back in a console line; the rest is cut.
constexpr std::size_t kShownValueLength = 40;

// Returns -1 for a character that is no hex digit, so Decode has to test both digits before it
// does arithmetic with them.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// application/x-www-form-urlencoded: '+' is a space, %XX a byte; a malformed % stays as it is.
std::string Decode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 &&
                   HexDigit(text[i + 2]) >= 0) {
            // "%2B" gives 2 * 16 + 11 = 43, a literal '+'. The output is not scanned again, so
            // that '+' does not become a space. The extra step of 2 and the loop's own ++i
            // together pass the three characters.
            out += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

// The text as it may appear in a console line: printable ASCII, others as '?', cut short.
std::string Shown(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size() && i < kShownValueLength; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        out += c >= 0x20 && c < 0x7f ? static_cast<char>(c) : '?';
    }
    if (text.size() > kShownValueLength) {
        out += "...";
    }
    return out;
}

// The whole text has to be a decimal number that fits 32 bits. from_chars reports 4294967296 as
// out of range, and the test of ptr against end refuses trailing characters, as in "12a". Leading
// zeros are accepted, so "007" is 7.
std::optional<std::uint32_t> ParseSeed(std::string_view text) {
    if (text.empty() || text.front() < '0' || text.front() > '9') {
        return std::nullopt;
    }
    std::uint32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, error] = std::from_chars(text.data(), end, value, 10);
    if (error != std::errc() || ptr != end) {
        return std::nullopt;
    }
    return value;
}

// Plain decimal (digits with at most one point), from 1 to 4.
std::optional<double> ParsePixelRatio(const std::string& text) {
    int points = 0;
    int digits = 0;
    for (const char c : text) {
        if (c == '.') {
            ++points;
        } else if (c >= '0' && c <= '9') {
            ++digits;
        } else {
            return std::nullopt;
        }
    }
    // Refuses "." (no digit), "1.2.3" (two points) and texts over 8 characters, even when their
    // value would be in range, such as "1.0000000".
    if (digits == 0 || points > 1 || text.size() > 8) {
        return std::nullopt;
    }
    // Only digits and at most one point get this far, so the signs, exponents, hex, "inf" and
    // "nan" that strtod also understands cannot occur. "2." reads as 2, while ".5" is read but
    // fails the range test.
    const double value = std::strtod(text.c_str(), nullptr);
    if (!(value >= 1.0 && value <= 4.0)) {
        return std::nullopt;
    }
    return value;
}

// Exact match only: "true", "01" and the empty text give nullopt, which the caller reports.
std::optional<bool> ParseSwitch(std::string_view text) {
    if (text == "1") {
        return true;
    }
    if (text == "0") {
        return false;
    }
    return std::nullopt;
}

}  // namespace

ParsedPageOptions ParsePageOptions(std::string_view query) {
    ParsedPageOptions parsed;
    PageOptions& options = parsed.options;
    if (!query.empty() && query.front() == '?') {
        query.remove_prefix(1);
    }
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        // The npos test ends the loop after the last parameter. Without it, amp + 1 would wrap to
        // 0 and the same query would be read again without end.
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        // Empty parameters, as in "a=1&&b=2", are skipped without a console line.
        if (pair.empty()) {
            continue;
        }
        // Only the first '=' separates, so "seed=1=2" has the value "1=2". A bare name such as
        // "mute" gets an empty value, which ParseSwitch then refuses.
        const std::size_t eq = pair.find('=');
        const std::string name = Decode(pair.substr(0, eq));
        const std::string value =
            eq == std::string_view::npos ? std::string() : Decode(pair.substr(eq + 1));
        const auto ignore = [&](std::string_view expected) {
            parsed.ignored.push_back("page: ignoring ?" + Shown(name) + "=\"" + Shown(value) +
                                     "\" (expected " + std::string(expected) + ")");
        };
        if (name == "tess") {
            if (const auto type = kTilingNames.Parse(value)) {
                options.tess = *type;
            } else {
                ignore(kTilingNames.Alternatives());
            }
        } else if (name == "scheme") {
            if (const auto scheme = kSchemeNames.Parse(value)) {
                options.scheme = *scheme;
            } else {
                ignore(kSchemeNames.Alternatives());
            }
        } else if (name == "ads") {
            if (const auto mode = engine::ParseAdMode(value)) {
                options.ads = *mode;
            } else {
                ignore(engine::kAdModeNames);
            }
        } else if (name == "seed") {
            if (const auto seed = ParseSeed(value)) {
                options.seed = *seed;
            } else {
                ignore("a whole number from 0 to 4294967295");
            }
        } else if (name == "autoplay") {
            if (value == "drop") {
                options.autoplay = PageOptions::Autoplay::Drop;
            } else if (const auto on = ParseSwitch(value)) {
                options.autoplay = *on ? PageOptions::Autoplay::Greedy : PageOptions::Autoplay::Off;
            } else {
                ignore("1, drop or 0");
            }
        } else if (name == "log") {
            if (const auto on = ParseSwitch(value)) {
                options.log = *on;
            } else {
                ignore("1 or 0");
            }
        } else if (name == "mute") {
            if (const auto on = ParseSwitch(value)) {
                options.muted = *on;
            } else {
                ignore("1 or 0");
            }
        } else if (name == "dpr") {
            if (const auto ratio = ParsePixelRatio(value)) {
                options.maxPixelRatio = *ratio;
            } else {
                ignore("a pixel ratio from 1 to 4");
            }
        } else {
            // Names are compared exactly, so "Seed" ends up here too.
            parsed.ignored.push_back("page: ignoring the unknown option ?" + Shown(name));
        }
    }
    return parsed;
}

}  // namespace tessfall::game
