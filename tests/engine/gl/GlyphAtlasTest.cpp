#include "engine/gl/GlyphAtlas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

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

// The hints' separator and the pause sign, beyond ASCII: each UTF-8 sequence is one character
// with a quad of its own, and a sequence cut short skips only its own bytes.
TEST_F(GlyphAtlasTest, TheMiddleDotAndThePauseSignAreOneCharacterEach) {
    const std::string dot = "\u00B7";
    const std::string pause = "\u23F8";
    ASSERT_EQ(dot.size(), 2u);
    ASSERT_EQ(pause.size(), 3u);
    Mesh mesh;
    const float width = atlas_.AppendLine("a" + dot + "b" + pause, 1.0f, TextAlign::Left, mesh);
    EXPECT_EQ(mesh.positions.size(), 4u * 4u);
    EXPECT_NEAR(width,
                atlas_.MeasureLine("ab", 1.0f) + atlas_.MeasureLine(dot, 1.0f) +
                    atlas_.MeasureLine(pause, 1.0f),
                1e-5f);
    // The dot is as narrow as a blank, the sign about as wide as a digit.
    EXPECT_NEAR(atlas_.MeasureLine(dot, 1.0f), atlas_.MeasureLine(" ", 1.0f), 0.05f);
    EXPECT_NEAR(atlas_.MeasureLine(pause, 1.0f), atlas_.MeasureLine("0", 1.0f), 0.1f);

    const struct {
        const char* text;
        const char* same;
    } cut[] = {{"\xE2\x8F"
                "A",
                "A"},
               {"A\xC2", "A"},
               {"\x8F\xB8"
                "A",
                "A"},
               {"\xF8\x88\x80\x80\x80"
                "B",
                "B"}};
    for (const auto& c : cut) {
        EXPECT_EQ(atlas_.MeasureLine(c.text, 1.0f), atlas_.MeasureLine(c.same, 1.0f)) << c.same;
    }
}

// The pause sign is drawn by the atlas: two solid bars as tall as a capital, standing on the
// baseline, with clear texels between and around them.
TEST_F(GlyphAtlasTest, ThePauseSignIsTwoBarsAsTallAsACapital) {
    Mesh sign;
    Mesh capital;
    atlas_.AppendLine("\u23F8", 10.0f, TextAlign::Left, sign);
    atlas_.AppendLine("H", 10.0f, TextAlign::Left, capital);
    ASSERT_EQ(sign.positions.size(), 4u);
    ASSERT_EQ(capital.positions.size(), 4u);
    const auto span = [](const Mesh& m) {
        float lo = 1e9f, hi = -1e9f;
        for (const Vec3& p : m.positions) {
            lo = std::fmin(lo, p.y);
            hi = std::fmax(hi, p.y);
        }
        return std::pair{lo, hi};
    };
    // Both quads have a texel of margin, less than 0.25 units at this height.
    EXPECT_NEAR(span(sign).first, span(capital).first, 0.45f);
    EXPECT_NEAR(span(sign).second, span(capital).second, 0.45f);

    // Across the middle row of its texture cell: clear, a bar, clear, a bar, clear.
    const Texture& image = atlas_.Pixels();
    float u0 = 1.0f, u1 = 0.0f, v0 = 1.0f, v1 = 0.0f;
    for (const Vec2& uv : sign.uvs) {
        u0 = std::fmin(u0, uv.x);
        u1 = std::fmax(u1, uv.x);
        v0 = std::fmin(v0, uv.y);
        v1 = std::fmax(v1, uv.y);
    }
    const int row = static_cast<int>((v0 + v1) * 0.5f * static_cast<float>(image.height));
    std::string runs;
    for (int x = static_cast<int>(std::lround(u0 * image.width));
         x < static_cast<int>(std::lround(u1 * image.width)); ++x) {
        const int alpha = image.pixels[static_cast<std::size_t>((row * image.width + x) * 4 + 3)];
        const char kind = alpha > 200 ? '#' : alpha < 40 ? '.' : '~';
        if (kind != '~' && (runs.empty() || runs.back() != kind)) {
            runs += kind;
        }
    }
    EXPECT_EQ(runs, ".#.#.");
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
