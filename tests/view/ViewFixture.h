#pragma once

#include "engine/headless/HeadlessBackend.h"
#include "engine/scene/FrameLoop.h"
#include "platform/SceneObject.h"
#include "support/FakeTileFactory.h"
#include "view/TilePrefabFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace tessfall::viewtest {

using TileForm = TilePrefabFactory::TileForm;

// The headless engine with the tests' tile factory (support/FakeTileFactory.h): clones keep
// their template's name ("triBevel", "flat7", ...), which is how tests tell what an object is.
class ViewFixture : public ::testing::Test {
  public:
    ViewFixture() {
        factory = &testsupport::AddFakeTileFactory(scene());
        Frames(1);  // the factory starts and registers itself
    }

    Scene& scene() { return loop.GetScene(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            loop.RunFrame();
        }
    }

    SceneObject& Template(const std::string& name) {
        return testsupport::AddFakeTemplate(scene(), name);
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
    engine::FrameLoop loop{backend};
    TilePrefabFactory* factory = nullptr;
};

}  // namespace tessfall::viewtest
