#include "scene/Look.h"

namespace tessfall::scene {

Look LookFor(ColorScheme::Scheme scheme) {
    if (scheme == ColorScheme::Scheme::CONTRAST) {
        // Black, with the well's lattice drawn in clear grey lines on a bright frame, and white
        // text: everything reads by lightness alone.
        return {
            .backdropTop = {0.06f, 0.06f, 0.07f},
            .backdropBottom = {0.0f, 0.0f, 0.0f},
            .wellPlate = {0.62f, 0.64f, 0.70f},
            .gridGaps = {0.24f, 0.24f, 0.26f},
            .wellShadow = {0.0f, 0.0f, 0.0f, 0.6f},
            .digits = {1.0f, 1.0f, 1.0f},
            .captions = {0.86f, 0.88f, 0.92f},
            .flatDigits = {1.0f, 1.0f, 1.0f},
            .waterMark = {0.72f, 0.50f, 0.50f},
            .pausePlate = {0.24f, 0.24f, 0.26f},
            .pauseBars = {1.0f, 1.0f, 1.0f},
        };
    }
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
            .waterMark = {0.62f, 0.38f, 0.42f},
            .pausePlate = {0.19f, 0.20f, 0.25f},
            .pauseBars = {0.92f, 0.94f, 0.98f},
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
        .waterMark = {0.93f, 0.66f, 0.66f},
        .pausePlate = {0.74f, 0.78f, 0.86f},
        .pauseBars = {0.20f, 0.24f, 0.34f},
    };
}

MenuLook MenuLookFor(ColorScheme::Scheme scheme) {
    // One teal with the level bar's first colours for the main action, a slate blue for the
    // others, a quiet neutral for leaving and giving up, and gold for the advertisement.
    if (scheme == ColorScheme::Scheme::CONTRAST) {
        // Buttons told apart by lightness as well as hue, each label black on a bright face or
        // white on the dark one; a bright rim around the black card.
        return {
            .veil = {0.0f, 0.0f, 0.0f, 0.72f},
            .panel = {0.04f, 0.04f, 0.045f},
            .panelRim = {0.86f, 0.88f, 0.92f},
            .panelShadow = {0.0f, 0.0f, 0.0f, 0.6f},
            .title = {1.0f, 1.0f, 1.0f},
            .text = {0.88f, 0.90f, 0.94f},
            .ring = {1.0f, 0.81f, 0.0f},
            .faces = {{1.0f, 0.81f, 0.0f},
                      {0.88f, 0.90f, 0.95f},
                      {0.20f, 0.21f, 0.24f},
                      {0.36f, 0.78f, 0.90f}},
            .labels = {{0.0f, 0.0f, 0.0f},
                       {0.0f, 0.0f, 0.0f},
                       {1.0f, 1.0f, 1.0f},
                       {0.0f, 0.0f, 0.0f}},
        };
    }
    if (scheme == ColorScheme::Scheme::DARK) {
        return {
            .veil = {0.0f, 0.0f, 0.02f, 0.62f},
            .panel = {0.125f, 0.135f, 0.18f},
            .panelRim = {0.24f, 0.26f, 0.33f},
            .panelShadow = {0.0f, 0.0f, 0.0f, 0.5f},
            .title = {0.94f, 0.95f, 0.99f},
            .text = {0.62f, 0.66f, 0.76f},
            .ring = {0.98f, 0.74f, 0.22f},
            .faces = {{0.13f, 0.70f, 0.60f},
                      {0.33f, 0.44f, 0.70f},
                      {0.25f, 0.27f, 0.34f},
                      {0.98f, 0.74f, 0.22f}},
            .labels = {{1.0f, 1.0f, 1.0f},
                       {1.0f, 1.0f, 1.0f},
                       {0.86f, 0.88f, 0.94f},
                       {0.24f, 0.16f, 0.03f}},
        };
    }
    return {
        .veil = {0.10f, 0.13f, 0.24f, 0.45f},
        .panel = {1.0f, 1.0f, 1.0f},
        .panelRim = {0.86f, 0.89f, 0.95f},
        .panelShadow = {0.12f, 0.16f, 0.32f, 0.22f},
        .title = {0.20f, 0.24f, 0.34f},
        .text = {0.42f, 0.47f, 0.58f},
        .ring = {0.96f, 0.66f, 0.12f},
        .faces = {{0.11f, 0.68f, 0.58f},
                  {0.30f, 0.41f, 0.66f},
                  {0.88f, 0.90f, 0.94f},
                  {0.98f, 0.72f, 0.16f}},
        .labels = {{1.0f, 1.0f, 1.0f},
                   {1.0f, 1.0f, 1.0f},
                   {0.28f, 0.32f, 0.42f},
                   {0.26f, 0.17f, 0.02f}},
    };
}

}  // namespace tessfall::scene
