/*
 * Plays seeded random games on Tri1 and Hexa2 and turns the rule violations in each run's report
 * into test failures. Tiling and shard together select one test. The report's counters are also
 * held to minimums, so a run that hardly played cannot pass, and a fault script is printed as JSON
 * in the form RecordedGame loads.
 */
#include "logic/RulesFuzzer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <iostream>
#include <string>
#include <tuple>

namespace tessfall {
namespace {

using TessTypes = Tess::TessTypes;

// 10^5 frames per tiling, in shards of distinct seeds that CTest runs side by side.
constexpr int kShards = 8;
constexpr std::int64_t kFramesPerShard = 12500;

// The replay script of a game, in the simulator's format.
std::string ScriptJson(const RulesFuzzScript& script) {
    nlohmann::json j;
    j["tess"] = script.type == TessTypes::Tri1 ? "Tri1" : "Hexa2";
    // A replay draws from the generator only after the listed shapes run out, so the seed matters
    // only past that point.
    j["seed"] = 0;
    j["shapes"] = script.shapes;
    j["frames"] = nlohmann::json::array();
    for (const RulesFuzzFrame& f : script.frames) {
        nlohmann::json frame = {{"rotation", f.rotation}, {"move", f.move}, {"fall", f.fall}};
        // Left out when false, since RecordedGame reads a missing key as no continue.
        if (f.resurect) {
            frame["resurect"] = true;
        }
        j["frames"].push_back(frame);
    }
    return j.dump();
}

class RulesFuzz : public testing::TestWithParam<std::tuple<TessTypes, int>> {};

TEST_P(RulesFuzz, RandomAndExtremeInputsBreakNoInvariant) {
    const auto [type, shard] = GetParam();
    RulesFuzzOptions options;
    options.type = type;
    // Shard 0 gets seed 1000, shard 1 gets 8919 and shard 7 gets 56433; both tilings use the same
    // eight seeds.
    options.seed = 1000u + static_cast<std::uint32_t>(shard) * 7919u;
    options.frames = kFramesPerShard;
    const RulesFuzzReport r = RunRulesFuzz(options);

    EXPECT_EQ(r.frames, kFramesPerShard);
    // The run has to reach what it is meant to stress.
    EXPECT_GT(r.games, 1);
    EXPECT_GT(r.continues, 0);
    // With 12500 frames the bound is 125, so at least 126 landings are needed.
    EXPECT_GT(r.landings, kFramesPerShard / 100);
    for (const std::string& v : r.violations) {
        ADD_FAILURE() << v;
    }
    // Checked apart from the listed texts, so a nonzero count fails even with an empty list.
    EXPECT_EQ(r.violationCount, 0);
    EXPECT_EQ(r.occupiedLandings, 0) << r.occupiedTiles << " tiles written onto occupied cells";
    if (r.hasFaultScript) {
        std::cout << "replay script of the first fault: " << ScriptJson(r.faultScript) << "\n";
    }
    RecordProperty("landings", std::to_string(r.landings));
    RecordProperty("occupiedLandings", std::to_string(r.occupiedLandings));
    std::cout << "frames " << r.frames << ", games " << r.games << ", landings " << r.landings
              << ", cell rows cleared " << r.rowsCleared << ", continues " << r.continues
              << ", landings onto occupied cells " << r.occupiedLandings << "\n";
}

INSTANTIATE_TEST_SUITE_P(Shards, RulesFuzz,
                         testing::Combine(testing::Values(TessTypes::Tri1, TessTypes::Hexa2),
                                          testing::Range(0, kShards)),
                         [](const auto& info) {
                             const TessTypes t = std::get<0>(info.param);
                             return std::string(t == TessTypes::Tri1 ? "Tri1" : "Hexa2") +
                                    "_shard" + std::to_string(std::get<1>(info.param));
                         });

}  // namespace
}  // namespace tessfall
