/*
 * Recolours a scene and its menus in place, without rebuilding them. Each entry point fetches the
 * look of the scheme, finds the objects by the names they were built with, and overwrites their
 * colours, textures and label texts. A name that is not found is skipped silently, so renaming an
 * object at its builder leaves it in the old colours until the name is changed here too. The game
 * scene and the menus are painted by separate calls, and a full switch needs both. Pass the same
 * SchemeTextures each time, since it holds the textures already made.
 */
#include "scene/SchemePaint.h"

#include "platform/Engine.h"
#include "platform/SceneObject.h"
#include "scene/Hints.h"
#include "scene/HudTextures.h"
#include "scene/Look.h"
#include "scene/MenuTextures.h"
#include "shell/ButtonBehaviour.h"
#include "view/TilePrefabFactory.h"

#include <string_view>

namespace tessfall::scene {
namespace {

// The position in kSchemeNames is also the slot in the SchemeTextures arrays, which are sized from
// the same table. A scheme missing from the table gets slot 0.
std::size_t IndexOf(ColorScheme::Scheme scheme) {
    const auto& entries = kSchemeNames.Entries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].value == scheme) {
            return i;
        }
    }
    return 0;
}

// Looks at direct children only and returns the first match, or null. Deeper objects take one call
// per level, as with Ring and then RingInside in PaintCard.
SceneObject* ChildNamed(const SceneObject& parent, std::string_view name) {
    for (int i = 0; i < parent.ChildCount(); ++i) {
        if (parent.GetChild(i).GetName() == name) {
            return &parent.GetChild(i);
        }
    }
    return nullptr;
}

// Accepts null and objects without a renderer, so a ChildNamed result can be passed straight in.
// PaintLabel does the same for labels.
void PaintRenderer(SceneObject* object, Rgba color) {
    if (object != nullptr && object->GetRenderer() != nullptr) {
        object->GetRenderer()->GetMaterial().SetColor(color);
    }
}

void PaintLabel(SceneObject* object, Rgba color) {
    if (object != nullptr && object->GetTextLabel() != nullptr) {
        object->GetTextLabel()->SetColor(color);
    }
}

// Paints the bevelled and the flat digit templates, each set with every pooled instance made from
// it. An instance is matched by the address of its template, not by name, so the other tiles in
// the pool are left alone. Each set compares every pooled item with ten templates: 30 items take
// 300 comparisons.
void PaintDigits(const TilePrefabFactory& factory, const Look& look) {
    const auto paint = [&](const std::array<SceneObject*, 10>& templates, Rgba color) {
        for (SceneObject* digit : templates) {
            PaintRenderer(digit, color);
        }
        for (const TilePrefabFactory::RepositoryItem& item : TilePrefabFactory::GetRepository()) {
            for (const SceneObject* digit : templates) {
                if (item.template_ == digit) {
                    PaintRenderer(item.instance, color);
                }
            }
        }
    };
    paint(factory.numberBevel, look.digits);
    paint(factory.numberFlat, look.flatDigits);
}

// One card of BuildMenus: what MenuBuilder made under the menu's object, by name.
void PaintCard(const SceneObject& menu, const MenuLook& look,
               const std::shared_ptr<Texture>& atlas) {
    PaintRenderer(ChildNamed(menu, "CardShadow"), look.panelShadow);
    PaintRenderer(ChildNamed(menu, "CardRim"), look.panelRim);
    PaintRenderer(ChildNamed(menu, "Card"), look.panel);
    PaintLabel(ChildNamed(menu, "Title"), look.title);
    for (const char* line : {"Offer", "Note", "ScoreCaption", "BestCaption"}) {
        PaintLabel(ChildNamed(menu, line), look.text);
    }
    // The inside takes the card's own colour, so that the disc behind it reads as a ring.
    if (SceneObject* ring = ChildNamed(menu, "Ring")) {
        PaintRenderer(ring, look.ring);
        PaintRenderer(ChildNamed(*ring, "RingInside"), look.panel);
        PaintLabel(ChildNamed(*ring, "Counter"), look.title);
    }
    for (int i = 0; i < menu.ChildCount(); ++i) {
        SceneObject& child = menu.GetChild(i);
        const ButtonBehaviour* button = child.FindComponent<ButtonBehaviour>();
        if (button == nullptr) {
            continue;
        }
        // The button's row in the atlas also picks its label colour: texturePositionY 2 uses
        // look.labels[2]. A row past the last style still gets the atlas, but its label keeps its
        // colour.
        const auto row = static_cast<std::size_t>(button->texturePositionY);
        // The atlas may be drawn by the button object itself or by a child named Face, so both are
        // tried.
        for (SceneObject* part : {&child, ChildNamed(child, "Face")}) {
            if (part != nullptr && part->GetRenderer() != nullptr) {
                part->GetRenderer()->GetMaterial().SetTexture("_MainTex", atlas);
            }
        }
        if (row < static_cast<std::size_t>(kButtonStyleCount)) {
            PaintLabel(ChildNamed(child, "Label"), look.labels[row]);
        }
    }
}

}  // namespace

// Made on the first request for a scheme and kept in its slot. The reference points into this
// object's array, so it must not outlive the SchemeTextures.
const std::shared_ptr<Texture>& SchemeTextures::Backdrop(ColorScheme::Scheme scheme) {
    std::shared_ptr<Texture>& texture = backdrops_[IndexOf(scheme)];
    if (!texture) {
        const Look look = LookFor(scheme);
        texture = MakeGradientTexture(look.backdropBottom, look.backdropTop);
    }
    return texture;
}

const std::shared_ptr<Texture>& SchemeTextures::ButtonAtlas(ColorScheme::Scheme scheme) {
    std::shared_ptr<Texture>& texture = atlases_[IndexOf(scheme)];
    if (!texture) {
        texture = MakeButtonAtlas(MenuLookFor(scheme));
    }
    return texture;
}

void PaintGameScene(Engine& engine, const GameScene& game, ColorScheme::Scheme scheme,
                    SchemeTextures& textures) {
    const Look look = LookFor(scheme);
    // The clear colour is the gradient's bottom colour, the same one the backdrop starts from.
    engine.GetMainCamera().SetClearColor(look.backdropBottom);
    // The renderer is used without a null check because BuildPlayField always gives the backdrop
    // one.
    if (SceneObject* backdrop = game.playField.backdrop) {
        backdrop->GetRenderer()->GetMaterial().SetTexture("_MainTex", textures.Backdrop(scheme));
    }
    if (const SceneObject* board = game.playField.board) {
        PaintRenderer(ChildNamed(*board, "WellShadow"), look.wellShadow);
        PaintRenderer(ChildNamed(*board, "WellPlate"), look.wellPlate);
        PaintRenderer(ChildNamed(*board, "GridGaps"), look.gridGaps);
        PaintRenderer(ChildNamed(*board, "WaterMark"), look.waterMark);
    }
    if (const SceneObject* pause = game.hud.pause) {
        if (const SceneObject* face = ChildNamed(*pause, "Face")) {
            for (int i = 0; i < face->ChildCount(); ++i) {
                SceneObject& part = face->GetChild(i);
                // Every child of Face that is not named Plate counts as a bar, so a part added
                // there takes the bars' colour.
                PaintRenderer(&part, part.GetName() == "Plate" ? look.pausePlate : look.pauseBars);
            }
        }
    }
    if (game.hints != nullptr) {
        Rgba text;
        Rgba plate;
        HintsColors(scheme, text, plate);
        game.hints->SetColors(text, plate);
    }
    for (SceneObject* caption :
         {game.hud.scoreCaption, game.hud.levelCaption, game.hud.queueCaption}) {
        PaintLabel(caption, look.captions);
    }
    if (game.factory != nullptr) {
        PaintDigits(*game.factory, look);
    }
    if (game.game != nullptr) {
        game.game->SetColorScheme(scheme);
    }
}

void PaintMenus(const Menus& menus, ColorScheme::Scheme scheme, SchemeTextures& textures) {
    const MenuLook look = MenuLookFor(scheme);
    PaintRenderer(menus.plane, look.veil);
    // One atlas serves the buttons of all the cards, so it is fetched once, before the loop.
    const std::shared_ptr<Texture>& atlas = textures.ButtonAtlas(scheme);
    for (const MenuFrame& frame : menus.frames) {
        PaintCard(frame.menu->GetSceneObject(), look, atlas);
    }
    if (menus.pauseScheme.label != nullptr) {
        menus.pauseScheme.label->SetText(SchemeButtonLabel(scheme));
    }
}

}  // namespace tessfall::scene
