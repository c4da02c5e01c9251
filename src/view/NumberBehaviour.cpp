#include "view/NumberBehaviour.h"

#include "platform/SceneObject.h"

#include <array>
#include <charconv>
#include <limits>

namespace tessfall {
namespace {

// Lengths this close count as equal: a row as wide as its place, give or take the rounding of
// its sums, is drawn at full size.
constexpr float kTolerance = 0.001f;

}  // namespace

void NumberBehaviour::SetNumber(std::int32_t newNumber) {
    number = newNumber;
    Redraw();
}

void NumberBehaviour::Redraw() {
    if (disabled) {
        return;
    }
    // The magnitude of the lowest value does not fit; the largest one stands in for it.
    if (number == std::numeric_limits<std::int32_t>::min()) {
        number = std::numeric_limits<std::int32_t>::max();
    } else if (number < 0) {
        number = -number;
    }
    if (number != oldNumber || form != oldForm || horizontalAlign != oldHorizontalAlign ||
        maxWidth != oldMaxWidth) {
        changed = true;
    } else if (!changed) {
        return;
    }

    TilePrefabFactory::UnuseInstance(digits);
    digits.reserve(10);  // every 32-bit magnitude, so redraws never grow the list
    std::array<char, 16> text{};
    const char* end = std::to_chars(text.data(), text.data() + text.size(), number).ptr;
    const int length = static_cast<int>(end - text.data());

    // Positions before the alignment: groups of three from the right, each group further left
    // shifted left by one more groupSpacing (q is 0 for the last three digits, then -1, ...).
    const auto position = [&](int i) {
        const int q = (i - length + 1) / 3;
        return groupSpacing * static_cast<float>(q) + spacing * static_cast<float>(i);
    };
    const float first = position(0);
    const float last = position(length - 1);
    float offset = 0.0f;
    switch (horizontalAlign) {
        case HorizontalAlign::Left:
            offset = -first;
            break;
        case HorizontalAlign::Right:
            offset = -first - last;
            break;
        case HorizontalAlign::Center:
            offset = (-first - last) * 0.5f;
            break;
    }
    // A row that fits keeps its positions exactly; a wider one shrinks about the origin.
    const float width = last - first + digitWidth;
    const bool shrink = maxWidth > 0.0f && width - maxWidth >= kTolerance;
    const float scale = shrink ? maxWidth / width : 1.0f;

    SceneObject& self = GetSceneObject();
    for (int j = 0; j < length; ++j) {
        SceneObject* digit =
            TilePrefabFactory::CreateNumber(text[static_cast<std::size_t>(j)] - '0', form, &self);
        if (digit != nullptr) {
            if (shrink) {
                digit->SetLocalPosition({(offset + position(j)) * scale, 0.0f, 0.0f});
                digit->SetLocalScale({scale, scale, scale});
            } else {
                digit->SetLocalPosition({offset + position(j), 0.0f, 0.0f});
            }
        }
        digits.push_back(digit);
    }

    changed = false;
    oldForm = form;
    oldHorizontalAlign = horizontalAlign;
    oldNumber = number;
    oldMaxWidth = maxWidth;
}

}  // namespace tessfall
