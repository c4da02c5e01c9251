// When an item drawn over a picture of the others gives what drawing them all in order gives:
// the rule that lets a frame copy back the picture under its changing items.

#include "engine/gl/UnderPicture.h"

#include <gtest/gtest.h>

namespace tessfall::engine {
namespace {

// The smallest depth gap that counts as nearer. One case below leaves only half of it, 0.2 against
// 0.20005, and expects false.
constexpr float kMargin = 1e-4f;

// A smaller depth is nearer. The span is marked known here, so the case of unknown depth builds
// its item by hand around a default DepthSpan.
LayeredItem Item(int index, PixelRect rect, float nearest, float farthest, bool replaces) {
    return {index, rect, DepthSpan{nearest, farthest, true}, replaces};
}

TEST(UnderPictureTest, AnItemIsDrawnOverAnotherOnlyWhereTheDepthTestWouldKeepItOnTop) {
    const PixelRect here{10, 10, 50, 30};
    const PixelRect apart{60, 10, 90, 30};
    struct Case {
        const char* what;
        LayeredItem over;
        LayeredItem under;
        bool expected;
    };
    // The index is the place in the drawing order, so 5 comes after 2. Where the rectangles
    // overlap, the upper item's farthest depth must stay short of the lower one's nearest: 0.2
    // against 0.3 passes, while 0.35 against 0.3 fails although that item starts at 0.1. An item
    // drawn first must also replace what it covers.
    const Case cases[] = {
        {"apart, whatever their depth", Item(0, here, 0.5f, 0.6f, false),
         Item(1, apart, 0.1f, 0.2f, false), true},
        {"nearer and drawn later (a label over a card)", Item(5, here, 0.1f, 0.2f, false),
         Item(2, here, 0.3f, 0.4f, false), true},
        {"nearer, drawn first, replacing what it covers (opaque front to back)",
         Item(2, here, 0.1f, 0.2f, true), Item(5, here, 0.3f, 0.4f, false), true},
        {"nearer but drawn first and blended: the one under would blend over it",
         Item(2, here, 0.1f, 0.2f, false), Item(5, here, 0.3f, 0.4f, false), false},
        {"nearer by less than the depth buffer keeps apart", Item(2, here, 0.1f, 0.2f, true),
         Item(5, here, 0.2f + kMargin / 2, 0.4f, false), false},
        {"reaching as deep as the other's nearest", Item(5, here, 0.1f, 0.35f, false),
         Item(2, here, 0.3f, 0.4f, false), false},
        {"behind", Item(5, here, 0.5f, 0.6f, true), Item(2, here, 0.1f, 0.2f, false), false},
        {"of unknown depth", {5, here, DepthSpan{}, true}, Item(2, here, 0.3f, 0.4f, false), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DrawsOver(c.over, c.under, kMargin), c.expected) << c.what;
    }
}

}  // namespace
}  // namespace tessfall::engine
