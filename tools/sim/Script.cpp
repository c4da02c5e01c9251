/*
 * Converts game scripts between JSON and Script, refusing anything that does not fit the fields
 * exactly. ParseScript checks the root and its keys, then tess, seed, shapes and frames in turn;
 * the helpers throw InputError with the place of the fault, so a caller gets a complete script or
 * none. Upper limits of shape ids depend on the tiling's catalogue, which parsing does not know,
 * so CheckShapeIds has to be called separately once the size is known.
 */
#include "sim/Script.h"

#include "logic/GameTiling.h"
#include "sim/JsonText.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <limits>
#include <ostream>
#include <sstream>

namespace tessfall::sim {
namespace {

using Json = nlohmann::json;

// Never returns, so callers can use a value straight after the check that would have failed. A
// message reads like "script: seed: not an integer".
[[noreturn]] void Fail(const std::string& where, const std::string& what) {
    throw InputError("script: " + where + ": " + what);
}

// The result refers into `object`, which must outlive it; ParseScript keeps the root alive until
// it returns.
const Json& Member(const Json& object, const char* key, const std::string& where) {
    const auto it = object.find(key);
    if (it == object.end()) {
        Fail(where, std::string("missing key \"") + key + "\"");
    }
    return *it;
}

// Run before the required keys are looked up, so a misspelt one is reported by its wrong name and
// not as missing. For the optional "resurect" this is the only guard: a misspelling would
// otherwise leave the flag false without a word.
void RejectUnknownKeys(const Json& object, std::initializer_list<std::string_view> known,
                       const std::string& where) {
    for (const auto& [key, value] : object.items()) {
        bool found = false;
        for (const auto k : known) {
            found = found || key == k;
        }
        if (!found) {
            Fail(where, "unknown key \"" + key + "\"");
        }
    }
}

// An integer in [lo, hi]; floats (even 1.0) are refused, so a mistyped value is not rounded.
long long Integer(const Json& value, long long lo, long long hi, const std::string& where) {
    // The parser stores integers without a minus sign as unsigned. Comparing them as unsigned
    // keeps values above 2^63 from turning negative. `lo` is not tested here, which holds because
    // callers pass 0 or -6, and `hi` must not be negative.
    if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(hi)) {
            Fail(where, "out of range [" + std::to_string(lo) + ", " + std::to_string(hi) + "]");
        }
        return static_cast<long long>(u);
    }
    if (!value.is_number_integer()) {
        Fail(where, "not an integer");
    }
    // Parsed text gets here with negative integers: -7 as a rotation is below -6 and is refused.
    const auto i = value.get<std::int64_t>();
    if (i < lo || i > hi) {
        Fail(where, "out of range [" + std::to_string(lo) + ", " + std::to_string(hi) + "]");
    }
    return i;
}

// A number that is finite once rounded to a 32-bit float (1e39 is not).
float FiniteFloat(const Json& value, const std::string& where) {
    if (!value.is_number()) {
        Fail(where, "not a number");
    }
    // Whole numbers pass too, so "move": 0 is as good as 0.0.
    const float f = static_cast<float>(value.get<double>());
    if (!std::isfinite(f)) {
        Fail(where, "not a finite 32-bit float");
    }
    return f;
}

ScriptFrame ParseFrame(const Json& frame, const std::string& where) {
    if (!frame.is_object()) {
        Fail(where, "not an object");
    }
    RejectUnknownKeys(frame, {"resurect", "rotation", "move", "fall"}, where);
    ScriptFrame f;
    // The only optional key of a frame; absent means false, which is how WriteScript leaves it
    // out.
    if (const auto it = frame.find("resurect"); it != frame.end()) {
        if (!it->is_boolean()) {
            Fail(where + ".resurect", "not a boolean");
        }
        f.resurect = it->get<bool>();
    }
    // The view sends ±1; the rules take any count of symmetry steps, and the fuzz driver sends
    // ±2 now and then. A full turn of either tiling bounds what a script may ask.
    f.rotation =
        static_cast<int>(Integer(Member(frame, "rotation", where), -6, 6, where + ".rotation"));
    f.move = FiniteFloat(Member(frame, "move", where), where + ".move");
    f.fall = FiniteFloat(Member(frame, "fall", where), where + ".fall");
    return f;
}

}  // namespace

Script ParseScript(std::string_view text) {
    Json root;
    try {
        root = Json::parse(text.begin(), text.end());
    } catch (const Json::parse_error& e) {
        // nlohmann's message names the byte offset and, for a cut-off file, the end of input.
        throw InputError(std::string("script: malformed JSON: ") + e.what());
    } catch (const Json::out_of_range& e) {
        // A literal such as 1e999, beyond every floating-point range.
        throw InputError(std::string("script: not a finite number: ") + e.what());
    }
    if (!root.is_object()) {
        Fail("top level", "not an object");
    }
    RejectUnknownKeys(root, {"tess", "seed", "shapes", "frames"}, "top level");

    Script script;
    const Json& tess = Member(root, "tess", "top level");
    if (!tess.is_string()) {
        Fail("tess", "not a string");
    }
    const auto type = kTilingNames.Parse(tess.get<std::string>());
    if (!type) {
        Fail("tess", "unknown tessellation \"" + tess.get<std::string>() + "\" (expected " +
                         kTilingNames.Alternatives() + ")");
    }
    script.tess = *type;
    // The range 0 to 4294967295 makes the cast lossless.
    script.seed = static_cast<std::uint32_t>(Integer(
        Member(root, "seed", "top level"), 0, std::numeric_limits<std::uint32_t>::max(), "seed"));

    const Json& shapes = Member(root, "shapes", "top level");
    if (!shapes.is_array()) {
        Fail("shapes", "not an array");
    }
    script.shapes.reserve(shapes.size());
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        // Limiting the value to the largest int keeps the cast from changing it.
        script.shapes.push_back(static_cast<int>(Integer(
            shapes[i], 0, std::numeric_limits<int>::max(), "shapes[" + std::to_string(i) + "]")));
    }

    const Json& frames = Member(root, "frames", "top level");
    if (!frames.is_array()) {
        Fail("frames", "not an array");
    }
    script.frames.reserve(frames.size());
    for (std::size_t i = 0; i < frames.size(); ++i) {
        script.frames.push_back(ParseFrame(frames[i], "frames[" + std::to_string(i) + "]"));
    }
    return script;
}

Script ReadScriptFile(const std::string& path) {
    // Binary mode leaves line ends alone, so the byte offset in a parse error is the offset in the
    // file.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw InputError("cannot open script file \"" + path + "\"");
    }
    std::ostringstream text;
    text << in.rdbuf();
    // An empty file is no read error; its empty text goes on to ParseScript, which rejects it as
    // malformed JSON.
    if (in.bad()) {
        throw InputError("cannot read script file \"" + path + "\"");
    }
    return ParseScript(text.str());
}

void CheckShapeIds(const Script& script, int shapeCount) {
    for (std::size_t i = 0; i < script.shapes.size(); ++i) {
        // Ids count from 0, so in a catalogue of 12 shapes 11 is the last good one. Negative ids
        // are not looked for here; ParseScript has refused them.
        if (script.shapes[i] >= shapeCount) {
            Fail("shapes[" + std::to_string(i) + "]",
                 "shape id " + std::to_string(script.shapes[i]) + " outside the catalogue of " +
                     std::to_string(shapeCount) + " shapes of " +
                     std::string(kTilingNames.Name(script.tess)));
        }
    }
}

// Only the head is built as one JSON tree. Frames are converted and written one at a time, so a
// game of millions of frames needs no tree of that size in memory.
void WriteScript(std::ostream& out, const Script& script) {
    nlohmann::ordered_json head;
    head["tess"] = kTilingNames.Name(script.tess);
    head["seed"] = script.seed;
    head["shapes"] = script.shapes;
    std::string text = DumpJson(head);
    text.pop_back();  // reopen the object to stream the frames after the head
    text += ", \"frames\": [";
    out << text;
    std::string line;
    for (std::size_t i = 0; i < script.frames.size(); ++i) {
        const ScriptFrame& f = script.frames[i];
        nlohmann::ordered_json frame;
        if (f.resurect) {
            frame["resurect"] = true;
        }
        frame["rotation"] = f.rotation;
        frame["move"] = f.move;
        frame["fall"] = f.fall;
        line.clear();
        // The separator goes before each frame, so no comma trails the last one; without frames
        // the array closes empty and the text is still valid JSON.
        line += i == 0 ? "\n" : ",\n";
        AppendJson(line, frame);
        out << line;
    }
    out << "\n]}\n";
}

void WriteScriptFile(const std::string& path, const Script& script) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        throw InputError("cannot write script file \"" + path + "\"");
    }
    WriteScript(out, script);
    // Written data may sit in the stream's buffer, so a full disk can show only at the flush. Left
    // to the destructor, that failure would go unreported.
    out.flush();
    if (!out) {
        throw InputError("cannot write script file \"" + path + "\"");
    }
}

}  // namespace tessfall::sim
