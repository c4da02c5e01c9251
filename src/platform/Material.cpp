/*
 * Stores a material's properties by name and tracks when the ones used for drawing change. A few
 * known names map to dedicated members, and setting one of these to a different value calls
 * Changed(). Any other name goes into a side list that is searched linearly, can be read back, and
 * never triggers Changed(). Getters don't create entries: an unknown name yields a default.
 */
#include "platform/Material.h"

#include <algorithm>
#include <cstring>

namespace tessfall {

namespace {

constexpr std::string_view kColor = "_Color";
constexpr std::string_view kMainTex = "_MainTex";
constexpr std::string_view kSrcBlend = "_SrcBlend";
constexpr std::string_view kDstBlend = "_DstBlend";
constexpr std::string_view kZWrite = "_ZWrite";

// Returns 0 for a keyword without a bit of its own; the callers take that as the sign to use
// otherKeywords_.
std::uint32_t KeywordBit(std::string_view keyword) {
    if (keyword == "_ALPHATEST_ON") {
        return Material::kAlphaTestBit;
    }
    if (keyword == "_ALPHABLEND_ON") {
        return Material::kAlphaBlendBit;
    }
    if (keyword == "_ALPHAPREMULTIPLY_ON") {
        return Material::kAlphaPremultiplyBit;
    }
    return 0;
}

// Values outside the enum's range fall back to One, so the cast never yields an undeclared factor
// above or below it.
BlendFactor ToBlendFactor(int value) {
    if (value < 0 || value > static_cast<int>(BlendFactor::OneMinusSrcAlpha)) {
        return BlendFactor::One;
    }
    return static_cast<BlendFactor>(value);
}

template <class Pairs>
auto FindNamed(Pairs& pairs, std::string_view name) {
    return std::find_if(pairs.begin(), pairs.end(), [&](const auto& p) { return p.first == name; });
}

// Equal bits: what drawing gets from the value is the same.
template <class T>
bool SameBits(const T& a, const T& b) {
    // Comparing bytes rather than using == means 0.0 and -0.0 count as different, while a NaN
    // equals an identical NaN and does not report a change on every set.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

void Material::SetColor(Rgba color) {
    if (!SameBits(color, color_)) {
        color_ = color;
        Changed();
    }
}

void Material::SetColor(std::string_view name, Rgba color) {
    if (name == kColor) {
        SetColor(color);
        return;
    }
    // Only names other than _Color get here, so the list never holds a second, stale copy of
    // color_.
    auto it = FindNamed(otherColors_, name);
    if (it != otherColors_.end()) {
        it->second = color;
    } else {
        otherColors_.emplace_back(std::string(name), color);
    }
}

Rgba Material::GetColor(std::string_view name) const {
    if (name == kColor) {
        return color_;
    }
    auto it = FindNamed(otherColors_, name);
    return it != otherColors_.end() ? it->second : Rgba{1.0f, 1.0f, 1.0f, 1.0f};
}

Material::TextureSlot* Material::FindTexture(std::string_view name) {
    if (name == kMainTex) {
        return &mainTexture_;
    }
    auto it = std::find_if(otherTextures_.begin(), otherTextures_.end(),
                           [&](const TextureSlot& s) { return s.name == name; });
    return it != otherTextures_.end() ? &*it : nullptr;
}

// The cast only lets both overloads share one lookup; the non-const one modifies nothing, and the
// result is const again.
const Material::TextureSlot* Material::FindTexture(std::string_view name) const {
    return const_cast<Material*>(this)->FindTexture(name);
}

// Finds the slot or appends one with no texture, offset 0 and scale 1, the same values the getters
// give for an unknown name. The setters use the reference at once, since a later append may move
// the slots.
Material::TextureSlot& Material::TextureFor(std::string_view name) {
    if (TextureSlot* slot = FindTexture(name)) {
        return *slot;
    }
    otherTextures_.push_back(TextureSlot{std::string(name), nullptr, {0.0f, 0.0f}, {1.0f, 1.0f}});
    return otherTextures_.back();
}

void Material::SetTexture(std::string_view name, std::shared_ptr<const Texture> texture) {
    TextureSlot& slot = TextureFor(name);
    // The slot's address tells whether the name was the main texture. The comparison has to come
    // before the assignment below, which overwrites the old value.
    if (&slot == &mainTexture_ && slot.texture != texture) {
        Changed();
    }
    slot.texture = std::move(texture);
}

const Texture* Material::GetTexture(std::string_view name) const {
    const TextureSlot* slot = FindTexture(name);
    // The pointer is borrowed: the slot's shared_ptr keeps the texture alive only until another
    // texture replaces it.
    return slot ? slot->texture.get() : nullptr;
}

void Material::SetTextureOffset(std::string_view name, Vec2 offset) {
    TextureSlot& slot = TextureFor(name);
    if (&slot == &mainTexture_ && !SameBits(slot.offset, offset)) {
        Changed();
    }
    slot.offset = offset;
}

Vec2 Material::GetTextureOffset(std::string_view name) const {
    const TextureSlot* slot = FindTexture(name);
    return slot ? slot->offset : Vec2{0.0f, 0.0f};
}

void Material::SetTextureScale(std::string_view name, Vec2 scale) {
    TextureSlot& slot = TextureFor(name);
    if (&slot == &mainTexture_ && !SameBits(slot.scale, scale)) {
        Changed();
    }
    slot.scale = scale;
}

Vec2 Material::GetTextureScale(std::string_view name) const {
    const TextureSlot* slot = FindTexture(name);
    return slot ? slot->scale : Vec2{1.0f, 1.0f};
}

void Material::SetInt(std::string_view name, int value) {
    // Points at the member behind a drawing setting, or is null for any other name, so the three
    // settings share one compare-and-store path.
    int* drawn = name == kSrcBlend   ? &srcBlend_
                 : name == kDstBlend ? &dstBlend_
                 : name == kZWrite   ? &zWrite_
                                     : nullptr;
    if (drawn != nullptr) {
        if (*drawn != value) {
            *drawn = value;
            Changed();
        }
    } else {
        auto it = FindNamed(otherInts_, name);
        if (it != otherInts_.end()) {
            // The raw integer is kept unchecked.
            it->second = value;
        } else {
            otherInts_.emplace_back(std::string(name), value);
        }
    }
}

int Material::GetInt(std::string_view name) const {
    if (name == kSrcBlend) {
        return srcBlend_;
    }
    if (name == kDstBlend) {
        return dstBlend_;
    }
    if (name == kZWrite) {
        return zWrite_;
    }
    auto it = FindNamed(otherInts_, name);
    return it != otherInts_.end() ? it->second : 0;
}

void Material::EnableKeyword(std::string_view keyword) {
    if (const std::uint32_t bit = KeywordBit(keyword)) {
        // Enabling a keyword that is already on leaves the bits alone and skips Changed().
        if ((keywordBits_ & bit) == 0) {
            keywordBits_ |= bit;
            Changed();
        }
        return;
    }
    // Each name is stored at most once, which lets DisableKeyword remove it with a single erase.
    if (std::find(otherKeywords_.begin(), otherKeywords_.end(), keyword) == otherKeywords_.end()) {
        otherKeywords_.emplace_back(keyword);
    }
}

void Material::DisableKeyword(std::string_view keyword) {
    if (const std::uint32_t bit = KeywordBit(keyword)) {
        if ((keywordBits_ & bit) != 0) {
            keywordBits_ &= ~bit;
            Changed();
        }
        return;
    }
    auto it = std::find(otherKeywords_.begin(), otherKeywords_.end(), keyword);
    if (it != otherKeywords_.end()) {
        otherKeywords_.erase(it);
    }
}

bool Material::IsKeywordEnabled(std::string_view keyword) const {
    if (const std::uint32_t bit = KeywordBit(keyword)) {
        return (keywordBits_ & bit) != 0;
    }
    return std::find(otherKeywords_.begin(), otherKeywords_.end(), keyword) != otherKeywords_.end();
}

// Converts on each read, so GetInt still returns the number as set: after SetInt("_SrcBlend", -1),
// GetInt gives -1 and this gives One.
BlendFactor Material::SrcBlend() const {
    return ToBlendFactor(srcBlend_);
}

BlendFactor Material::DstBlend() const {
    return ToBlendFactor(dstBlend_);
}

}  // namespace tessfall
