#include "ViewFixture.h"
#include "view/ColorScheme.h"
#include "view/QueueBehaviour.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace tessfall::viewtest {
namespace {

class QueueBehaviourTest : public ViewFixture {
  public:
    QueueBehaviourTest() {
        scheme->InitShapes(rules.ShapeCount());
        queue.SetColorScheme(scheme);
        queue.delta = {0.0f, -3.0f, 0.0f};
        queue.scale = 0.5f;
        queue.animationTime = 0.5f;
        FallGameLogic::StepInput input;
        rules.step(input);  // the first shape comes out and the queue fills to three
        backend.SetFrameStep(0.1);
        Frames(1);
    }

    FallGameLogic rules{Tess::TessTypes::Hexa2, 3u};
    std::shared_ptr<ColorScheme> scheme = std::make_shared<ColorScheme>(ColorScheme::Scheme::DARK);
    SceneObject& object = scene().CreateObject("queue");
    QueueBehaviour& queue = object.AddComponent<QueueBehaviour>();
};

// The queue shows the coming shapes in their colours, one holder per place, and glides up by
// one place after each refresh.
TEST_F(QueueBehaviourTest, ShowsTheComingShapesAndGlidesUpOnePlace) {
    queue.Refresh(rules.shapeQueue);
    ASSERT_EQ(object.ChildCount(), 3);
    for (int i = 0; i < 3; ++i) {
        SceneObject& holder = object.GetChild(i);
        EXPECT_EQ(holder.GetName(), "QueItem_" + std::to_string(i));
        EXPECT_EQ(holder.LocalScale(), Vec3(0.5f, 0.5f, 0.5f));
        const auto& item = *rules.shapeQueue[static_cast<std::size_t>(i)];
        const auto tiles = Shown(holder);
        ASSERT_EQ(static_cast<int>(tiles.size()), item.tileGroup->Count());
        for (std::size_t t = 0; t < tiles.size(); ++t) {
            EXPECT_EQ(tiles[t]->GetName(), "hexaBevel");
            EXPECT_EQ(tiles[t]->GetRenderer()->GetMaterial().Color(),
                      scheme->ShapeColor(item.shapeId));
            const Vec2 centre = item.tileGroup->Item(static_cast<int>(t)).center;
            EXPECT_EQ(tiles[t]->LocalPosition(), Vec3(centre, 0.0f));
        }
    }
    // The refresh runs one step: 0.1 s of 0.5 gone, every place 0.8 of a place further along.
    EXPECT_NEAR(object.GetChild(0).LocalPosition().y, -3.0f * 0.8f, 1e-5f);
    EXPECT_NEAR(object.GetChild(2).LocalPosition().y, -3.0f * 2.8f, 1e-5f);
    Frames(2);
    EXPECT_NEAR(object.GetChild(1).LocalPosition().y, -3.0f * 1.4f, 1e-5f);
    Frames(2);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(object.GetChild(i).LocalPosition().y, -3.0f * static_cast<float>(i), 1e-5f);
    }
}

// With no glide time the places are taken at once, and nothing divides by it.
TEST_F(QueueBehaviourTest, WithoutAGlideTimeEveryShapeStandsAtItsPlace) {
    queue.animationTime = 0.0f;
    queue.Refresh(rules.shapeQueue);
    Frames(1);
    ASSERT_EQ(object.ChildCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(object.GetChild(i).LocalPosition().y, -3.0f * static_cast<float>(i));
    }
}

// Holders are made once; a refresh hands the old tiles back and takes them again.
TEST_F(QueueBehaviourTest, RefreshesReuseHoldersAndTiles) {
    queue.Refresh(rules.shapeQueue);
    const std::size_t pooled = TilePrefabFactory::GetRepository().size();
    for (int k = 0; k < 5; ++k) {
        FallGameLogic::StepInput drop;
        drop.fall = 5000.0f;
        rules.step(drop);
        rules.step(drop);
        queue.Refresh(rules.shapeQueue);
    }
    EXPECT_EQ(object.ChildCount(), 3);
    EXPECT_LE(TilePrefabFactory::GetRepository().size(), pooled + 4);  // one shape more at most
    auto fewer = rules.shapeQueue;
    fewer.pop_back();
    queue.Refresh(fewer);
    EXPECT_EQ(object.ChildCount(), 3);
    EXPECT_TRUE(Shown(object.GetChild(2)).empty());
    EXPECT_FALSE(Shown(object.GetChild(1)).empty());
}

}  // namespace
}  // namespace tessfall::viewtest
