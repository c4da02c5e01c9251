#pragma once

// A game recorded as a replay script in the tests' data ({"tess", "seed", "shapes", "frames"},
// what tessfall-sim records and the fuzzer writes for a fault), played frame by frame as the
// simulator replays it: the scripted shape values first, then the generator seeded with
// `seed` from its first draw.

#include "logic/FallGameLogic.h"
#include "logic/ShapeRandom.h"
#include "tess/Tess.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace tessfall::logictest {

inline std::string TestDataPath(const std::string& file) {
    return std::string(TESSFALL_LOGIC_TEST_DATA) + "/" + file;
}

class RecordedGame {
  public:
    explicit RecordedGame(const std::string& file)
        : script(Load(file)),
          game(script.at("tess") == "Tri1" ? Tess::TessTypes::Tri1 : Tess::TessTypes::Hexa2,
               Draws(script.at("shapes").get<std::vector<int>>(),
                     script.at("seed").get<std::uint32_t>())) {}

    std::size_t FrameCount() const { return script.at("frames").size(); }

    // The input of frame i as it was recorded, before the step consumed it.
    FallGameLogic::StepInput Input(std::size_t i) const {
        const nlohmann::json& f = script.at("frames").at(i);
        FallGameLogic::StepInput input;
        input.rotationRequest = f.at("rotation").get<int>();
        input.moveRequest = f.at("move").get<float>();
        input.fall = f.at("fall").get<float>();
        return input;
    }

    // Plays frame i with `input`: first the continue, when the frame asks for one.
    FallGameLogic::StepOutput Step(std::size_t i, FallGameLogic::StepInput& input) {
        if (script.at("frames").at(i).value("resurect", false)) {
            game.Resurect();
        }
        return game.step(input);
    }

  private:
    static nlohmann::json Load(const std::string& file) {
        std::ifstream in(TestDataPath(file));
        EXPECT_TRUE(in.good()) << file;
        return nlohmann::json::parse(in);
    }

    static RandomSource Draws(std::vector<int> shapes, std::uint32_t seed) {
        return [shapes = std::move(shapes), next = std::size_t{0},
                generator = ShapeRandom(seed)](int n) mutable {
            return next < shapes.size() ? shapes[next++] : generator.Next(n);
        };
    }

    nlohmann::json script;  // before the game, which is made from it

  public:
    FallGameLogic game;
};

}  // namespace tessfall::logictest
