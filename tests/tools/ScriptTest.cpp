/*
 * Checks how scripts are read, written and refused, first through ParseScript, WriteScript and
 * CheckShapeIds, then through RunSim as a user would meet them. The BadScripts table serves both
 * levels: each text must raise an InputError when parsed and end the program with status 2, with
 * the same message part. SimCommandLine runs the program inside the test process, with string
 * streams for its output and a temporary directory for its files. The last tests cover recording
 * and replaying, fuzzing and the help text.
 */
#include "sim/Script.h"
#include "sim/Sim.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace tessfall::sim {
namespace {

// The literals join into one text. The first frame leaves out resurect and the second gives fall
// as an integer, so both forms are covered. Other tests rely on the shape ids and the length of
// this text, so changing it affects them as well.
const char* const kGood = R"({"tess": "Tri1", "seed": 1, "shapes": [3, 7, 1], "frames": [)"
                          R"({"rotation": 0, "move": 0.0, "fall": 0.05}, )"
                          R"({"resurect": true, "rotation": 1, "move": -0.866, "fall": 5000}]})";

TEST(Script, ReadsTheDocumentedForm) {
    const Script s = ParseScript(kGood);
    EXPECT_EQ(s.tess, Tess::TessTypes::Tri1);
    EXPECT_EQ(s.seed, 1u);
    EXPECT_EQ(s.shapes, (std::vector<int>{3, 7, 1}));
    ASSERT_EQ(s.frames.size(), 2u);
    // A frame without the resurect key reads as false.
    EXPECT_EQ(s.frames[0], (ScriptFrame{false, 0, 0.0f, 0.05f}));
    EXPECT_EQ(s.frames[1], (ScriptFrame{true, 1, -0.866f, 5000.0f}));
}

TEST(Script, WrittenScriptReadsBackEqual) {
    Script s;
    s.tess = Tess::TessTypes::Hexa2;
    // The largest seed that fits 32 bits; BadScripts holds the next number, 4294967296, which is
    // refused.
    s.seed = 4294967295u;
    s.shapes = {0, 5, 2, 2};
    // Values that careless formatting would lose: a negative zero, a tiny exponent, and
    // 4000.0005f, where neighbouring floats are about 0.00024 apart and six digits would leave
    // just 4000.
    s.frames = {{false, -1, 0.1f, 0.045f},
                {true, 0, -0.0f, 5000.0f},
                {false, 1, 1e-7f, 0.0f},
                {false, -2, 3.5f, 4000.0005f}};
    std::ostringstream text;
    WriteScript(text, s);
    const Script back = ParseScript(text.str());
    EXPECT_EQ(back, s);
    // Equality does not tell -0.0f from 0.0f, so the sign needs a check of its own.
    EXPECT_TRUE(std::signbit(back.frames[1].move));
}

// A text that must be refused; the name only labels failures in the trace.
struct BadScript {
    const char* name;
    std::string text;
    const char* message;  // a part of the error text
};

// Puts one frame into a script that is otherwise valid, so the frame alone can cause the error and
// its path starts with frames[0].
std::string WithFrame(const std::string& frame) {
    return R"({"tess": "Tri1", "seed": 1, "shapes": [], "frames": [)" + frame + "]}";
}

// Built on the first call and kept until the program ends, so the returned reference stays valid
// for every test that walks it.
const std::vector<BadScript>& BadScripts() {
    // The cut at 60 characters falls right after the opening bracket of "frames". Among the
    // numbers, 1e39 fits a double but passes the largest float, about 3.4e38, while 1e999 is too
    // large even for a double; the two give different messages. NaN is not a JSON literal, so it
    // already fails as malformed text.
    static const std::vector<BadScript> cases = {
        {"empty", "", "malformed JSON"},
        {"not JSON", "tess = Tri1", "malformed JSON"},
        {"truncated", std::string(kGood).substr(0, 60), "malformed JSON"},
        {"cut after the last frame", std::string(kGood).substr(0, std::string(kGood).size() - 1),
         "malformed JSON"},
        {"not an object", "[1, 2]", "top level: not an object"},
        {"unknown tessellation", R"({"tess": "Square", "seed": 1, "shapes": [], "frames": []})",
         "unknown tessellation \"Square\""},
        {"unplayable tessellation", R"({"tess": "Tri2", "seed": 1, "shapes": [], "frames": []})",
         "unknown tessellation \"Tri2\""},
        {"missing frames", R"({"tess": "Tri1", "seed": 1, "shapes": []})",
         "missing key \"frames\""},
        {"unknown key", R"({"tess": "Tri1", "seed": 1, "shapes": [], "frames": [], "x": 1})",
         "unknown key \"x\""},
        {"negative seed", R"({"tess": "Tri1", "seed": -1, "shapes": [], "frames": []})", "seed"},
        {"seed beyond 32 bits",
         R"({"tess": "Tri1", "seed": 4294967296, "shapes": [], "frames": []})", "seed"},
        {"negative shape", R"({"tess": "Tri1", "seed": 1, "shapes": [2, -1], "frames": []})",
         "shapes[1]"},
        {"fractional shape", R"({"tess": "Tri1", "seed": 1, "shapes": [1.5], "frames": []})",
         "shapes[0]: not an integer"},
        {"fall beyond float", WithFrame(R"({"rotation": 0, "move": 0, "fall": 1e39})"),
         "frames[0].fall: not a finite 32-bit float"},
        {"fall beyond double", WithFrame(R"({"rotation": 0, "move": 0, "fall": 1e999})"),
         "not a finite number"},
        {"NaN move", WithFrame(R"({"rotation": 0, "move": NaN, "fall": 0})"), "malformed JSON"},
        {"move as text", WithFrame(R"({"rotation": 0, "move": "1", "fall": 0})"),
         "frames[0].move: not a number"},
        {"rotation beyond a full turn", WithFrame(R"({"rotation": 7, "move": 0, "fall": 0})"),
         "frames[0].rotation: out of range"},
        {"fractional rotation", WithFrame(R"({"rotation": 0.5, "move": 0, "fall": 0})"),
         "frames[0].rotation: not an integer"},
        {"missing fall", WithFrame(R"({"rotation": 0, "move": 0})"),
         "frames[0]: missing key \"fall\""},
        {"resurect as number", WithFrame(R"({"resurect": 1, "rotation": 0, "move": 0, "fall": 0})"),
         "frames[0].resurect: not a boolean"},
        {"frame not an object", WithFrame("[0, 0, 0]"), "frames[0]: not an object"},
    };
    return cases;
}

TEST(Script, BadScriptsAreRefusedWithAClearMessage) {
    for (const BadScript& c : BadScripts()) {
        SCOPED_TRACE(c.name);
        try {
            ParseScript(c.text);
            // Reached only if ParseScript returns. An exception of another type is not caught
            // here, and GoogleTest reports it as a failure.
            ADD_FAILURE() << "accepted";
        } catch (const InputError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(Script, ShapeOutsideTheCatalogueIsRefused) {
    Script s = ParseScript(kGood);
    // Ids run from 0 to one below the count. The largest id in kGood is 7, so a catalogue of 8
    // accepts it and one of 7 refuses it, naming its index, 1.
    EXPECT_NO_THROW(CheckShapeIds(s, 8));
    try {
        CheckShapeIds(s, 7);
        ADD_FAILURE() << "accepted";
    } catch (const InputError& e) {
        EXPECT_NE(std::string(e.what()).find("shapes[1]: shape id 7 outside the catalogue of 7"),
                  std::string::npos)
            << e.what();
    }
}

// The program as a whole: bad input ends with status 2, a message on stderr and no step lines.
class SimCommandLine : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's files,
        // which TearDown deletes.
        dir = std::filesystem::temp_directory_path() /
              ("tessfall-sim-test-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::string WriteFile(const std::string& name, const std::string& text) {
        const auto path = dir / name;
        // The temporary stream is closed at the end of this statement, so the whole text is in the
        // file before the path is handed out. A file of the same name is overwritten.
        std::ofstream(path) << text;
        return path.string();
    }

    // Runs the program with the given arguments and returns its exit status. The program name goes
    // in first, as argv[0]; inserting it after the pointers were collected could leave them
    // dangling. Both streams are emptied before the run, so out and err hold the text of the
    // latest call only.
    int Run(std::vector<std::string> args) {
        args.insert(args.begin(), "tessfall-sim");
        std::vector<const char*> argv;
        for (const auto& a : args) {
            argv.push_back(a.c_str());
        }
        out.str("");
        err.str("");
        return RunSim(static_cast<int>(argv.size()), argv.data(), out, err);
    }

    std::filesystem::path dir;
    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(SimCommandLine, EveryBadScriptExitsWithStatusTwo) {
    for (const BadScript& c : BadScripts()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Run({"replay", WriteFile("bad.json", c.text)}), 2);
        EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
        // A refused script must leave nothing on standard output that could be taken for a step
        // line.
        EXPECT_EQ(out.str(), "");
    }
}

TEST_F(SimCommandLine, ShapeOutsideTheCatalogueExitsBeforeAnyStep) {
    // The script is well formed and has a frame to play, and its first shape is valid. Empty
    // output therefore shows that the whole shape list is checked before the first step.
    const std::string path = WriteFile(
        "shape.json",
        R"({"tess": "Hexa2", "seed": 1, "shapes": [0, 100000], "frames": [{"rotation": 0, )"
        R"("move": 0, "fall": 0}]})");
    EXPECT_EQ(Run({"replay", path}), 2);
    EXPECT_NE(err.str().find("shapes[1]: shape id 100000 outside the catalogue"), std::string::npos)
        << err.str();
    EXPECT_EQ(out.str(), "");
}

TEST_F(SimCommandLine, MissingFileAndBadOptionsExitWithStatusTwo) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // Each message is the part of the error that names the cause. Recording goes with a single
    // game, so two games with --record are refused with a hint at "--games 1". The last case
    // passes no arguments beyond the program name.
    const Case cases[] = {
        {{"replay", (dir / "absent.json").string()}, "cannot open script file"},
        {{"play", "--tess", "Tri2", "--max-frames", "1"}, "unknown tessellation \"Tri2\""},
        {{"play", "--tess", "Hex", "--max-frames", "1"}, "unknown tessellation \"Hex\""},
        {{"fuzz", "--tess", "Hexa1", "--frames", "1"}, "unknown tessellation \"Hexa1\""},
        {{"play", "--bot", "clever", "--max-frames", "1"}, "unknown bot \"clever\""},
        {{"play", "--games", "2", "--record", (dir / "r.json").string()}, "--games 1"},
        {{"play", "--record", (dir / "no-such-dir" / "r.json").string(), "--max-frames", "1"},
         "cannot write script file"},
        {{"play", "--games", "0"}, "--games"},
        {{"play", "--seed", "x"}, "--seed"},
        {{"walk"}, "subcommand"},
        {{}, "subcommand"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(Run(c.args), 2);
        EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
    }
}

// play --record then replay, through files and the printed lines: one line per recorded frame,
// each with the documented keys in the documented order.
TEST_F(SimCommandLine, RecordedGameReplaysAsOneLinePerFrame) {
    const std::string path = (dir / "game.json").string();
    ASSERT_EQ(Run({"play", "--tess", "Hexa2", "--seed", "5", "--bot", "random", "--max-frames",
                   "400", "--record", path, "--quiet"}),
              0)
        << err.str();
    // The game has to last all 400 frames; if it ended sooner, this line would fail before the
    // replay is tried.
    EXPECT_NE(out.str().find("recorded 400 frames"), std::string::npos) << out.str();
    // Run empties the streams first, so out now holds the replay's lines without the summary of
    // play.
    ASSERT_EQ(Run({"replay", path}), 0) << err.str();
    const std::vector<std::string> keys = {
        "frame",         "newShapeCreated", "newShape", "newShapeId",     "rotationDelta",
        "shapePosition", "ghostPosition",   "gameOver", "rowElimination", "dust",
        "score",         "level",           "blocks",   "target",         "disableBigFall"};
    std::istringstream lines(out.str());
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        // ordered_json keeps the keys as printed; plain json would sort them and hide a wrong
        // order.
        const auto json = nlohmann::ordered_json::parse(line);
        std::vector<std::string> seen;
        for (const auto& item : json.items()) {
            seen.push_back(item.key());
        }
        ASSERT_EQ(seen, keys) << line;
        // Frames are numbered from 0 without gaps, so the last of the 400 lines is frame 399.
        ASSERT_EQ(json["frame"], count);
        ++count;
    }
    EXPECT_EQ(count, 400);
}

TEST_F(SimCommandLine, FuzzModeReportsItsFigures) {
    // The figures and the verdict go to standard output, which is why a failure shows out and not
    // err.
    EXPECT_EQ(Run({"fuzz", "--tess", "Tri1", "--frames", "1500", "--seed", "2", "--quiet"}), 0)
        << out.str();
    EXPECT_NE(out.str().find("frames 1500"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("landings onto occupied cells: 0"), std::string::npos);
    EXPECT_NE(out.str().find("PASSED"), std::string::npos);
}

TEST_F(SimCommandLine, HelpExitsWithStatusZero) {
    // Asking for help is no error: the status is 0 and the text goes to standard output.
    EXPECT_EQ(Run({"play", "--help"}), 0);
    EXPECT_NE(out.str().find("Resurect"), std::string::npos) << out.str();
}

}  // namespace
}  // namespace tessfall::sim
