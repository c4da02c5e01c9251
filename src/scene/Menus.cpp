/*
 * Builds the menus as scene objects, stacking the items of each from the top down and fitting a
 * card around them afterwards. BuildMenus takes one MenuBuilder through the menus in turn: Begin
 * makes an inactive root and resets the cursor y_, the item methods add children at the cursor and
 * move it down, and End sizes the card from where it stopped. Because root_ and y_ are shared, a
 * menu has to be closed with End before the next Begin. The builder also holds the button meshes
 * and the atlas, which the buttons of all four menus share. What callers need later comes back as
 * pointers in Menus.
 */
#include "scene/Menus.h"

#include "platform/Audio.h"
#include "platform/Component.h"
#include "platform/Engine.h"
#include "platform/Scene.h"
#include "platform/SceneObject.h"
#include "platform/TextLabel.h"
#include "scene/DigitMeshes.h"
#include "scene/MenuLayout.h"
#include "scene/MenuTextures.h"
#include "scene/PlateMeshes.h"
#include "view/NumberBehaviour.h"
#include "view/StandardShaderUtils.h"

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <vector>

namespace tessfall::scene {
namespace {

// Keeps a sound button's label on the sound as it is.
class SoundLabelBehaviour : public Component {
  public:
    // The label is held by reference, so it must live as long as this component.
    explicit SoundLabelBehaviour(TextLabel& label) : label_(label) {}
    // Reads the mute state at each Update instead of waiting to be told, so a change made anywhere
    // shows at the next one.
    void Update() override { label_.SetText(SoundButtonLabel(GetEngine().GetAudio().IsMuted())); }

  private:
    TextLabel& label_;
};

using namespace menu;

// Depths within a menu, toward the camera: the card's shadow, rim and face, then the items on
// it, each item's parts a little nearer still. Menus stand this far in front of the anchor.
constexpr float kMenuZ = -3.0f;
// Smaller z is nearer the camera: the shadow at 0.02 lies behind the rim at 0.01, the card's face
// at 0 and the items at -0.02.
constexpr float kShadowZ = 0.02f;
constexpr float kRimZ = 0.01f;
constexpr float kItemZ = -0.02f;
// Counted from the item, not the card: a button's face stands at -0.03 from the card and its
// label, two steps out, at -0.04.
constexpr float kPartZ = -0.01f;
// The veil: behind the menus, in front of the play field and the HUD.
constexpr float kVeilZ = -2.0f;
constexpr float kPulsePeriod = 1.6f;  // seconds
constexpr float kPulseMagnitude = 0.035f;
// Above and below a note under the title: the title's and the note's lines leave room of their
// own around their capitals.
constexpr float kNoteGap = 0.06f;

// One button of a table: its object's name, look, label and message (empty for one that calls
// its menu's own operation), and whether it pulses.
struct ButtonSpec {
    // The texts are views, so what they point to must last at least until Buttons returns.
    std::string_view name;
    ButtonStyle style;
    std::string_view text;
    std::string_view message;
    bool pulse = false;
};

// Everything one menu is built with; `y` is the top of the next item in the menu's units,
// going down from 0, and the card is centred on the menu's origin once all are placed.
class MenuBuilder {
  public:
    // The look is kept by reference and has to outlive the builder; the atlas is shared with the
    // materials that show it.
    MenuBuilder(Scene& scene, const MenuLook& look, std::shared_ptr<Texture> atlas)
        : scene_(scene), look_(look), atlas_(std::move(atlas)) {
        // Two pairs of meshes serve all buttons, one for whole rows and one for half rows, both
        // mapped onto cell (0, 0) and told apart in colour by texture offset.
        for (const float width : {kButtonWidth, kHalfButtonWidth}) {
            const AtlasCell cell = ButtonAtlasCell();
            auto base = MakeRoundedPlateMesh(width, kButtonHeight, kButtonHeight * 0.5f, cell.uvMin,
                                             cell.uvMax);
            // The points move after the texture coordinates are set, so the base keeps its full
            // shading while its lower edge shows 0.12 below the face.
            for (Vec3& p : base->positions) {
                p.y -= kButtonLip;
            }
            // The exact comparison holds because width is a copy of one of the two constants.
            ButtonMeshes& meshes = width == kButtonWidth ? full_ : half_;
            meshes.base = std::move(base);
            meshes.face = MakeRoundedPlateMesh(width, kButtonHeight, kButtonHeight * 0.5f,
                                               cell.uvMin, cell.uvMax);
        }
    }

    // Starts a menu whose behaviour is M, on an inactive root under the anchor. The cursor starts
    // one padding below 0, at -0.5, which End later counts as the card's top padding.
    template <class M>
    M& Begin(std::string_view name, SceneObject& anchor) {
        root_ = &scene_.CreateObject(name);
        root_->SetParent(&anchor);
        root_->SetLocalPosition({0.0f, 0.0f, kMenuZ});
        root_->SetActive(false);
        y_ = -kPanelPadding;
        return root_->AddComponent<M>();
    }

    void Title(std::string_view text) {
        Text("Title", text, kTitleHeight, look_.title);
        // Text has already left a button gap, so only the difference to the title gap is added:
        // from -0.5 the cursor goes to -1.77, then to -1.8, which is 0.35 below the title's line.
        y_ -= kTitleGap - kButtonGap;
    }

    TextLabel& Line(std::string_view name, std::string_view text) {
        return Text(name, text, kLineHeight, look_.text);
    }

    // A line tucked under the title, in the band the title's gap leaves; empty until set.
    TextLabel& Note(std::string_view name) {
        // Call this directly after Title, whose gap it takes back. With the cursor at -1.8 the
        // note's top goes to -1.51, 0.06 below the title; its bottom is at -1.91 and the next item
        // starts at -1.97. The note thus costs the menu only 0.17 units of height.
        y_ += kTitleGap - kNoteGap;
        TextLabel& note = Text(name, "", kNoteHeight, look_.text);
        y_ += kButtonGap - kNoteGap;
        return note;
    }

    // A circle of the ring's colour with the card's inside it, and a label centred on them.
    TextLabel& Ring() {
        SceneObject& ring = Child(*root_, "Ring", {0.0f, y_ - kRingDiameter * 0.5f, kItemZ});
        Plate(ring, MakeRoundedPlateMesh(kRingDiameter, kRingDiameter, kRingDiameter * 0.5f),
              look_.ring);
        // The ring is 0.16 wide on both sides, so the inner disc is 2.1 - 0.32 = 1.78 across. It
        // is painted over the outer disc, not cut out of it, and must match the card's colour to
        // look like a hole.
        const float inner = kRingDiameter - 2.0f * kRingWidth;
        SceneObject& inside = Child(ring, "RingInside", {0.0f, 0.0f, kPartZ});
        Plate(inside, MakeRoundedPlateMesh(inner, inner, inner * 0.5f), look_.panel);
        // Two steps forward puts the counter in front of the inner disc, which is itself one step
        // in front of the ring. Its text is left for the caller to set through the returned label.
        SceneObject& counter = Child(ring, "Counter", {0.0f, 0.0f, 2.0f * kPartZ});
        TextLabel& label = counter.AddTextLabel();
        label.SetHeight(kRingDiameter * 0.55f);
        label.SetAlign(TextAlign::Center);
        label.SetColor(look_.title);
        y_ -= kRingDiameter + kButtonGap;
        return label;
    }

    // Two columns, each a caption over a number.
    void Numbers(std::string_view leftCaption, NumberBehaviour*& left,
                 std::string_view rightCaption, NumberBehaviour*& right) {
        // A quarter of the card's width, 2 units, is the distance from the middle to the centre of
        // either half.
        const float column = kPanelWidth * 0.25f;
        const float digits = 0.5f * kNumberScale;  // the digit meshes' height
        const float captionY = y_ - kLineHeight * 0.5f;
        // The digits' centre: below the caption's line, a space of 0.2 and half the digits' 0.7.
        const float numberY = y_ - kLineHeight - 0.2f - digits * 0.5f;
        const auto one = [&](float x, std::string_view caption, std::string_view name) {
            SceneObject& label =
                Child(*root_, std::string(name) + "Caption", {x, captionY, kItemZ});
            TextLabel& text = label.AddTextLabel();
            text.SetText(caption);
            text.SetHeight(kLineHeight);
            text.SetAlign(TextAlign::Center);
            text.SetColor(look_.text);
            SceneObject& number = Child(*root_, std::string(name), {x, numberY, kItemZ});
            number.SetLocalScale({kNumberScale, kNumberScale, kNumberScale});
            auto& display = number.AddComponent<NumberBehaviour>();
            display.form = TilePrefabFactory::TileForm::Bevel;
            display.horizontalAlign = NumberBehaviour::HorizontalAlign::Center;
            // The limit is in the number's own units, before its object's scale: 3.5 / 1.4 = 2.5.
            display.maxWidth = kNumberColumnWidth / kNumberScale;
            display.digitWidth = kDigitWidth;
            return &display;
        };
        // Both pointers are written straight into the caller's variables, here the game-over
        // menu's own fields.
        left = one(-column, leftCaption, "Score");
        right = one(column, rightCaption, "Best");
        // Leaves the wider title gap below the digits; the cursor moves 0.42 + 0.2 + 0.7 + 0.35 =
        // 1.67 down.
        y_ -= kLineHeight + 0.2f + digits + kTitleGap;
    }

    MenuButton Button(std::string_view name, ButtonStyle style, std::string_view text,
                      std::string_view message, bool pulse = false) {
        // A table of one is an odd count, so its button takes the whole row.
        return Buttons({{name, style, text, message, pulse}}).front();
    }

    // A table of buttons in two columns (ButtonGrid), in the order given.
    std::vector<MenuButton> Buttons(std::initializer_list<ButtonSpec> specs) {
        const std::vector<Box> slots = ButtonGrid(static_cast<int>(specs.size()));
        std::vector<MenuButton> made;
        float bottom = y_;
        std::size_t i = 0;
        for (const ButtonSpec& spec : specs) {
            // Slots are measured from the table's top at 0 downward, so adding the cursor puts
            // them in the menu. The slot's width alone decides between the full and the half
            // meshes, collider and label size.
            const Box slot = slots[i++];
            made.push_back(MakeButton(spec, {slot.Center().x, y_ + slot.Center().y},
                                      slot.Width() == kButtonWidth));
            // Down is negative, so the lowest edge is the minimum. Three buttons take two rows,
            // 1.6 + 0.32 + 1.6 = 3.52, and the cursor ends one gap further, 3.84 below where it
            // was.
            bottom = std::min(bottom, y_ + slot.bottom);
        }
        y_ = bottom - kButtonGap;
        return made;
    }

    // The card behind everything placed, then the whole menu moved so the card is centred on
    // the menu's origin; the box of the card and its shadow in the menu's units.
    Box End() {
        // The cursor stands one button gap below the last item, so that gap is taken back before
        // the bottom padding is added. The main menu's two buttons end with the cursor at -5.64,
        // giving a height of 5.32 + 0.5 = 5.82.
        const float height = -(y_ + kButtonGap) + kPanelPadding;
        const float shift = height * 0.5f;
        // This has to run before the card's plates are added, as they are already placed around
        // the origin. Only direct children are moved; a button's face and label follow their
        // parent. In the main menu the shift is 2.91, so the title's top goes from -0.5 to 2.41,
        // half a unit below the card's top edge.
        for (int i = 0; i < root_->ChildCount(); ++i) {
            SceneObject& child = root_->GetChild(i);
            const Vec3 p = child.LocalPosition();
            child.SetLocalPosition({p.x, p.y + shift, p.z});
        }
        const float w = kPanelWidth;
        const float r = kPanelRadius;
        // The shadow reaches 0.15 beyond the card all round and hangs 0.12 lower, so the box
        // returned is not centred on the origin: its middle is at y = -0.12.
        constexpr float kShadowDrop = 0.12f;
        constexpr float kShadowSpread = 0.15f;
        Material& shadow =
            Plate(Child(*root_, "CardShadow", {0.0f, -kShadowDrop, kShadowZ}),
                  MakeRoundedPlateMesh(w + 2.0f * kShadowSpread, height + 2.0f * kShadowSpread,
                                       r + kShadowSpread),
                  look_.panelShadow);
        // Fade makes the alpha of the shadow's colour count, blending it with what lies behind.
        StandardShaderUtils::ChangeRenderMode(shadow, StandardShaderUtils::BlendMode::Fade);
        // The rim shows 0.04 on each side; its radius grows by the same amount so that its corners
        // share the card's centres.
        Plate(Child(*root_, "CardRim", {0.0f, 0.0f, kRimZ}),
              MakeRoundedPlateMesh(w + 0.08f, height + 0.08f, r + 0.04f), look_.panelRim);
        Plate(Child(*root_, "Card", {0.0f, 0.0f, 0.0f}), MakeRoundedPlateMesh(w, height, r),
              look_.panel);
        // What is drawn, the shadow included.
        return {-w * 0.5f - kShadowSpread, -height * 0.5f - kShadowSpread - kShadowDrop,
                w * 0.5f + kShadowSpread, height * 0.5f + kShadowSpread - kShadowDrop};
    }

    SceneObject& Root() const { return *root_; }

  private:
    struct ButtonMeshes {
        std::shared_ptr<const Mesh> base;
        std::shared_ptr<const Mesh> face;
    };

    MenuButton MakeButton(const ButtonSpec& spec, Vec2 center, bool full) {
        // The style's number picks the atlas row and the label's colour, so the order of
        // ButtonStyle must match both look.faces and look.labels.
        const int row = static_cast<int>(spec.style);
        const ButtonMeshes& meshes = full ? full_ : half_;
        SceneObject& object = Child(*root_, spec.name, {center.x, center.y, kItemZ});
        object.AddCollider().SetSize({full ? kButtonWidth : kHalfButtonWidth, kButtonHeight});
        // White leaves the atlas's own colours unchanged.
        Plate(object, meshes.base, {1.0f, 1.0f, 1.0f}).SetTexture("_MainTex", atlas_);

        MenuButton b;
        b.button = &object.AddComponent<ButtonBehaviour>();
        b.button->message = spec.message;
        // The base's cell is handed to the ButtonBehaviour as column and row, while the face's is
        // set below as an offset on its material.
        b.button->texturePositionX = 0;
        b.button->texturePositionY = row;
        // The period is the same for every button; a magnitude of 0 marks one that does not pulse.
        b.button->pulseMagnitude = spec.pulse ? kPulseMagnitude : 0.0f;
        b.button->pulsePeriod = kPulsePeriod;

        b.face = &Child(object, "Face", {0.0f, 0.0f, kPartZ});
        Material& face = Plate(*b.face, meshes.face, {1.0f, 1.0f, 1.0f});
        face.SetTexture("_MainTex", atlas_);
        // Row 2, for example, gives the offset (0.5, -0.125).
        face.SetTextureOffset("_MainTex", ButtonAtlasOffset(1, row));

        SceneObject& label = Child(object, "Label", {0.0f, 0.0f, 2.0f * kPartZ});
        b.label = &label.AddTextLabel();
        b.label->SetText(spec.text);
        b.label->SetHeight(full ? kLabelHeight : kHalfLabelHeight);
        b.label->SetAlign(TextAlign::Center);
        b.label->SetColor(look_.labels[row]);
        return b;
    }

    // Places a line with its top at the cursor, then leaves the cursor a button gap below it. End
    // relies on that gap, and Title and Note correct for it when they want another.
    TextLabel& Text(std::string_view name, std::string_view text, float height, Rgba color) {
        SceneObject& object = Child(*root_, name, {0.0f, y_ - height * 0.5f, kItemZ});
        TextLabel& label = object.AddTextLabel();
        label.SetText(text);
        label.SetHeight(height);
        label.SetAlign(TextAlign::Center);
        label.SetColor(color);
        y_ -= height + kButtonGap;
        return label;
    }

    // The position is set after the parent, so it counts in the parent's space. Names may repeat
    // between menus, as "QuitButton" does.
    SceneObject& Child(SceneObject& parent, std::string_view name, Vec3 position) {
        SceneObject& object = scene_.CreateObject(name);
        object.SetParent(&parent);
        object.SetLocalPosition(position);
        return object;
    }

    // Adds a renderer, so call it once per object. The material comes back for callers that go on
    // to set a texture or a blend mode.
    static Material& Plate(SceneObject& object, std::shared_ptr<const Mesh> mesh, Rgba color) {
        Renderer& renderer = object.AddRenderer();
        renderer.SetMesh(std::move(mesh));
        Material& material = renderer.GetMaterial();
        material.SetShader(ShaderKind::Unlit);
        material.SetColor(color);
        return material;
    }

    Scene& scene_;
    const MenuLook& look_;
    std::shared_ptr<Texture> atlas_;
    ButtonMeshes full_;
    ButtonMeshes half_;
    // Null until the first Begin; the item methods and End use it without a check.
    SceneObject* root_ = nullptr;
    float y_ = 0.0f;
};

}  // namespace

std::string_view TilingButtonLabel(Tess::TessTypes tess) {
    // Whatever is not Hexa2 is offered the hexagons.
    return tess == Tess::TessTypes::Hexa2 ? "TRIANGLES" : "HEXAGONS";
}

std::string_view SchemeButtonLabel(ColorScheme::Scheme scheme) {
    // The switch is on the scheme that follows, not the one in use, so the label tells where a
    // press leads.
    switch (NextScheme(scheme)) {
        case ColorScheme::Scheme::LIGHT:
            return "LIGHT";
        case ColorScheme::Scheme::DARK:
            return "DARK";
        case ColorScheme::Scheme::CONTRAST:
            return "CONTRAST";
    }
    // Reached only if NextScheme gives a value other than the three named above.
    return "";
}

std::string_view SoundButtonLabel(bool muted) {
    return muted ? "SOUND OFF" : "SOUND ON";
}

Menus BuildMenus(Scene& scene, Tess::TessTypes tess, ColorScheme::Scheme scheme,
                 SceneObject& anchor) {
    const MenuLook look = MenuLookFor(scheme);
    // One atlas, painted in this scheme's colours, serves the buttons of all the menus.
    MenuBuilder b(scene, look, MakeButtonAtlas(look));
    Menus m;

    // The veil is a root, not a child of the anchor, so its depth is a world depth and the
    // anchor's position does not move it.
    m.plane = &scene.CreateObject("MenuPlane");
    m.plane->SetLocalPosition({0.0f, 0.0f, kVeilZ});
    m.plane->SetActive(false);
    Renderer& veil = m.plane->AddRenderer();
    // A square of one unit with sharp corners, so that the layout can set its size through its
    // scale.
    veil.SetMesh(MakeRoundedPlateMesh(1.0f, 1.0f, 0.0f));
    veil.GetMaterial().SetShader(ShaderKind::Unlit);
    veil.GetMaterial().SetColor(look.veil);
    StandardShaderUtils::ChangeRenderMode(veil.GetMaterial(), StandardShaderUtils::BlendMode::Fade);

    m.main = &b.Begin<MenuBehaviour>("mainMenu", anchor);
    m.main->WithBottomBanner = true;
    b.Title("TESSFALL");
    // Two separate calls stack PLAY over QUIT at full width; a single table of two would put them
    // side by side.
    m.mainPlay = b.Button("PlayButton", ButtonStyle::Primary, "PLAY", "NewGame", true);
    m.mainQuit = b.Button("QuitButton", ButtonStyle::Quiet, "QUIT", "Quit");
    m.frames.push_back({m.main, b.End()});

    m.pause = &b.Begin<MenuPauseBehaviour>("pause", anchor);
    b.Title("PAUSED");
    const std::vector<MenuButton> pauseButtons = b.Buttons({
        {"ResumeButton", ButtonStyle::Primary, "RESUME", "Resume"},
        {"NewGameButton", ButtonStyle::Secondary, "NEW GAME", "NewGame"},
        {"TilingButton", ButtonStyle::Secondary, TilingButtonLabel(tess), ""},
        {"SchemeButton", ButtonStyle::Secondary, SchemeButtonLabel(scheme), ""},
        {"SoundButton", ButtonStyle::Secondary, SoundButtonLabel(false), ""},
        {"QuitButton", ButtonStyle::Quiet, "QUIT", "Quit"},
    });
    // The indices follow the order of the list above; moving an entry there means changing these
    // too.
    m.pauseResume = pauseButtons[0];
    m.pauseNewGame = pauseButtons[1];
    m.pauseTiling = pauseButtons[2];
    m.pauseScheme = pauseButtons[3];
    m.pauseSound = pauseButtons[4];
    m.pauseQuit = pauseButtons[5];
    // The sound may be switched elsewhere (--mute, the other tiling's menu): the label reads it
    // while the menu is up.
    m.pauseSound.button->GetSceneObject().AddComponent<SoundLabelBehaviour>(*m.pauseSound.label);
    // The callbacks capture the menu's pointer by value, because they run long after the local m
    // has gone. The menu must exist for as long as its buttons can be pressed.
    MenuPauseBehaviour* pause = m.pause;
    m.pauseResume.button->onClick.Bind([pause] { pause->Resume(); });
    m.pauseNewGame.button->onClick.Bind([pause] { pause->NewGame(); });
    m.pauseTiling.button->onClick.Bind([pause] { pause->SwitchTiling(); });
    m.pauseScheme.button->onClick.Bind([pause] { pause->CycleScheme(); });
    m.pauseSound.button->onClick.Bind([pause] { pause->ToggleSound(); });
    m.pauseQuit.button->onClick.Bind([pause] { pause->Exit(); });
    m.frames.push_back({m.pause, b.End()});

    m.offer = &b.Begin<MenuContinueBehaviour>("continue", anchor);
    b.Title("CONTINUE?");
    b.Line("Offer", "Watch a short ad to play on");
    // Ring's label becomes the countdown's text, which the continue menu reaches through this
    // pointer.
    m.offer->counterText = &b.Ring();
    m.offerWatch = b.Button("WatchButton", ButtonStyle::Reward, "WATCH AD", "", true);
    m.offerDecline = b.Button("DeclineButton", ButtonStyle::Quiet, "NO THANKS", "");
    MenuContinueBehaviour* offer = m.offer;
    // Both buttons have an empty message, so what they do comes from these callbacks.
    m.offerWatch.button->onClick.Bind([offer] { offer->WatchAd(); });
    m.offerDecline.button->onClick.Bind([offer] { offer->Cancel(); });
    m.frames.push_back({m.offer, b.End()});

    m.over = &b.Begin<MenuGameOverBehaviour>("gameOver", anchor);
    m.over->WithBottomBanner = true;
    b.Title("GAME OVER");
    // The note starts empty but its band is always reserved, so the card keeps its height whether
    // or not a text is set.
    m.over->noteText = &b.Note("Note");
    b.Numbers("SCORE", m.over->scoreNumberBehaviour, "BEST", m.over->bestNumberBehaviour);
    // With three entries PLAY AGAIN gets a row to itself and the other two share the next. The
    // cursor goes from -1.97 after the note to -3.64 after the numbers and -7.48 after the
    // buttons, making the card 7.66 tall.
    const std::vector<MenuButton> overButtons = b.Buttons({
        {"NewGameButton", ButtonStyle::Primary, "PLAY AGAIN", "NewGame", true},
        {"TilingButton", ButtonStyle::Secondary, TilingButtonLabel(tess), ""},
        {"QuitButton", ButtonStyle::Quiet, "QUIT", "Quit"},
    });
    m.overNewGame = overButtons[0];
    m.overTiling = overButtons[1];
    m.overQuit = overButtons[2];
    MenuGameOverBehaviour* over = m.over;
    // Of these three buttons just this one is bound here; the other two carry a message instead.
    m.overTiling.button->onClick.Bind([over] { over->SwitchTiling(); });
    m.frames.push_back({m.over, b.End()});
    // The result holds plain pointers to objects made in the scene, so it is of use only while
    // they exist.
    return m;
}

}  // namespace tessfall::scene
