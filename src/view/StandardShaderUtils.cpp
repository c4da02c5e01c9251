/*
 * Turns a blend mode into a full set of material state. ChangeRenderMode picks a row of values and
 * Apply writes all of it, so nothing of the previous mode lingers.
 */
#include "view/StandardShaderUtils.h"

#include "platform/Material.h"

namespace tessfall {
namespace {

struct ModeState {
    BlendFactor src;
    BlendFactor dst;
    int zWrite;
    const char* keyword;  // null: none
    int renderQueue;
};

constexpr const char* kKeywords[] = {"_ALPHATEST_ON", "_ALPHABLEND_ON", "_ALPHAPREMULTIPLY_ON"};

void Apply(Material& material, const ModeState& state) {
    material.SetInt("_SrcBlend", static_cast<int>(state.src));
    material.SetInt("_DstBlend", static_cast<int>(state.dst));
    material.SetInt("_ZWrite", state.zWrite);
    // Every keyword is visited, not just the wanted one, so that the one left on by an earlier
    // mode goes off.
    for (const char* keyword : kKeywords) {
        // The string_view makes this a comparison of text rather than of pointers.
        if (state.keyword != nullptr && std::string_view(keyword) == state.keyword) {
            material.EnableKeyword(keyword);
        } else {
            material.DisableKeyword(keyword);
        }
    }
    material.SetRenderQueue(state.renderQueue);
}

}  // namespace

void StandardShaderUtils::ChangeRenderMode(Material& material, BlendMode blendMode) {
    switch (blendMode) {
        case BlendMode::Opaque:
            Apply(material,
                  {BlendFactor::One, BlendFactor::Zero, 1, nullptr, Material::kShaderQueue});
            break;
        case BlendMode::Cutout:
            Apply(material, {BlendFactor::One, BlendFactor::Zero, 1, "_ALPHATEST_ON",
                             Material::kAlphaTestQueue});
            break;
        // Blended modes leave depth unwritten, so surfaces behind them that are drawn later are
        // not rejected.
        case BlendMode::Fade:
            Apply(material, {BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha, 0,
                             "_ALPHABLEND_ON", Material::kTransparentQueue});
            break;
        // The source factor is One because the colour is expected to be multiplied by alpha
        // already; SrcAlpha would apply alpha twice.
        case BlendMode::Transparent:
            Apply(material, {BlendFactor::One, BlendFactor::OneMinusSrcAlpha, 0,
                             "_ALPHAPREMULTIPLY_ON", Material::kTransparentQueue});
            break;
    }
}

}  // namespace tessfall
