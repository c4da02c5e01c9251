#include "scene/Look.h"

namespace tessfall::scene {

Look LookFor(ColorScheme::Scheme scheme) {
    if (scheme == ColorScheme::Scheme::DARK) {
        // Night blue-black; the grid cells (0.1 grey) in a lighter frame.
        return {
            .backdropTop = {0.085f, 0.095f, 0.135f},
            .backdropBottom = {0.025f, 0.028f, 0.045f},
            .wellPlate = {0.19f, 0.20f, 0.25f},
            .gridGaps = {0.17f, 0.18f, 0.22f},
            .wellShadow = {0.0f, 0.0f, 0.0f, 0.45f},
            .digits = {0.92f, 0.94f, 0.98f},
            .captions = {0.56f, 0.60f, 0.70f},
            .flatDigits = {1.0f, 1.0f, 1.0f},
        };
    }
    // Pale blue-grey paper; white grid cells in a cooler frame.
    return {
        .backdropTop = {0.96f, 0.97f, 0.99f},
        .backdropBottom = {0.84f, 0.87f, 0.93f},
        .wellPlate = {0.74f, 0.78f, 0.86f},
        .gridGaps = {0.82f, 0.85f, 0.91f},
        .wellShadow = {0.20f, 0.25f, 0.40f, 0.18f},
        .digits = {0.20f, 0.24f, 0.34f},
        .captions = {0.42f, 0.47f, 0.58f},
        .flatDigits = {1.0f, 1.0f, 1.0f},
    };
}

}  // namespace tessfall::scene
