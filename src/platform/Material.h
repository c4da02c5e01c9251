#pragma once

#include "core/Rgba.h"
#include "core/Vec2.h"
#include "platform/StateId.h"
#include "platform/Texture.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tessfall {

// Blend factors as the integer properties "_SrcBlend" and "_DstBlend" hold them.
enum class BlendFactor : int {
    Zero = 0,
    One = 1,
    DstColor = 2,
    SrcColor = 3,
    OneMinusDstColor = 4,
    SrcAlpha = 5,
    OneMinusSrcColor = 6,
    DstAlpha = 7,
    OneMinusDstAlpha = 8,
    SrcAlphaSaturate = 9,
    OneMinusSrcAlpha = 10,
};

// The two shader programs of the renderer: lit by one directional light plus ambient (bevelled
// tiles read as 3D), and unlit (flat colour times texture).
enum class ShaderKind { Lit = 0, Unlit = 1 };

// The look of one renderer: a value, copied when its object is cloned, so every object owns its
// own material; only textures are shared. Named properties follow the render-mode switch:
//   colours:   "_Color" is the main colour (SetColor(Rgba) writes the same slot);
//   textures:  "_MainTex" is the one texture drawn, with an offset and a scale of its coordinates;
//   integers:  "_SrcBlend", "_DstBlend" (BlendFactor values), "_ZWrite" (0 or 1);
//   keywords:  "_ALPHATEST_ON", "_ALPHABLEND_ON", "_ALPHAPREMULTIPLY_ON".
// Other names are stored and read back but do not change drawing. The well-known ones live in
// fixed fields, so the per-frame calls of the game allocate nothing. StateId() changes whenever
// anything drawing reads changes (setting a value it already has changes nothing), so a frame
// can tell a material drawn as before from one that changed (StateId.h).
class Material {
  public:
    // Render queue values; -1 means "the shader's own", which is kGeometryQueue.
    static constexpr int kShaderQueue = -1;
    static constexpr int kGeometryQueue = 2000;
    static constexpr int kAlphaTestQueue = 2450;
    static constexpr int kLastOpaqueQueue = 2500;  // queues above this are drawn transparent
    static constexpr int kTransparentQueue = 3000;

    // Bits of KeywordBits().
    static constexpr std::uint32_t kAlphaTestBit = 1u << 0;         // "_ALPHATEST_ON"
    static constexpr std::uint32_t kAlphaBlendBit = 1u << 1;        // "_ALPHABLEND_ON"
    static constexpr std::uint32_t kAlphaPremultiplyBit = 1u << 2;  // "_ALPHAPREMULTIPLY_ON"

    Material() = default;

    void SetShader(ShaderKind shader) {
        if (shader != shader_) {
            shader_ = shader;
            Changed();
        }
    }
    ShaderKind Shader() const { return shader_; }

    // Main colour, the same slot as "_Color". Default opaque white.
    void SetColor(Rgba color);
    Rgba Color() const { return color_; }
    void SetColor(std::string_view name, Rgba color);
    // An unknown name reads as opaque white.
    Rgba GetColor(std::string_view name) const;

    void SetTexture(std::string_view name, std::shared_ptr<const Texture> texture);
    // Null when none is set: drawing then uses a white texel.
    const Texture* GetTexture(std::string_view name) const;
    const Texture* MainTexture() const { return mainTexture_.texture.get(); }
    // Added to the texture coordinates before sampling, in texture widths/heights.
    void SetTextureOffset(std::string_view name, Vec2 offset);
    Vec2 GetTextureOffset(std::string_view name) const;
    // Texture coordinates are multiplied by this before the offset is added. Default (1, 1).
    void SetTextureScale(std::string_view name, Vec2 scale);
    Vec2 GetTextureScale(std::string_view name) const;
    Vec2 MainTextureOffset() const { return mainTexture_.offset; }
    Vec2 MainTextureScale() const { return mainTexture_.scale; }

    void SetInt(std::string_view name, int value);
    // Defaults: "_SrcBlend" 1, "_DstBlend" 0, "_ZWrite" 1; an unknown name reads as 0.
    int GetInt(std::string_view name) const;

    void EnableKeyword(std::string_view keyword);
    void DisableKeyword(std::string_view keyword);
    bool IsKeywordEnabled(std::string_view keyword) const;

    // kShaderQueue (-1) or an explicit queue, 0..5000.
    void SetRenderQueue(int queue) {
        if (queue != renderQueue_) {
            renderQueue_ = queue;
            Changed();
        }
    }
    int RenderQueue() const { return renderQueue_; }
    // The queue drawing uses: the explicit one, or kGeometryQueue for kShaderQueue.
    int ResolvedRenderQueue() const { return renderQueue_ < 0 ? kGeometryQueue : renderQueue_; }
    // Drawn in the transparent pass, back to front.
    bool IsTransparent() const { return ResolvedRenderQueue() > kLastOpaqueQueue; }

    // Typed views for the renderer. A blend value outside 0..10 reads as One.
    BlendFactor SrcBlend() const;
    BlendFactor DstBlend() const;
    bool ZWrite() const { return zWrite_ != 0; }
    std::uint32_t KeywordBits() const { return keywordBits_; }
    // The state drawing reads, as a number (StateId.h).
    std::uint64_t StateId() const { return stateId_; }

  private:
    struct TextureSlot {
        std::string name;
        std::shared_ptr<const Texture> texture;
        Vec2 offset{0.0f, 0.0f};
        Vec2 scale{1.0f, 1.0f};
    };
    TextureSlot* FindTexture(std::string_view name);
    const TextureSlot* FindTexture(std::string_view name) const;
    TextureSlot& TextureFor(std::string_view name);
    void Changed() { stateId_ = NewStateId(); }

    ShaderKind shader_ = ShaderKind::Lit;
    Rgba color_{1.0f, 1.0f, 1.0f, 1.0f};
    TextureSlot mainTexture_{"_MainTex", nullptr, {0.0f, 0.0f}, {1.0f, 1.0f}};
    int srcBlend_ = 1;
    int dstBlend_ = 0;
    int zWrite_ = 1;
    std::uint32_t keywordBits_ = 0;
    int renderQueue_ = kShaderQueue;
    std::uint64_t stateId_ = NewStateId();
    // Properties with other names: kept so they read back, never drawn.
    std::vector<std::pair<std::string, Rgba>> otherColors_;
    std::vector<TextureSlot> otherTextures_;
    std::vector<std::pair<std::string, int>> otherInts_;
    std::vector<std::string> otherKeywords_;
};

}  // namespace tessfall
