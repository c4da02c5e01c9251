/*
 * Converts a run's record to JSON text and back, and parses the words that name an advertising
 * mode or a sabotage. Enumerations travel as names: writing asks the name tables for a name and
 * reading looks it up again, so FormatRecord and ParseRecord must agree on keys and names.
 * Malformed text, unknown names and files that cannot be opened or written surface as InputError.
 * The two file functions only move the text between a stream and those two.
 */
#include "soak/Record.h"

#include "logic/GameTiling.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace tessfall::soak {

namespace {

using Json = nlohmann::ordered_json;

// A name the table lacks becomes an InputError that lists the accepted ones; `what` says which
// kind was wanted.
template <class Table>
auto ParseName(const Table& table, std::string_view name, const char* what) {
    const auto value = table.Parse(name);
    if (!value) {
        throw InputError(std::string("unknown ") + what + " \"" + std::string(name) +
                         "\" (expected " + table.Alternatives() + ")");
    }
    return *value;
}

}  // namespace

// The chaos flag wins over the mode, so a mode set beside it is not written and does not come back
// from ParseAds.
std::string AdsName(const AdsChoice& ads) {
    return ads.chaos ? std::string("chaos") : std::string(engine::AdModeName(ads.mode));
}

AdsChoice ParseAds(std::string_view name) {
    if (name == "chaos") {
        return AdsChoice{.chaos = true};
    }
    const auto mode = engine::ParseAdMode(name);
    if (!mode) {
        throw InputError("unknown advertising mode \"" + std::string(name) + "\" (expected " +
                         std::string(engine::kAdModeNames) + " or chaos)");
    }
    return AdsChoice{.chaos = false, .mode = *mode};
}

Sabotage ParseSabotage(std::string_view text) {
    const std::size_t at = text.find('@');
    Sabotage sabotage;
    // Without an '@' the position is npos, so substr takes the whole text as the rule and the
    // frame keeps its default.
    sabotage.rule = ParseName(kRuleNames, text.substr(0, at), "rule");
    if (at != std::string_view::npos) {
        const std::string frame(text.substr(at + 1));
        std::size_t used = 0;
        try {
            sabotage.frame = std::stoll(frame, &used);
        } catch (const std::exception&) {
            used = 0;
        }
        // stoll stops at the first character that does not fit, so all of the text must have been
        // used: "12x" uses 2 of 3 and is refused. "RULE@" leaves an empty frame, where used and
        // size are both 0, hence the separate test.
        if (used != frame.size() || frame.empty() || sabotage.frame < 0) {
            throw InputError("bad frame in \"" + std::string(text) + "\"");
        }
    }
    return sabotage;
}

std::string FormatRecord(const Record& r) {
    const JobOptions& o = r.options;
    Json json;
    json["tool"] = "tessfall-soak";
    json["tess"] = std::string(kTilingNames.Name(o.tess));
    json["seed"] = o.seed;
    json["frames"] = o.frames;
    json["driver"] = std::string(kDriverNames.Name(o.driver));
    json["ads"] = AdsName(o.ads);
    json["prefs"] = o.prefs;
    json["probeEvery"] = o.probeEvery;
    if (o.sabotage) {
        json["sabotage"] = {{"rule", std::string(kRuleNames.Name(o.sabotage->rule))},
                            {"frame", o.sabotage->frame}};
    } else {
        json["sabotage"] = nullptr;
    }
    if (r.broken) {
        json["broken"] = {{"rule", std::string(kRuleNames.Name(r.broken->rule))},
                          {"frame", r.broken->frame},
                          {"detail", r.broken->detail}};
    } else {
        json["broken"] = nullptr;
    }
    json["input"] = r.input;
    json["log"] = r.log;
    return json.dump(1) + "\n";
}

Record ParseRecord(std::string_view text) {
    Json json;
    try {
        json = Json::parse(text);
    } catch (const Json::parse_error& e) {
        throw InputError(std::string("not a record: ") + e.what());
    }
    Record r;
    try {
        if (!json.is_object() || json.value("tool", "") != "tessfall-soak") {
            throw InputError("not a tessfall-soak record");
        }
        JobOptions& o = r.options;
        o.tess = ParseName(kTilingNames, json.at("tess").get<std::string>(), "tiling");
        const Json& seed = json.at("seed");
        // Compared in 64 bits before narrowing, since 4294967296 would otherwise become seed 0.
        // Negative and fractional numbers fail the unsigned test.
        if (!seed.is_number_unsigned() || seed.get<std::uint64_t>() > UINT32_MAX) {
            throw InputError("bad record: the seed is not a number from 0 to 4294967295");
        }
        o.seed = seed.get<std::uint32_t>();
        o.frames = json.at("frames").get<std::int64_t>();
        o.driver = ParseName(kDriverNames, json.at("driver").get<std::string>(), "driver");
        o.ads = ParseAds(json.at("ads").get<std::string>());
        // Keys read with value() may be absent and then take a default; those read with at() are
        // required.
        o.prefs = json.value("prefs", "");
        o.probeEvery = json.value("probeEvery", o.probeEvery);
        if (const Json& s = json.value("sabotage", Json()); s.is_object()) {
            o.sabotage = Sabotage{ParseName(kRuleNames, s.at("rule").get<std::string>(), "rule"),
                                  s.at("frame").get<std::int64_t>()};
        }
        if (const Json& b = json.value("broken", Json()); b.is_object()) {
            r.broken = Broken{ParseName(kRuleNames, b.at("rule").get<std::string>(), "rule"),
                              b.at("frame").get<std::int64_t>(), b.value("detail", "")};
        }
        r.input = json.value("input", std::vector<std::string>{});
        r.log = json.value("log", std::vector<std::string>{});
    } catch (const Json::exception& e) {
        // Missing keys and wrong types land here; an InputError thrown above is no Json::exception
        // and passes through unchanged.
        throw InputError(std::string("bad record: ") + e.what());
    }
    if (r.options.frames <= 0 || r.options.probeEvery < 0) {
        throw InputError("bad record: frames must be positive and probeEvery not negative");
    }
    return r;
}

void WriteRecordFile(const std::string& path, const Record& record) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << FormatRecord(record);
    // Closing flushes the buffer, so a write that fails late still shows in the stream state
    // tested below, as does a failed open.
    file.close();
    if (!file) {
        throw InputError("cannot write the record " + path);
    }
}

Record ReadRecordFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        throw InputError("cannot read the record " + path);
    }
    std::ostringstream text;
    text << file.rdbuf();
    return ParseRecord(text.str());
}

}  // namespace tessfall::soak
