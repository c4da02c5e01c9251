#pragma once

#include "engine/headless/HeadlessBackend.h"
#include "engine/scene/FrameLoop.h"
#include "platform/SceneObject.h"
#include "view/TilePrefabFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace tessfall::viewtest {

using TileForm = TilePrefabFactory::TileForm;

// The headless backend with a foreground switch: the app leaves the foreground while
// inForeground is false (HeadlessBackend itself is always in front).
class SwitchableBackend final : public engine::Backend {
  public:
    explicit SwitchableBackend(engine::HeadlessBackend& inner) : inner(inner) {}

    bool inForeground = true;

    void PumpEvents(engine::InputState& input) override { inner.PumpEvents(input); }
    double NowSeconds() const override { return inner.NowSeconds(); }
    ScreenMetrics GetScreenMetrics() const override { return inner.GetScreenMetrics(); }
    PreferenceStore& GetPreferences() override { return inner.GetPreferences(); }
    DebugLog& GetLog() override { return inner.GetLog(); }
    engine::RenderDevice& GetRenderDevice() override { return inner.GetRenderDevice(); }
    Audio& GetAudio() override { return inner.GetAudio(); }
    bool IsInForeground() const override { return inForeground; }
    void InjectKey(Key key, bool down) override { inner.InjectKey(key, down); }
    void RequestQuit() override { inner.RequestQuit(); }
    bool IsQuitRequested() const override { return inner.IsQuitRequested(); }
    void Run(std::function<void()> frame) override { inner.Run(std::move(frame)); }

  private:
    engine::HeadlessBackend& inner;
};

// The headless engine with a tile factory whose templates have a renderer and no mesh, each
// template inactive as a scene keeps them. Clones keep their template's name ("triBevel",
// "flat7", ...), which is how tests tell what an object is.
class ViewFixture : public ::testing::Test {
  public:
    ViewFixture() {
        SceneObject& holder = scene().CreateObject("factory");
        factory = &holder.AddComponent<TilePrefabFactory>();
        factory->triFlat = &Template("triFlat");
        factory->triBevel = &Template("triBevel");
        factory->hexaFlat = &Template("hexaFlat");
        factory->hexaBevel = &Template("hexaBevel");
        for (int d = 0; d < 10; ++d) {
            factory->numberFlat[static_cast<std::size_t>(d)] =
                &Template("flat" + std::to_string(d));
            factory->numberBevel[static_cast<std::size_t>(d)] =
                &Template("bevel" + std::to_string(d));
        }
        Frames(1);  // the factory starts and registers itself
    }

    Scene& scene() { return loop.GetScene(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            loop.RunFrame();
        }
    }

    SceneObject& Template(const std::string& name) {
        SceneObject& object = scene().CreateObject(name);
        object.AddRenderer();
        object.SetActive(false);
        return object;
    }

    // Direct children of parent that are shown (active, renderer on), in child order.
    static std::vector<SceneObject*> Shown(const SceneObject& parent) {
        std::vector<SceneObject*> shown;
        for (int i = 0; i < parent.ChildCount(); ++i) {
            SceneObject& child = parent.GetChild(i);
            if (child.IsActiveSelf() && child.GetRenderer() != nullptr &&
                child.GetRenderer()->IsEnabled()) {
                shown.push_back(&child);
            }
        }
        return shown;
    }

    // The template names of the digits shown under parent, left to right ("flat1 flat2").
    static std::string DigitNames(const SceneObject& parent) {
        std::vector<SceneObject*> digits = Shown(parent);
        std::sort(digits.begin(), digits.end(), [](SceneObject* a, SceneObject* b) {
            return a->LocalPosition().x < b->LocalPosition().x;
        });
        std::string names;
        for (const SceneObject* digit : digits) {
            names += (names.empty() ? "" : " ") + digit->GetName();
        }
        return names;
    }

    // Every object of the scene, templates included.
    int CountObjects() {
        int count = 0;
        for (int i = 0; i < scene().RootCount(); ++i) {
            count += CountTree(scene().GetRoot(i));
        }
        return count;
    }
    static int CountTree(const SceneObject& object) {
        int count = 1;
        for (int i = 0; i < object.ChildCount(); ++i) {
            count += CountTree(object.GetChild(i));
        }
        return count;
    }

    engine::HeadlessBackend backend;
    SwitchableBackend switchable{backend};
    engine::FrameLoop loop{switchable};
    TilePrefabFactory* factory = nullptr;
};

}  // namespace tessfall::viewtest
