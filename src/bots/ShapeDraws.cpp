/*
 * Serves a game's shape draws: one value per call, from the script while it lasts and from the
 * generator after that.
 */
#include "bots/ShapeDraws.h"

#include <stdexcept>
#include <string>

namespace tessfall::bots {

ShapeDraws::ShapeDraws(std::uint32_t seed, std::vector<int> scripted, Recording recording)
    : state(std::make_shared<State>(seed)) {
    state->scripted = std::move(scripted);
    state->recording = recording == Recording::Kept;
}

RandomSource ShapeDraws::Source() {
    // The callable owns a share of the state, so it stays usable after this object is gone.
    return [state = state](int n) { return state->Next(n); };
}

int ShapeDraws::State::Next(int n) {
    if (frozen) {
        return 0;
    }
    int value;
    // With a script of two values, the third call is the generator's first draw.
    if (nextScripted < scripted.size()) {
        value = scripted[nextScripted++];
        // Scripts are checked against the catalogue before a replay starts.
        if (value < 0 || value >= n) {
            throw std::logic_error("scripted shape " + std::to_string(value) + " outside [0, " +
                                   std::to_string(n) + ")");
        }
    } else {
        value = generator.Next(n);
    }
    if (recording) {
        drawn.push_back(value);
    }
    return value;
}

}  // namespace tessfall::bots
