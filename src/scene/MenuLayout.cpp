/*
 * Sizes and places a menu's card and buttons on the current screen. PlaceMenu takes the free area
 * from MenuRoom, picks a scale from that area and from button size limits in density-independent
 * pixels, then moves the card into the area. ButtonGrid works separately, in the menu's own
 * unscaled units. The functions keep no state.
 */
#include "scene/MenuLayout.h"

#include <algorithm>

namespace tessfall::scene {

float PixelsPerDp(const ScreenMetrics& screen) {
    return screen.displayScale > 0.0f ? screen.displayScale : 1.0f;
}

// The camera shows twice its half height, so a half height of 5 on a screen 1000 pixels tall gives
// 0.01 units per pixel.
float WorldPerPixel(const SceneLayout& layout, const ScreenMetrics& screen) {
    return screen.height > 0 ? 2.0f * layout.cameraHalfHeight / static_cast<float>(screen.height)
                             : 0.0f;
}

Box MenuRoom(const SceneLayout& layout, const ScreenMetrics& screen, bool withBanner) {
    Box room{layout.safe.left + menu::kMargin, layout.safe.bottom + menu::kMargin,
             layout.safe.right - menu::kMargin, layout.safe.top - menu::kMargin};
    if (withBanner) {
        const float dp = PixelsPerDp(screen);
        const float heightDp = static_cast<float>(screen.height) / dp;
        const float bannerDp =
            std::clamp(menu::kBannerMaxShare * heightDp, menu::kBannerMinDp, menu::kBannerMaxDp);
        // Dp times pixels per dp times units per pixel gives world units. The higher of the margin
        // and the banner's top edge wins.
        room.bottom = std::max(
            room.bottom,
            layout.safe.bottom + bannerDp * dp * WorldPerPixel(layout, screen) + menu::kBannerGap);
    }
    return room;
}

// Slots run downwards from y = 0, centred on x = 0. An odd count puts one full-width button first,
// so 3 gives a wide one above a pair; 0 gives no slots.
std::vector<Box> ButtonGrid(int count) {
    std::vector<Box> slots;
    const float pitch = menu::kButtonHeight + menu::kButtonGap;
    float top = 0.0f;
    int left = count;
    if (count % 2 == 1) {
        slots.push_back({-menu::kButtonWidth * 0.5f, top - menu::kButtonHeight,
                         menu::kButtonWidth * 0.5f, top});
        top -= pitch;
        --left;
    }
    for (; left > 0; left -= 2) {
        const float bottom = top - menu::kButtonHeight;
        slots.push_back({-menu::kButtonWidth * 0.5f, bottom,
                         -menu::kButtonWidth * 0.5f + menu::kHalfButtonWidth, top});
        slots.push_back({menu::kButtonWidth * 0.5f - menu::kHalfButtonWidth, bottom,
                         menu::kButtonWidth * 0.5f, top});
        top -= pitch;
    }
    return slots;
}

MenuPlacement PlaceMenu(const SceneLayout& layout, const ScreenMetrics& screen, const Box& panel,
                        bool withBanner, Vec2 anchor) {
    const Box room = MenuRoom(layout, screen, withBanner);
    const float worldPerDp = PixelsPerDp(screen) * WorldPerPixel(layout, screen);
    const float minScale = menu::kMinButtonDp * worldPerDp / menu::kButtonHeight;
    const float maxScale =
        std::min(menu::kMaxScale, menu::kMaxButtonDp * worldPerDp / menu::kButtonHeight);
    const float fit = std::min(room.Width() / panel.Width(), room.Height() / panel.Height());
    MenuPlacement p;
    // The minimum is applied last, so buttons stay large enough to press even when the card then
    // outgrows the room.
    p.scale = std::max(std::min(maxScale, fit), minScale);

    // The card's centre as near the anchor as the room allows; centred in the room where the
    // card is larger than it.
    const auto along = [](float want, float low, float high, float half) {
        // Testing for a card too large first also keeps std::clamp's bounds in order, which it
        // requires.
        return low + half > high - half ? (low + high) * 0.5f
                                        : std::clamp(want, low + half, high - half);
    };
    const Vec2 offset = panel.Center() * p.scale;  // the card's centre from the menu's origin
    const Vec2 card{
        along(anchor.x + offset.x, room.left, room.right, panel.Width() * p.scale * 0.5f),
        along(anchor.y + offset.y, room.bottom, room.top, panel.Height() * p.scale * 0.5f)};
    p.center = card - offset;
    p.panel = panel.Transformed(p.center, p.scale);
    return p;
}

}  // namespace tessfall::scene
