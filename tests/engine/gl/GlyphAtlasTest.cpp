#include "engine/gl/GlyphAtlas.h"

#include <gtest/gtest.h>

namespace tessfall::engine {
namespace {

class GlyphAtlasTest : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        const std::vector<std::uint8_t> font = ReadFileBytes(TESSFALL_TEST_FONT);
        ASSERT_FALSE(font.empty()) << TESSFALL_TEST_FONT;
        std::string error;
        ASSERT_TRUE(atlas_.Bake(font, 48.0f, 512, 256, error)) << error;
    }
    static GlyphAtlas atlas_;
};

GlyphAtlas GlyphAtlasTest::atlas_;

TEST_F(GlyphAtlasTest, BakesEveryGlyphIntoTheTexture) {
    ASSERT_TRUE(atlas_.IsBaked());
    const Texture& image = atlas_.Pixels();
    ASSERT_EQ(image.width, 512);
    ASSERT_EQ(image.height, 256);
    int covered = 0;
    for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
        ASSERT_EQ(image.pixels[i], 255);  // white: the label colour tints it
        covered += image.pixels[i + 3] > 128 ? 1 : 0;
    }
    EXPECT_GT(covered, 5000);
}

TEST_F(GlyphAtlasTest, LaysOutOneQuadPerVisibleCharacterScaledToTheHeight) {
    Mesh mesh;
    const float width = atlas_.AppendLine("Score 12", 2.0f, TextAlign::Left, mesh);
    EXPECT_EQ(mesh.positions.size(), 7u * 4u);  // the blank has no quad
    EXPECT_EQ(mesh.indices.size(), 7u * 6u);
    EXPECT_NEAR(atlas_.MeasureLine("Score 12", 4.0f), 2.0f * width, 1e-4f);
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    ASSERT_TRUE(mesh.IsValid());
    for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
        minX = std::fmin(minX, mesh.positions[i].x);
        maxX = std::fmax(maxX, mesh.positions[i].x);
        minY = std::fmin(minY, mesh.positions[i].y);
        maxY = std::fmax(maxY, mesh.positions[i].y);
        EXPECT_GE(mesh.uvs[i].x, 0.0f);
        EXPECT_LE(mesh.uvs[i].x, 1.0f);
    }
    EXPECT_GE(minX, -0.1f);
    EXPECT_LE(maxX, width + 0.1f);
    // Centred on the capital height: the capitals' top and the baseline are symmetric about 0.
    EXPECT_GT(maxY, 0.5f);
    EXPECT_LT(minY, -0.5f);
    EXPECT_LT(maxY - minY, 2.0f);
}

TEST_F(GlyphAtlasTest, AlignmentShiftsTheLine) {
    struct Case {
        TextAlign align;
        float expectedLeftOfWidth;  // where the pen starts, as a fraction of the width
    };
    for (const Case c : {Case{TextAlign::Left, 0.0f}, Case{TextAlign::Center, -0.5f},
                         Case{TextAlign::Right, -1.0f}}) {
        Mesh mesh;
        const float width = atlas_.AppendLine("H", 1.0f, c.align, mesh);
        ASSERT_EQ(mesh.positions.size(), 4u);
        EXPECT_NEAR(mesh.positions[0].x, c.expectedLeftOfWidth * width, 0.15f * width);
    }
}

TEST_F(GlyphAtlasTest, CharactersOutsideTheSetAreSkipped) {
    Mesh odd;
    Mesh plain;
    const float oddWidth = atlas_.AppendLine(
        "A\xC3\xA9~\x01"
        "B",
        1.0f, TextAlign::Left, odd);
    const float plainWidth = atlas_.AppendLine("AB", 1.0f, TextAlign::Left, plain);
    EXPECT_EQ(oddWidth, plainWidth);
    ASSERT_EQ(odd.uvs.size(), 2u * 4u);
    EXPECT_EQ(odd.uvs, plain.uvs);
    EXPECT_EQ(odd.positions, plain.positions);
}

TEST(GlyphAtlasBake, RefusesDataThatIsNotAFontAndGlyphsThatDoNotFit) {
    GlyphAtlas atlas;
    std::string error;
    EXPECT_FALSE(atlas.Bake({}, 32.0f, 256, 256, error));
    EXPECT_FALSE(atlas.Bake(std::vector<std::uint8_t>(1000, 0x41), 32.0f, 256, 256, error));
    EXPECT_FALSE(atlas.IsBaked());
    const std::vector<std::uint8_t> font = ReadFileBytes(TESSFALL_TEST_FONT);
    EXPECT_FALSE(atlas.Bake(font, 48.0f, 32, 32, error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace tessfall::engine
