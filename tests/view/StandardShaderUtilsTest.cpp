/*
 * Checks that switching a material's blend mode leaves the full state of the new mode, whatever
 * was set before. A table holds the expected state of four modes; one parameterized test reaches
 * each row from all four starting modes and reads the result back from the material. A last test
 * passes a value that is none of the four and expects the earlier state to stay.
 */
#include "platform/Material.h"
#include "view/StandardShaderUtils.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace tessfall {
namespace {

using BlendMode = StandardShaderUtils::BlendMode;

struct ModeCase {
    const char* name;
    BlendMode mode;
    int src;
    int dst;
    int zWrite;
    const char* keyword;  // null: none
    int queue;
};

void PrintTo(const ModeCase& c, std::ostream* os) {
    *os << c.name;
}

class RenderMode : public ::testing::TestWithParam<ModeCase> {};

// Each switch starts from another mode's state, so every keyword it must clear is set.
TEST_P(RenderMode, SetsBlendingDepthWritesOneKeywordAndTheQueue) {
    const ModeCase& c = GetParam();
    // The list includes c.mode itself, so setting the same mode twice is covered too.
    for (const BlendMode from :
         {BlendMode::Opaque, BlendMode::Cutout, BlendMode::Fade, BlendMode::Transparent}) {
        Material material;
        StandardShaderUtils::ChangeRenderMode(material, from);
        StandardShaderUtils::ChangeRenderMode(material, c.mode);
        EXPECT_EQ(material.GetInt("_SrcBlend"), c.src);
        EXPECT_EQ(material.GetInt("_DstBlend"), c.dst);
        EXPECT_EQ(material.GetInt("_ZWrite"), c.zWrite);
        for (const char* keyword : {"_ALPHATEST_ON", "_ALPHABLEND_ON", "_ALPHAPREMULTIPLY_ON"}) {
            // The null test must come first, since comparing a std::string with a null pointer is
            // undefined. A null keyword, as for Opaque, expects all three off.
            const bool on = c.keyword != nullptr && std::string(keyword) == c.keyword;
            EXPECT_EQ(material.IsKeywordEnabled(keyword), on) << keyword;
        }
        EXPECT_EQ(material.RenderQueue(), c.queue);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, RenderMode,
    ::testing::Values(ModeCase{"Opaque", BlendMode::Opaque, 1, 0, 1, nullptr, -1},
                      ModeCase{"Cutout", BlendMode::Cutout, 1, 0, 1, "_ALPHATEST_ON", 2450},
                      ModeCase{"Fade", BlendMode::Fade, 5, 10, 0, "_ALPHABLEND_ON", 3000},
                      ModeCase{"Transparent", BlendMode::Transparent, 1, 10, 0,
                               "_ALPHAPREMULTIPLY_ON", 3000}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RenderMode, AnUnknownModeChangesNothing) {
    Material material;
    // Fade is set first so that a fallback to Opaque would show: _SrcBlend would then read 1, not
    // 5.
    StandardShaderUtils::ChangeRenderMode(material, BlendMode::Fade);
    StandardShaderUtils::ChangeRenderMode(material, static_cast<BlendMode>(9));
    EXPECT_EQ(material.GetInt("_SrcBlend"), 5);
    EXPECT_TRUE(material.IsKeywordEnabled("_ALPHABLEND_ON"));
    EXPECT_TRUE(material.IsTransparent());
}

}  // namespace
}  // namespace tessfall
