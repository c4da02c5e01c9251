/*
 * Checks how a modal root narrows the frame loop to one subtree: starts, updates and pointer hits
 * stay inside it, while drawing still covers the whole scene. The fixture puts a card in front of
 * a game box, both writing into one journal, and the tests set or clear the modal root between
 * frames or in the middle of a walk. Clearing it with null gives the whole scene back its starts,
 * updates and pointer events.
 */
#include "support/EngineFixture.h"
#include "support/Recorder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace tessfall::engine {
namespace {

using testsupport::EngineFixture;
using testsupport::Recorder;

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Runs a callback in every Update.
class OnUpdate final : public Component {
  public:
    explicit OnUpdate(std::function<void()> fn) : fn_(std::move(fn)) {}
    void Update() override { fn_(); }

  private:
    std::function<void()> fn_;
};

// A game box under a full-screen card: both 1 × 1 colliders at the world origin, the card
// nearer the camera, each with a recorder and a renderer.
class ModalTest : public EngineFixture {
  protected:
    // Declared before game and card, because their initializers call MakeBox, which hands this
    // journal to the recorders.
    std::vector<std::string> journal;
    SceneObject& game = MakeBox("game", {0, 0, 0});
    SceneObject& card = MakeBox("card", {0, 0, -1});
    // The boxes reach 0.5 from the origin, so (0.2, 0.1) lies inside both and (2, 2) outside.
    const Vec2 on = ScreenOf({0.2f, 0.1f, 0});
    const Vec2 off = ScreenOf({2.0f, 2.0f, 0});

    SceneObject& MakeBox(const char* name, Vec3 position) {
        SceneObject& o = scene().CreateObject(name);
        o.SetLocalPosition(position);
        o.AddCollider();
        o.AddRenderer().SetMesh(std::make_shared<Mesh>());
        o.AddComponent<Recorder>(journal, name);
        return o;
    }
    // One frame with the pointer away from the boxes gets the starts done, so the journal then
    // holds only what the test itself causes.
    void SetUp() override {
        backend.MovePointer(off);
        Frames(1);
        journal.clear();
    }
    int Count(const std::string& entry) const {
        return static_cast<int>(std::count(journal.begin(), journal.end(), entry));
    }
    void Tap(Vec2 where) {
        backend.PressPointer(where);
        backend.ReleasePointer();
        Frames(1);
    }
};

TEST_F(ModalTest, WhileACardIsModalOnlyItsSubtreeRunsButEverythingIsDrawn) {
    SceneObject& button = MakeBox("button", {0, -3, -1});
    button.SetParent(&card);
    Frames(1);  // the button starts
    journal.clear();

    loop.Graph().SetModalRoot(&card);
    EXPECT_EQ(loop.Graph().ModalRoot(), &card);
    Frames(2);
    EXPECT_THAT(journal,
                ElementsAre("card.Update", "button.Update", "card.Update", "button.Update"));
    // The game box, the card and the button are all drawn, though only the last two were updated.
    EXPECT_EQ(loop.LastDrawList().Size(), 3);

    journal.clear();
    loop.Graph().SetModalRoot(nullptr);
    Frames(1);
    EXPECT_THAT(journal, ElementsAre("game.Update", "card.Update", "button.Update"));
}

TEST_F(ModalTest, ThePointerReachesOnlyCollidersInsideTheModalSubtree) {
    // By distance alone the game box would now take the pointer, so a hit on the card proves that
    // the modal subtree is applied first.
    card.SetLocalPosition({0, 0, 1});  // now farther than the game box
    loop.Graph().SetModalRoot(&card);
    Tap(on);
    EXPECT_EQ(Count("card.ReleasedOver"), 1);
    EXPECT_EQ(Count("game.Entered"), 0);
    EXPECT_EQ(Count("game.Pressed"), 0);

    // The modal root stays set while inactive, so the scene outside does not get the pointer back.
    card.SetActive(false);  // an inactive modal root: nothing is hit, nothing updates
    journal.clear();
    Tap(on);
    EXPECT_THAT(journal, IsEmpty());
}

TEST_F(ModalTest, APressBegunOutsideEndsWithoutAReleaseOverWhenACardOpens) {
    // The card is hidden first because it is nearer and would take the press meant for the game
    // box.
    card.SetActive(false);
    backend.PressPointer(on);
    Frames(1);
    ASSERT_EQ(Count("game.Pressed"), 1);
    card.SetActive(true);
    loop.Graph().SetModalRoot(&card);
    journal.clear();
    Frames(1);
    // The button is still down. Opening the card ends the game box's press without a ReleasedOver,
    // and the card is entered but not pressed, since no new press began.
    EXPECT_THAT(journal, ElementsAre("game.Released", "game.Left", "card.Entered", "card.Update"));

    journal.clear();
    // The real release now reaches nobody: the game box has already had its Released, and the card
    // was never pressed.
    backend.ReleasePointer();
    Frames(1);
    loop.Graph().SetModalRoot(nullptr);
    card.SetActive(false);
    Frames(1);
    EXPECT_EQ(Count("game.Released"), 0);
    EXPECT_EQ(Count("game.ReleasedOver"), 0);
    EXPECT_EQ(Count("card.Released"), 0);
}

TEST_F(ModalTest, ComponentsOutsideWaitToStartUntilTheCardCloses) {
    loop.Graph().SetModalRoot(&card);
    // Made outside the card's subtree, so its start stays pending for both frames. Once the modal
    // root is cleared, it starts and updates within a single frame.
    SceneObject& late = scene().CreateObject("late");
    late.AddComponent<Recorder>(journal, "late");
    SceneObject& inside = scene().CreateObject("inside");
    inside.SetParent(&card);
    inside.AddComponent<Recorder>(journal, "inside");
    Frames(2);
    EXPECT_EQ(Count("inside.Start"), 1);
    EXPECT_EQ(Count("late.Start"), 0);

    loop.Graph().SetModalRoot(nullptr);
    Frames(1);
    EXPECT_EQ(Count("late.Start"), 1);
    EXPECT_EQ(Count("late.Update"), 1);
}

TEST_F(ModalTest, ACardShownDuringTheWalkStopsTheObjectsNotYetReached) {
    SceneObject& manager = scene().CreateObject("manager");
    manager.AddComponent<OnUpdate>([&] { loop.Graph().SetModalRoot(&card); });
    SceneObject& after = scene().CreateObject("after");
    after.AddComponent<Recorder>(journal, "after");
    Frames(1);  // starts both
    journal.clear();
    // The first frame's callback left the card modal; clearing it lets this walk begin with the
    // whole scene.
    loop.Graph().SetModalRoot(nullptr);
    Frames(1);
    // The walk reaches game, card and manager in that order; the manager then makes the card
    // modal, so "after" is passed over although it was in the list.
    EXPECT_THAT(journal, ElementsAre("game.Update", "card.Update"));
}

TEST_F(ModalTest, AnObjectOfAnotherSceneIsRefused) {
    // A second loop has its own scene, so its object is no part of this loop's tree.
    HeadlessBackend otherBackend;
    FrameLoop other(otherBackend);
    SceneObject& stranger = other.GetScene().CreateObject("stranger");
    loop.Graph().SetModalRoot(&stranger);
    // The refused call leaves the modal root null and logs the object's name once.
    EXPECT_EQ(loop.Graph().ModalRoot(), nullptr);
    EXPECT_EQ(backend.Log().CountContaining("SetModalRoot refused: \"stranger\""), 1);
}

}  // namespace
}  // namespace tessfall::engine
