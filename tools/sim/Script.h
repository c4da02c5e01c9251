#pragma once

#include "tess/Tess.h"

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tessfall::sim {

// Bad input to the tool (a script, a tessellation name, a file): the message says what and
// where, and the tool exits with status 2.
class InputError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// One frame of a recorded game: the input record of its step, and whether the game is
// continued (Resurect) just before the step.
struct ScriptFrame {
    bool resurect = false;
    int rotation = 0;   // symmetry steps, -6 … 6 (the view sends -1, 0 or +1)
    float move = 0.0f;  // logic units, finite
    float fall = 0.0f;  // logic units, finite
    bool operator==(const ScriptFrame&) const = default;
};

// A whole game as the tool records and replays it. `shapes` are the values the random source
// returns, one per draw, in order (history redraws included); when they run out, the generator
// seeded with `seed` takes over from its first draw.
struct Script {
    Tess::TessTypes tess = Tess::TessTypes::Tri1;
    std::uint32_t seed = 0;
    std::vector<int> shapes;
    std::vector<ScriptFrame> frames;
    bool operator==(const Script&) const = default;
};

// Reads a script from JSON text. Throws InputError for malformed or truncated text, a missing,
// unknown or mistyped key, a tessellation not named in kTilingNames (logic/GameTiling.h), a
// seed outside 32 bits, a negative shape value, a rotation beyond -6 … 6, and a number that is
// not finite as a 32-bit float.
Script ParseScript(std::string_view text);
// ParseScript of a file's contents; a file that cannot be read is an InputError too.
Script ReadScriptFile(const std::string& path);
// Throws InputError when a shape value lies outside a catalogue of `shapeCount` shapes.
void CheckShapeIds(const Script& script, int shapeCount);

// Writes the script as JSON, one frame per line; floats as FormatFloat prints them, so
// ParseScript gives back the same script.
void WriteScript(std::ostream& out, const Script& script);
// WriteScript into a file; a file that cannot be written is an InputError.
void WriteScriptFile(const std::string& path, const Script& script);

}  // namespace tessfall::sim
