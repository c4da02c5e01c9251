/*
 * Fills the engine's scene with sample shapes, labels and a box that can be pressed, then returns;
 * after that the components do the work. FadeInOut and PointerReadout act on every Update, while
 * PressBox acts when it starts and on pointer events. AddShape and AddLabel create one object each
 * and return a reference, through which the builder attaches what else the object needs. Order
 * matters where a component relies on a renderer or a label: that part is created before the
 * component is added.
 */
#include "app/sandbox/SandboxScene.h"

#include "engine/mesh/MeshBuilder.h"
#include "platform/SceneObject.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>
#include <string_view>

namespace tessfall::sandbox {
namespace {

using engine::MakeHexagonTileMesh;
using engine::MakeQuadMesh;
using engine::MakeTriangleTileMesh;

// Each form is built once here, and the shapes that use it receive a copy of the shared pointer,
// not a second mesh.
struct Meshes {
    std::shared_ptr<const Mesh> flatTriangle = MakeTriangleTileMesh(false);
    std::shared_ptr<const Mesh> bevelTriangle = MakeTriangleTileMesh(true);
    std::shared_ptr<const Mesh> flatHexagon = MakeHexagonTileMesh(false);
    std::shared_ptr<const Mesh> bevelHexagon = MakeHexagonTileMesh(true);
    std::shared_ptr<const Mesh> quad = MakeQuadMesh(1.0f, 1.0f);
};

// Returns the object so that the caller can go on to change its material or add a collider and
// components. The rotation is in degrees about z.
SceneObject& AddShape(Scene& scene, std::string_view name, std::shared_ptr<const Mesh> mesh,
                      ShaderKind shader, Rgba color, Vec3 position, float degrees, Vec3 scale) {
    SceneObject& object = scene.CreateObject(name);
    object.SetLocalPosition(position);
    object.SetLocalRotationZ(degrees);
    object.SetLocalScale(scale);
    Renderer& renderer = object.AddRenderer();
    renderer.SetMesh(std::move(mesh));
    renderer.GetMaterial().SetShader(shader);
    renderer.GetMaterial().SetColor(color);
    return object;
}

// Scales z as well, so a bevelled tile keeps its proportions in depth.
Vec3 Uniform(float s) {
    return {s, s, s};
}

// Switches a material to alpha-faded drawing, as the game's render-mode switch does for dust.
void MakeFaded(Material& material) {
    // The two factors mix the shape's colour times alpha with what is behind it times 1 - alpha.
    // At an alpha of 0.15, 85% of the background remains.
    material.SetInt("_SrcBlend", static_cast<int>(BlendFactor::SrcAlpha));
    material.SetInt("_DstBlend", static_cast<int>(BlendFactor::OneMinusSrcAlpha));
    // Without depth writes the faded shape cannot hide something behind it that is drawn later.
    material.SetInt("_ZWrite", 0);
    material.DisableKeyword("_ALPHATEST_ON");
    material.EnableKeyword("_ALPHABLEND_ON");
    material.DisableKeyword("_ALPHAPREMULTIPLY_ON");
    material.SetRenderQueue(Material::kTransparentQueue);
}

// Fades its object's "_Color" alpha between 0.15 and 1 and back every two seconds.
class FadeInOut final : public Component {
  public:
    void Update() override {
        elapsed_ += GetEngine().DeltaTime();
        const double phase = 2.0 * std::numbers::pi * elapsed_ / kPeriodSeconds;
        // The cosine runs from 1 to -1, so alpha goes from 0.575 + 0.425 = 1 down to 0.575 - 0.425
        // = 0.15. It starts at 1, is lowest after one second and is back at 1 after two.
        const auto alpha = static_cast<float>(0.575 + 0.425 * std::cos(phase));
        // The renderer is used without a null test, so this component belongs only on an object
        // that has one, as those from AddShape do.
        Material& material = GetSceneObject().GetRenderer()->GetMaterial();
        // Takes the current colour and replaces only its alpha, so the red, green and blue given
        // to AddShape stay.
        material.SetColor("_Color", material.GetColor("_Color").WithAlpha(alpha));
    }

  private:
    static constexpr double kPeriodSeconds = 2.0;
    // Never reset; the cosine makes it periodic.
    double elapsed_ = 0.0;
};

// A button-like box: lighter while hovered, another colour while pressed, and a count of the
// releases that ended over it (a press that began on it), shown by a label.
class PressBox final : public Component {
  public:
    // The label belongs to another object and is kept by reference, so it has to live as long as
    // this component.
    explicit PressBox(TextLabel& countLabel) : countLabel_(countLabel) {}

    // Makes the label read "releases: 0" before any pointer event has come.
    void Start() override { Show(); }
    void OnPointerEntered() override {
        hovered_ = true;
        Show();
    }
    void OnPointerLeft() override {
        hovered_ = false;
        Show();
    }
    void OnPointerPressed() override {
        pressed_ = true;
        Show();
    }
    void OnPointerReleased() override {
        pressed_ = false;
        Show();
    }
    // Only counts; pressed_ is cleared in OnPointerReleased. A press let go elsewhere therefore
    // restores the colour without raising the count.
    void OnPointerReleasedOver() override {
        ++releases_;
        Show();
    }

  private:
    void Show() {
        // Pressed is tested before hovered, so the box keeps its pressed colour when the pointer
        // leaves it during a press.
        const Rgba color = pressed_   ? Rgba(0.95f, 0.55f, 0.10f)
                           : hovered_ ? Rgba(0.60f, 0.62f, 0.68f)
                                      : Rgba(0.45f, 0.47f, 0.52f);
        GetSceneObject().GetRenderer()->GetMaterial().SetColor(color);
        char text[48];
        const int n = std::snprintf(text, sizeof text, "releases: %d", releases_);
        // snprintf returns a negative number on failure, which becomes an empty text here. The
        // longest result, 10 characters and a 32-bit int of up to 11, fits the buffer.
        countLabel_.SetText(std::string_view(text, n > 0 ? static_cast<std::size_t>(n) : 0));
    }

    TextLabel& countLabel_;
    bool hovered_ = false;
    bool pressed_ = false;
    int releases_ = 0;
};

// Writes the pointer's world position (through the main camera, at depth 0) into its label.
class PointerReadout final : public Component {
  public:
    void Update() override {
        const Engine& engine = GetEngine();
        const Vec2 pointer = engine.GetInput().PointerPosition();
        // The third component is the distance from the camera to the plane z = 0: with the camera
        // at z = -10 it is 10.
        const Vec3 world = engine.GetMainCamera().ScreenToWorld(
            Vec3(pointer, -engine.GetMainCamera().Position().z));
        char text[64];
        const int n = std::snprintf(text, sizeof text, "pointer %.2f, %.2f%s", world.x, world.y,
                                    engine.GetInput().IsPointerHeld() ? " (held)" : "");
        GetSceneObject().GetTextLabel()->SetText(
            std::string_view(text, n > 0 ? static_cast<std::size_t>(n) : 0));
    }
};

// The label comes back without text, which the caller or a component sets.
TextLabel& AddLabel(Scene& scene, std::string_view name, Vec3 position, float height,
                    TextAlign align, Rgba color) {
    SceneObject& object = scene.CreateObject(name);
    object.SetLocalPosition(position);
    TextLabel& label = object.AddTextLabel();
    label.SetHeight(height);
    label.SetAlign(align);
    label.SetColor(color);
    return label;
}

}  // namespace

void BuildSandboxScene(Engine& engine) {
    Camera& camera = engine.GetMainCamera();
    // The camera looks along +z from here, so a smaller z is nearer to the viewer. The fading
    // hexagon at -0.5 and the press label at -0.1 rely on this to lie in front of the shapes at 0.
    camera.SetPosition({0.0f, 0.0f, -10.0f});
    camera.SetOrthographicSize(kCameraHalfHeight);
    camera.SetClearColor(kBackground);

    const Meshes meshes;
    Scene& scene = engine.GetScene();
    const ShaderKind lit = ShaderKind::Lit;
    const ShaderKind unlit = ShaderKind::Unlit;

    AddLabel(scene, "title", {0.0f, 4.1f, 0.0f}, 0.9f, TextAlign::Center, {1.0f, 1.0f, 1.0f})
        .SetText("Tessfall engine sandbox");

    // Upper row: one of each form, turned and scaled.
    AddShape(scene, "flat triangle", meshes.flatTriangle, unlit, {0.95f, 0.35f, 0.30f},
             {-5.0f, 2.0f, 0.0f}, 0.0f, Uniform(1.1f));
    AddShape(scene, "bevel triangle", meshes.bevelTriangle, lit, {0.30f, 0.85f, 0.45f},
             {-2.8f, 2.0f, 0.0f}, 30.0f, Uniform(1.2f));
    AddShape(scene, "flat blue hexagon", meshes.flatHexagon, unlit, kBlue, {-0.5f, 2.0f, 0.0f},
             0.0f, Uniform(1.2f));
    AddShape(scene, "bevel hexagon, stretched", meshes.bevelHexagon, lit, {0.95f, 0.85f, 0.25f},
             {2.1f, 2.0f, 0.0f}, 15.0f, {1.4f, 0.9f, 1.0f});
    AddShape(scene, "bevel triangle, turned", meshes.bevelTriangle, lit, {0.70f, 0.40f, 0.90f},
             {4.8f, 2.0f, 0.0f}, 180.0f, Uniform(0.9f));

    // Lower row: the lit hexagon the checks look at, a turned flat triangle, a tile under a
    // fading one, and a small flat hexagon.
    AddShape(scene, "bevel red hexagon", meshes.bevelHexagon, lit, kRed,
             Vec3(kLitHexagonCenter, 0.0f), 0.0f, Uniform(kLitHexagonScale));
    AddShape(scene, "flat triangle, turned", meshes.flatTriangle, unlit, {0.25f, 0.85f, 0.90f},
             {-1.9f, -0.6f, 0.0f}, 90.0f, Uniform(1.0f));
    AddShape(scene, "bevel hexagon under the fade", meshes.bevelHexagon, lit, {0.95f, 0.55f, 0.15f},
             {0.7f, -0.6f, 0.0f}, 0.0f, Uniform(1.0f));
    // Its centre is 0.9 to the right of the tile at x = 0.7 and nearer to the camera, so the two
    // overlap and the tile shows through as alpha falls.
    SceneObject& fading =
        AddShape(scene, "fading hexagon", meshes.flatHexagon, unlit, {0.95f, 0.95f, 1.0f},
                 {1.6f, -0.6f, -0.5f}, 30.0f, Uniform(1.0f));
    MakeFaded(fading.GetRenderer()->GetMaterial());
    fading.AddComponent<FadeInOut>();
    AddShape(scene, "flat green hexagon", meshes.flatHexagon, unlit, kGreen, {4.6f, -0.6f, 0.0f},
             0.0f, Uniform(0.8f));

    // The box and its count.
    TextLabel& count = AddLabel(scene, "release count", {2.2f, -3.0f, 0.0f}, 0.6f, TextAlign::Left,
                                {0.9f, 0.9f, 0.9f});
    // The scale turns the unit quad into a box of 4 by 1.2, from x = -3 to 1 and y = -3.6 to -2.4.
    // The count label starts at x = 2.2, clear of it. A change of scale changes the area that
    // takes presses too, as the collider is in local units.
    SceneObject& box = AddShape(scene, "press box", meshes.quad, unlit, {0.45f, 0.47f, 0.52f},
                                {-1.0f, -3.0f, 0.0f}, 0.0f, {4.0f, 1.2f, 1.0f});
    box.AddCollider();  // 1 × 1 in local units: the whole quad
    box.AddComponent<PressBox>(count);
    TextLabel& press = AddLabel(scene, "press label", {-1.0f, -3.0f, -0.1f}, 0.55f,
                                TextAlign::Center, {0.08f, 0.08f, 0.10f});
    press.SetText("press me");

    // Built by hand because AddLabel returns only the label, and the component has to be added to
    // the object itself.
    SceneObject& pointer = scene.CreateObject("pointer readout");
    pointer.SetLocalPosition({0.0f, -4.45f, 0.0f});
    TextLabel& readout = pointer.AddTextLabel();
    readout.SetHeight(0.5f);
    readout.SetAlign(TextAlign::Center);
    readout.SetColor({0.75f, 0.80f, 0.90f});
    // PointerReadout uses its object's label without a null test, so the label has to be there
    // first.
    pointer.AddComponent<PointerReadout>();
}

}  // namespace tessfall::sandbox
