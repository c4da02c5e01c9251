// The contrast scheme is for players who tell colours apart poorly, so everything in it must read
// by lightness alone: every text against what it stands on at 7:1 or more (the contrast ratio of
// the web's accessibility guidelines, their strictest level), and the well's lines, frame and
// ghost clear of the cells.

#include "scene/Look.h"
#include "view/ColorScheme.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace tessfall::scenetest {
namespace {

using Scheme = ColorScheme::Scheme;

double Linear(float srgb) {
    const double c = srgb;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(Rgba c) {
    return 0.2126 * Linear(c.r) + 0.7152 * Linear(c.g) + 0.0722 * Linear(c.b);
}

double ContrastRatio(Rgba x, Rgba y) {
    const double a = Luminance(x);
    const double b = Luminance(y);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// A button's face as its atlas cell shades it, from its darker bottom to its lighter top.
Rgba FaceBottom(Rgba face) {
    return {face.r * 0.9f, face.g * 0.9f, face.b * 0.9f, 1.0f};
}
Rgba FaceTop(Rgba face) {
    return Rgba::Lerp(face, {1.0f, 1.0f, 1.0f}, 0.16f);
}

TEST(ContrastLook, EveryTextReadsAtSevenToOne) {
    const scene::Look look = scene::LookFor(Scheme::CONTRAST);
    const scene::MenuLook menu = scene::MenuLookFor(Scheme::CONTRAST);
    for (const Rgba behind : {look.backdropTop, look.backdropBottom}) {
        EXPECT_GE(ContrastRatio(look.digits, behind), 7.0) << "the HUD's digits";
        EXPECT_GE(ContrastRatio(look.captions, behind), 7.0) << "the HUD's captions";
    }
    EXPECT_GE(ContrastRatio(menu.title, menu.panel), 7.0) << "titles, the countdown";
    EXPECT_GE(ContrastRatio(menu.text, menu.panel), 7.0) << "a menu's lines and notes";
    for (int style = 0; style < scene::kButtonStyleCount; ++style) {
        SCOPED_TRACE("button style " + std::to_string(style));
        for (const Rgba face : {FaceBottom(menu.faces[style]), FaceTop(menu.faces[style])}) {
            EXPECT_GE(ContrastRatio(menu.labels[style], face), 7.0);
        }
    }
}

// Each button style stands out from the card and from the others by lightness too, so that the
// main action, the others and the quiet ones are told apart without their hues.
TEST(ContrastLook, ButtonsAndTheCardDifferInLightness) {
    const scene::MenuLook menu = scene::MenuLookFor(Scheme::CONTRAST);
    for (int style = 0; style < scene::kButtonStyleCount; ++style) {
        EXPECT_GE(ContrastRatio(menu.faces[style], menu.panel), 1.5) << style;
    }
    const Rgba primary = menu.faces[static_cast<int>(scene::ButtonStyle::Primary)];
    const Rgba secondary = menu.faces[static_cast<int>(scene::ButtonStyle::Secondary)];
    const Rgba quiet = menu.faces[static_cast<int>(scene::ButtonStyle::Quiet)];
    EXPECT_GE(ContrastRatio(secondary, quiet), 3.0);
    EXPECT_GE(ContrastRatio(primary, quiet), 3.0);
    EXPECT_GE(ContrastRatio(menu.panelRim, menu.panel), 7.0) << "the card's edge";
}

TEST(ContrastLook, TheWellsLinesFrameAndGhostStandClearOfItsCells) {
    const scene::Look look = scene::LookFor(Scheme::CONTRAST);
    const ColorScheme colors(Scheme::CONTRAST);
    const Rgba cells = colors.BackgroundGridColor();
    EXPECT_GE(ContrastRatio(look.gridGaps, cells), 1.6) << "the lattice's lines";
    EXPECT_GE(ContrastRatio(look.wellPlate, cells), 4.5) << "the well's frame";
    EXPECT_GE(ContrastRatio(colors.GhostGrayColor(), cells), 2.0) << "the ghost";
    EXPECT_GE(ContrastRatio(look.wellPlate, look.backdropTop), 4.5) << "the frame on the backdrop";
}

}  // namespace
}  // namespace tessfall::scenetest
