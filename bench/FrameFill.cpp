/*
 * Draws a frame's list in software and tallies, item by item, what became of the fragments.
 * MeasureFrameFill runs Pass twice over the same list: the first run finds the last item to
 * replace each pixel, the second starts again from a cleared depth buffer and checks each write
 * against that answer. Within a pass an item becomes an ItemState, its vertices go through
 * ToWindow, and Rasteriser turns the triangles into fragments that update the shared Grid. Both
 * runs must see the same items in the same order, because pixels refer to items by index.
 */
#include "FrameFill.h"

#include "engine/gl/GlyphAtlas.h"
#include "platform/Material.h"
#include "platform/Mesh.h"
#include "platform/Texture.h"

#include <algorithm>
#include <cmath>

namespace tessfall::bench {
namespace {

using engine::DrawItem;
using engine::DrawKind;
using engine::FrameView;
using engine::Mat4;

// How a fragment's colour meets the pixel's, as far as telling "unchanged" and "replaced"
// apart needs.
enum class BlendKind {
    Opaque,         // One / Zero: blending off
    Alpha,          // SrcAlpha / OneMinusSrcAlpha
    Premultiplied,  // One / OneMinusSrcAlpha with the colour multiplied by alpha
    Other,          // any other pair: taken as mixing, never as unchanged or replaced
};

// One / OneMinusSrcAlpha without the premultiply keyword ends as Other: its colour is added in
// full even at alpha 0, so the pixel can't be called unchanged.
BlendKind KindOf(BlendFactor src, BlendFactor dst, bool premultiply) {
    if (src == BlendFactor::One && dst == BlendFactor::Zero) {
        return BlendKind::Opaque;
    }
    if (src == BlendFactor::SrcAlpha && dst == BlendFactor::OneMinusSrcAlpha) {
        return BlendKind::Alpha;
    }
    if (src == BlendFactor::One && dst == BlendFactor::OneMinusSrcAlpha && premultiply) {
        return BlendKind::Premultiplied;
    }
    return BlendKind::Other;
}

// GLES2 repeats only power-of-two textures.
bool Repeats(const Texture& t) {
    // Clearing the lowest set bit leaves zero only for a power of two: 8 & 7 is 0, while 12 & 11
    // is 8.
    const auto pow2 = [](int n) { return n > 0 && (n & (n - 1)) == 0; };
    return t.wrap == TextureWrap::Repeat && pow2(t.width) && pow2(t.height);
}

// Needs n above zero. For index -1 in a row of 4, repeating gives 3 and clamping gives 0; the
// correction is there because C++ remainders keep the sign of the dividend.
int Wrap(int i, int n, bool repeat) {
    if (repeat) {
        const int r = i % n;
        return r < 0 ? r + n : r;
    }
    return std::clamp(i, 0, n - 1);
}

float AlphaTexel(const Texture& t, int x, int y) {
    // Four bytes per texel with alpha last: texel (1, 2) of a texture 4 wide is at (2 * 4 + 1) * 4
    // + 3 = 39.
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(t.width) +
                           static_cast<std::size_t>(x)) *
                              4 +
                          3;
    // A texel past the end of the pixel data counts as opaque.
    return i < t.pixels.size() ? static_cast<float>(t.pixels[i]) / 255.0f : 1.0f;
}

// The texture's alpha at (u, v) as GL samples it: v = 0 is the bottom row, which the texture
// stores first.
float SampleAlpha(const Texture& t, float u, float v) {
    // Has to come before any Wrap call, which would otherwise divide by zero or clamp to a
    // negative upper bound.
    if (t.width <= 0 || t.height <= 0) {
        return 1.0f;
    }
    const bool repeat = Repeats(t);
    const float x = u * static_cast<float>(t.width);
    const float y = v * static_cast<float>(t.height);
    if (t.filter == TextureFilter::Nearest) {
        return AlphaTexel(t, Wrap(static_cast<int>(std::floor(x)), t.width, repeat),
                          Wrap(static_cast<int>(std::floor(y)), t.height, repeat));
    }
    // Texel centres lie at half coordinates, hence the shift. With width 4 and u = 0.5, fx is 1.5,
    // so texels 1 and 2 are mixed half and half.
    const float fx = x - 0.5f;
    const float fy = y - 0.5f;
    const int x0 = static_cast<int>(std::floor(fx));
    const int y0 = static_cast<int>(std::floor(fy));
    const float ax = fx - static_cast<float>(x0);
    const float ay = fy - static_cast<float>(y0);
    // Each neighbour is wrapped separately, so at the border a repeating texture mixes its last
    // texel with its first, and a clamped one mixes the edge texel with itself.
    const int xa = Wrap(x0, t.width, repeat), xb = Wrap(x0 + 1, t.width, repeat);
    const int ya = Wrap(y0, t.height, repeat), yb = Wrap(y0 + 1, t.height, repeat);
    const float bottom = AlphaTexel(t, xa, ya) * (1.0f - ax) + AlphaTexel(t, xb, ya) * ax;
    const float top = AlphaTexel(t, xa, yb) * (1.0f - ax) + AlphaTexel(t, xb, yb) * ax;
    return bottom * (1.0f - ay) + top * ay;
}

struct WindowVertex {
    double x, y, z;  // window pixels (origin bottom-left) and depth 0 … 1
    float u, v;      // texture coordinates after the material's scale and offset
};

// How one item's fragments are drawn.
struct ItemState {
    BlendKind blend = BlendKind::Opaque;
    bool depthWrite = true;
    bool alphaTest = false;
    float baseAlpha = 1.0f;
    const Texture* texture = nullptr;  // null: white
};

// The state the pixels are in while the list is drawn, and what the first pass learned.
struct Grid {
    int width = 0;
    int height = 0;
    std::vector<float> depth;
    std::vector<std::uint8_t> writes;
    // The last item that replaced each pixel (-1: none); filled by the first pass, read by the
    // second.
    std::vector<int> lastReplace;

    // Clears to the far depth but leaves lastReplace alone, since that is what the first pass
    // hands to the second.
    void Reset() {
        std::fill(depth.begin(), depth.end(), 1.0f);
        std::fill(writes.begin(), writes.end(), std::uint8_t{0});
    }
};

// Snaps to the 1/256 pixel grid GL rasterisers work on, so shared edges meet exactly.
double Snap(double value) {
    return std::round(value * 256.0) / 256.0;
}

// Twice the signed area of a, b and the point, positive when the point is left of a to b: for a =
// (0, 0), b = (4, 0) and point (1, 2) it is 8. Snapped corners and half-pixel centres are exact in
// a double, so a point on the edge really yields 0.
double Edge(const WindowVertex& a, const WindowVertex& b, double px, double py) {
    return (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x);
}

// A pixel centre exactly on an edge belongs to the triangle on the edge's left or top side
// only, so a pixel on an edge two triangles share is drawn once (counter-clockwise, y up).
bool OwnsTies(const WindowVertex& a, const WindowVertex& b) {
    // Neighbouring triangles walk a shared edge in opposite directions, so this holds for one of
    // them and not the other.
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    return dy < 0.0 || (dy == 0.0 && dx < 0.0);
}

bool Inside(double e, bool ownsTies) {
    return e > 0.0 || (e == 0.0 && ownsTies);
}

class Rasteriser {
  public:
    Rasteriser(Grid& grid, bool firstPass) : grid_(grid), firstPass_(firstPass) {}

    void Triangle(WindowVertex a, WindowVertex b, WindowVertex c, const ItemState& state, int index,
                  ItemFill& fill) {
        // Also the divisor for the weights below, so a triangle with no area has to leave here.
        double area = Edge(a, b, c.x, c.y);
        if (area == 0.0) {
            return;
        }
        // The inside test expects counter-clockwise corners. Swapping two of them accepts either
        // winding, so nothing is culled by its facing.
        if (area < 0.0) {
            std::swap(b, c);
            area = -area;
        }
        // The box is cut to the grid, which keeps Fragment's index in range and makes the loops
        // empty for a triangle wholly off screen.
        const int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
        const int y0 = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
        const int x1 =
            std::min(grid_.width, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
        const int y1 =
            std::min(grid_.height, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
        const bool tiesA = OwnsTies(b, c), tiesB = OwnsTies(c, a), tiesC = OwnsTies(a, b);
        for (int y = y0; y < y1; ++y) {
            const double py = y + 0.5;
            for (int x = x0; x < x1; ++x) {
                const double px = x + 0.5;
                const double ea = Edge(b, c, px, py);
                const double eb = Edge(c, a, px, py);
                const double ec = Edge(a, b, px, py);
                if (!Inside(ea, tiesA) || !Inside(eb, tiesB) || !Inside(ec, tiesC)) {
                    continue;
                }
                // Each edge value belongs to the corner opposite that edge, and the three weights
                // add up to 1. Plain linear interpolation is enough because the projection is
                // orthographic.
                const double la = ea / area, lb = eb / area, lc = ec / area;
                const double z = la * a.z + lb * b.z + lc * c.z;
                if (z < 0.0 || z > 1.0) {
                    continue;  // clipped by the near or far plane
                }
                Fragment(x, y, static_cast<float>(z),
                         static_cast<float>(la * a.u + lb * b.u + lc * c.u),
                         static_cast<float>(la * a.v + lb * b.v + lc * c.v), state, index, fill);
            }
        }
    }

  private:
    void Fragment(int x, int y, float z, float u, float v, const ItemState& state, int index,
                  ItemFill& fill) {
        const std::size_t p = static_cast<std::size_t>(y) * static_cast<std::size_t>(grid_.width) +
                              static_cast<std::size_t>(x);
        // Counted before any test, so the box and the rasterised total include fragments that are
        // dropped further down.
        ++fill.rasterised;
        fill.box.x0 = std::min(fill.box.x0, x);
        fill.box.y0 = std::min(fill.box.y0, y);
        fill.box.x1 = std::max(fill.box.x1, x + 1);
        fill.box.y1 = std::max(fill.box.y1, y + 1);
        // Equal depth passes, so a later item at the same depth draws over an earlier one.
        if (!(z <= grid_.depth[p])) {
            ++fill.depthFailed;
            return;
        }
        const float alpha =
            state.baseAlpha * (state.texture != nullptr ? SampleAlpha(*state.texture, u, v) : 1.0f);
        // Comes before the depth write, so a discarded fragment leaves no depth behind to hide
        // later items.
        if (state.alphaTest && alpha < 0.5f) {
            ++fill.discarded;
            return;
        }
        if (state.depthWrite) {
            grid_.depth[p] = z;
        }
        ++fill.written;
        // Stops at 255 so the byte can't wrap round to 0 and make a busy pixel look untouched.
        if (grid_.writes[p] < 255) {
            ++grid_.writes[p];
        }
        // Compared as the 8-bit value: 0.999 rounds to 255 and counts as opaque, 0.001 rounds to 0
        // and counts as no effect.
        const int alpha8 = static_cast<int>(std::lround(std::clamp(alpha, 0.0f, 1.0f) * 255.0f));
        const bool standard =
            state.blend == BlendKind::Alpha || state.blend == BlendKind::Premultiplied;
        // Returning here keeps a write from counting as both without effect and replaced later,
        // which Visible would subtract twice.
        if (standard && alpha8 == 0) {
            ++fill.noEffect;
            return;
        }
        const bool replaces = state.blend == BlendKind::Opaque || (standard && alpha8 == 255);
        if (replaces) {
            ++fill.opaqueWrites;
        }
        // If items 2, 5 and 8 write a pixel and only 5 is opaque, the first pass stores 5. The
        // second then counts item 2 as replaced, while 5 and 8 stay in the picture.
        if (firstPass_) {
            if (replaces) {
                grid_.lastReplace[p] = index;
            }
        } else if (grid_.lastReplace[p] > index) {
            ++fill.replacedLater;
        }
    }

    Grid& grid_;
    bool firstPass_;
};

WindowVertex ToWindow(const Mat4& mvp, Vec3 position, Vec2 uv, Vec2 scale, Vec2 offset, int width,
                      int height) {
    const Vec3 clip = mvp.TransformPoint(position);  // orthographic: w = 1
    // Maps clip coordinates from -1 … 1 to pixels and to depth 0 … 1: on a grid 390 wide, clip x =
    // 0 lands on 195. Only x and y are snapped.
    return {Snap((clip.x + 1.0) * 0.5 * width), Snap((clip.y + 1.0) * 0.5 * height),
            (clip.z + 1.0) * 0.5, uv.x * scale.x + offset.x, uv.y * scale.y + offset.y};
}

void DrawMeshItem(Rasteriser& raster, const Mesh& mesh, const Mat4& mvp, Vec2 scale, Vec2 offset,
                  const ItemState& state, int index, int width, int height, ItemFill& fill) {
    // Set before the validity check, so a mesh that can't be drawn still reports its size.
    fill.vertices = static_cast<int>(mesh.positions.size());
    fill.triangles = static_cast<int>(mesh.indices.size() / 3);
    if (!mesh.IsValid()) {
        return;
    }
    const auto vertex = [&](std::uint16_t i) {
        const Vec2 uv = mesh.uvs.empty() ? Vec2(0.0f, 0.0f) : mesh.uvs[i];
        return ToWindow(mvp, mesh.positions[i], uv, scale, offset, width, height);
    };
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        raster.Triangle(vertex(mesh.indices[t]), vertex(mesh.indices[t + 1]),
                        vertex(mesh.indices[t + 2]), state, index, fill);
    }
}

// One pass over the whole list; the first fills grid.lastReplace, the second counts.
void Pass(const engine::DrawList& list, const FrameView& view, const engine::GlyphAtlas* atlas,
          Grid& grid, bool firstPass, std::vector<ItemFill>& items) {
    grid.Reset();
    Rasteriser raster(grid, firstPass);
    Mesh textMesh;
    const std::vector<DrawItem>& drawn = list.Items();
    // Starts every tally at zero, so the second pass replaces the first one's figures instead of
    // adding to them.
    items.assign(drawn.size(), ItemFill{});
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        const DrawItem& item = drawn[i];
        ItemFill& fill = items[i];
        fill.index = static_cast<int>(i);
        fill.queue = item.queue;
        // Starts inside out, so the first fragment sets all four sides through min and max. An
        // item without fragments gets a plain empty box at the end.
        fill.box = {grid.width, grid.height, 0, 0};
        const Mat4 mvp = view.viewProjection * item.world;
        ItemState state;
        if (item.kind == DrawKind::Mesh) {
            const Material& m = *item.material;
            const std::uint32_t bits = m.KeywordBits();
            state.blend =
                KindOf(m.SrcBlend(), m.DstBlend(), (bits & Material::kAlphaPremultiplyBit) != 0);
            state.depthWrite = m.ZWrite();
            state.alphaTest = (bits & Material::kAlphaTestBit) != 0;
            state.baseAlpha = m.Color().a;
            state.texture = m.MainTexture();
            DrawMeshItem(raster, *item.mesh, mvp, m.MainTextureScale(), m.MainTextureOffset(),
                         state, static_cast<int>(i), grid.width, grid.height, fill);
        } else {
            fill.text = true;
            state.blend = BlendKind::Alpha;
            // Text leaves no depth behind but is still tested against the depth of earlier items.
            state.depthWrite = false;
            state.baseAlpha = item.text->Color().a;
            if (atlas != nullptr && atlas->IsBaked()) {
                state.texture = &atlas->Pixels();
                textMesh.positions.clear();
                textMesh.normals.clear();
                textMesh.uvs.clear();
                textMesh.indices.clear();
                atlas->AppendLine(item.text->Text(), item.text->Height(), item.text->Align(),
                                  textMesh);
                DrawMeshItem(raster, textMesh, mvp, Vec2(1.0f, 1.0f), Vec2(0.0f, 0.0f), state,
                             static_cast<int>(i), grid.width, grid.height, fill);
            }
        }
        fill.blended = state.blend != BlendKind::Opaque;
        fill.depthWrite = state.depthWrite;
        fill.alphaTest = state.alphaTest;
        if (fill.box.x1 <= fill.box.x0) {
            fill.box = {};
        }
    }
}

}  // namespace

FrameFill MeasureFrameFill(const engine::DrawList& list, const FrameView& view,
                           const engine::GlyphAtlas* atlas) {
    FrameFill frame;
    frame.width = std::max(0, view.width);
    frame.height = std::max(0, view.height);
    Grid grid;
    grid.width = frame.width;
    grid.height = frame.height;
    const auto pixels = static_cast<std::size_t>(frame.Pixels());
    grid.depth.resize(pixels);
    grid.writes.resize(pixels);
    // Filled once here and not in Reset; -1 lies below every item index, so an untouched pixel
    // never counts as replaced.
    grid.lastReplace.assign(pixels, -1);
    Pass(list, view, atlas, grid, true, frame.items);
    Pass(list, view, atlas, grid, false, frame.items);
    for (std::size_t p = 0; p < pixels; ++p) {
        // Pixels that took only blended writes count here too, since the clear colour still shows
        // through them.
        frame.clearVisible += grid.lastReplace[p] < 0 ? 1 : 0;
        ++frame.writesHistogram[std::min<int>(grid.writes[p], 5)];
    }
    return frame;
}

}  // namespace tessfall::bench
