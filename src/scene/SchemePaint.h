#pragma once

#include "platform/Texture.h"
#include "scene/GameScene.h"
#include "scene/Menus.h"
#include "view/ColorScheme.h"

#include <array>
#include <memory>

namespace tessfall {
class Engine;
}

namespace tessfall::scene {

// The textures a scheme's look is drawn with (the backdrop's gradient, the button atlas), made
// once per scheme and shared by every repaint to it: the renderer keeps what it uploaded for
// each texture, so a player switching schemes back and forth never adds more.
class SchemeTextures {
  public:
    const std::shared_ptr<Texture>& Backdrop(ColorScheme::Scheme scheme);
    const std::shared_ptr<Texture>& ButtonAtlas(ColorScheme::Scheme scheme);

  private:
    static constexpr std::size_t kSchemes = kSchemeNames.Entries().size();
    std::array<std::shared_ptr<Texture>, kSchemes> backdrops_;
    std::array<std::shared_ptr<Texture>, kSchemes> atlases_;
};

// Gives a built game scene the colours of another scheme, as BuildGameScene would have built it
// in that scheme, while its game goes on: the camera's clear colour, the backdrop, the well's
// plates, the captions, every digit the tile pool holds (and the digit templates), and the play
// field (FallGameBehaviour::SetColorScheme).
void PaintGameScene(Engine& engine, const GameScene& game, ColorScheme::Scheme scheme,
                    SchemeTextures& textures);

// The same for the menus of BuildMenus: the veil, each card, its texts and buttons, and the
// scheme button's label.
void PaintMenus(const Menus& menus, ColorScheme::Scheme scheme, SchemeTextures& textures);

}  // namespace tessfall::scene
