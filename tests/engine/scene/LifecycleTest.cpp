/*
 * Checks when the frame loop starts and updates components, and how the scene clones, counts and
 * searches objects. Recorders write every call into one journal, so a test builds a small tree,
 * runs frames and compares the journal with the exact order expected. The rule behind most cases
 * is that a frame first runs the pending starts, then makes its list of objects, then walks that
 * list. Scripted components change the tree in the middle of that walk.
 */
#include "support/EngineFixture.h"
#include "support/Recorder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace tessfall::engine {
namespace {

using testsupport::EngineFixture;
using testsupport::Recorder;

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Runs a callback in Update (once, or every frame).
class Scripted : public Component {
  public:
    // The callback may be null, in which case Update does nothing; the component then only serves
    // as one of another type.
    explicit Scripted(std::function<void()> onUpdate, bool once = true)
        : onUpdate_(std::move(onUpdate)), once_(once) {}
    void Update() override {
        if (onUpdate_ && (!once_ || !done_)) {
            // The flag is set before the call, so a one-time callback that led back into Update
            // would not run again.
            done_ = true;
            onUpdate_();
        }
    }

  private:
    std::function<void()> onUpdate_;
    bool once_;
    bool done_ = false;
};

class LifecycleTest : public EngineFixture {
  protected:
    // Recorders keep a pointer to this vector. It is destroyed before the loop in the base class,
    // so a recorder must not write to it while being destroyed.
    std::vector<std::string> journal;
    Recorder& Record(SceneObject& o, const std::string& name) {
        return o.AddComponent<Recorder>(journal, name);
    }
};

TEST_F(LifecycleTest, ComponentsStartOnceThenUpdateEveryFrameInTreeOrder) {
    SceneObject& root = scene().CreateObject("root");
    SceneObject& childA = scene().CreateObject("childA");
    SceneObject& childB = scene().CreateObject("childB");
    SceneObject& grandchild = scene().CreateObject("grandchild");
    SceneObject& second = scene().CreateObject("second");
    childA.SetParent(&root);
    childB.SetParent(&root);
    grandchild.SetParent(&childA);
    // Added in an order unlike the tree's: starts follow the adding order, updates the tree.
    Record(childB, "B");
    Record(second, "second");
    Record(grandchild, "grand");
    Record(root, "root1");
    Record(root, "root2");
    Record(childA, "A");

    // The starts appear once, the updates twice. The walk goes depth first, parent before
    // children: root with its two components in adding order, childA, grandchild, childB, then
    // second.
    Frames(2);
    EXPECT_THAT(journal,
                ElementsAre("B.Start", "second.Start", "grand.Start", "root1.Start", "root2.Start",
                            "A.Start",  //
                            "root1.Update", "root2.Update", "A.Update", "grand.Update", "B.Update",
                            "second.Update",  //
                            "root1.Update", "root2.Update", "A.Update", "grand.Update", "B.Update",
                            "second.Update"));
}

TEST_F(LifecycleTest, AnInactiveParentStopsAndHidesItsChildren) {
    SceneObject& parent = scene().CreateObject("parent");
    SceneObject& child = scene().CreateObject("child");
    child.SetParent(&parent);
    Record(child, "child");
    // A mesh without vertices is enough to be counted as a draw item, so the item count tells
    // whether the child is drawn.
    auto mesh = std::make_shared<Mesh>();
    child.AddRenderer().SetMesh(mesh);

    Frames(1);
    EXPECT_EQ(backend.Renderer().LastItemCount(), 1);
    parent.SetActive(false);
    journal.clear();
    Frames(2);
    EXPECT_THAT(journal, IsEmpty());
    EXPECT_EQ(backend.Renderer().LastItemCount(), 0);
    // Deactivating the parent leaves the child's own flag alone and changes only the result for
    // the hierarchy. That is why reactivating the parent is enough to bring the child back.
    EXPECT_TRUE(child.IsActiveSelf());
    EXPECT_FALSE(child.IsActiveInHierarchy());

    parent.SetActive(true);
    Frames(1);
    // No second Start: being inactive for a while does not make a component new again.
    EXPECT_THAT(journal, ElementsAre("child.Update"));
    EXPECT_EQ(backend.Renderer().LastItemCount(), 1);
}

TEST_F(LifecycleTest, AComponentOnAnInactiveObjectStartsWhenTheObjectFirstBecomesActive) {
    SceneObject& parent = scene().CreateObject("parent");
    parent.SetActive(false);
    SceneObject& child = scene().CreateObject("child");
    child.SetParent(&parent);
    Recorder& r = Record(child, "child");

    // The start is held back, not dropped, however many frames pass while the parent is inactive.
    Frames(3);
    EXPECT_FALSE(r.HasStarted());
    EXPECT_THAT(journal, IsEmpty());
    parent.SetActive(true);
    Frames(1);
    EXPECT_THAT(journal, ElementsAre("child.Start", "child.Update"));
}

TEST_F(LifecycleTest, ADisabledComponentIsNeitherStartedNorUpdated) {
    SceneObject& o = scene().CreateObject("o");
    Recorder& r = Record(o, "r");
    // Disabled before its first frame, so the recorder still has its Start to come when it is
    // enabled later.
    r.SetEnabled(false);
    Frames(2);
    EXPECT_THAT(journal, IsEmpty());
    r.SetEnabled(true);
    Frames(1);
    EXPECT_THAT(journal, ElementsAre("r.Start", "r.Update"));
}

TEST_F(LifecycleTest, ObjectsMadeDuringTheWalkAreFirstUpdatedInTheNextFrame) {
    SceneObject& maker = scene().CreateObject("maker");
    // Scripted runs this once by default, so the second frame makes no further object.
    maker.AddComponent<Scripted>([&] {
        SceneObject& made = scene().CreateObject("made");
        Record(made, "made");
        // Moving an object during the walk does not bring it into this frame's walk either.
        made.SetParent(&maker);
    });
    Frames(1);
    // Even the Start is missing here, because the starts of this frame were over before the walk
    // made the object.
    EXPECT_THAT(journal, IsEmpty());
    Frames(1);
    EXPECT_THAT(journal, ElementsAre("made.Start", "made.Update"));
}

TEST_F(LifecycleTest, AnObjectDeactivatedDuringTheWalkIsSkippedIfNotYetReached) {
    // The names follow the walk, not the creation order: "earlier" is made last, but as a child of
    // "first" it is reached before "later". The callback on "first" therefore runs while "later"
    // is still ahead in the list.
    SceneObject& first = scene().CreateObject("first");
    SceneObject& later = scene().CreateObject("later");
    SceneObject& earlier = scene().CreateObject("earlier");
    earlier.SetParent(&first);
    Record(earlier, "earlier");
    first.AddComponent<Scripted>([&] { later.SetActive(false); });
    Record(later, "later");
    Frames(1);
    // Starts run before the walk; only the update of "later" is skipped.
    EXPECT_THAT(journal, ElementsAre("earlier.Start", "later.Start", "earlier.Update"));
}

TEST_F(LifecycleTest, AComponentAddedDuringStartStartsInTheSameFrame) {
    class Spawner : public Component {
      public:
        explicit Spawner(std::vector<std::string>& j) : journal(j) {}
        // This adds to the pending starts while they are being run, so the loop has to pick up
        // entries that appear during that step.
        void Start() override { GetSceneObject().AddComponent<Recorder>(journal, "spawned"); }
        std::vector<std::string>& journal;
    };
    SceneObject& o = scene().CreateObject("o");
    o.AddComponent<Spawner>(journal);
    Frames(1);
    // The walk's list is made after the starts, so it is updated in that frame too.
    EXPECT_THAT(journal, ElementsAre("spawned.Start", "spawned.Update"));
}

TEST_F(LifecycleTest, ACloneCopiesChildrenLooksAndCloneableComponents) {
    SceneObject& tmpl = scene().CreateObject("tile");
    tmpl.SetLocalScale({2, 2, 2});
    tmpl.SetLayer(5);
    Renderer& r = tmpl.AddRenderer();
    r.SetMesh(std::make_shared<Mesh>());
    r.GetMaterial().SetColor({1, 0, 0, 1});
    tmpl.AddCollider().SetSize({3, 4});
    Record(tmpl, "tmpl");
    SceneObject& face = scene().CreateObject("face");
    face.SetParent(&tmpl);
    face.SetActive(false);
    face.AddTextLabel().SetText("7");
    SceneObject& holder = scene().CreateObject("holder");

    // The template is complete by now: anything set on it after this line would not show in the
    // copy.
    SceneObject& copy = scene().Clone(tmpl, &holder);
    EXPECT_EQ(copy.GetParent(), &holder);
    EXPECT_EQ(copy.GetName(), "tile");
    EXPECT_EQ(copy.LocalScale(), Vec3(2, 2, 2));
    EXPECT_EQ(copy.Layer(), 5);
    ASSERT_NE(copy.GetRenderer(), nullptr);
    EXPECT_EQ(copy.GetRenderer()->GetMesh(), r.GetMesh());  // shared
    // The mesh is shared but each renderer has its own material: turning the copy green must leave
    // the template red.
    copy.GetRenderer()->GetMaterial().SetColor({0, 1, 0, 1});
    EXPECT_EQ(r.GetMaterial().Color(), Rgba(1, 0, 0, 1));  // own material
    ASSERT_NE(copy.GetCollider(), nullptr);
    EXPECT_EQ(copy.GetCollider()->Size(), Vec2(3, 4));
    ASSERT_EQ(copy.ChildCount(), 1);
    EXPECT_FALSE(copy.GetChild(0).IsActiveSelf());
    ASSERT_NE(copy.GetChild(0).GetTextLabel(), nullptr);
    EXPECT_EQ(copy.GetChild(0).GetTextLabel()->Text(), "7");
    // Only the recorder counts here; the renderer and the collider copied along with it are not
    // part of ComponentCount.
    ASSERT_EQ(copy.ComponentCount(), 1);
    EXPECT_EQ(&copy.GetComponent(0).GetSceneObject(), &copy);
    EXPECT_EQ(tmpl.ChildCount(), 1);

    Frames(1);
    // CloneForCopy appends an apostrophe to the recorder's name, which tells the copy's entries
    // from the template's in the shared journal.
    EXPECT_THAT(journal, ElementsAre("tmpl.Start", "tmpl'.Start", "tmpl.Update", "tmpl'.Update"));
}

TEST_F(LifecycleTest, CloningAnObjectUnderItselfCopiesTheTreeAsItWas) {
    SceneObject& a = scene().CreateObject("a");
    SceneObject& b = scene().CreateObject("b");
    b.SetParent(&a);
    // The new parent lies inside the tree being copied. Reading the children while the copy is
    // already attached would make it copy itself, so the copy must hold just a and b, and its b
    // has no child. The original b gains one child, the copy.
    SceneObject& copy = scene().Clone(a, &b);
    EXPECT_EQ(copy.ChildCount(), 1);
    EXPECT_EQ(copy.GetChild(0).ChildCount(), 0);
    EXPECT_EQ(b.ChildCount(), 1);
}

TEST_F(LifecycleTest, TheObjectCountCountsEveryObjectMadeClonesDescendantsIncluded) {
    EXPECT_EQ(loop.Graph().ObjectCount(), 0);
    SceneObject& a = scene().CreateObject("a");
    scene().CreateObject("b").SetParent(&a);
    EXPECT_EQ(loop.Graph().ObjectCount(), 2);
    // Cloning a also clones its child b, so two objects become four. Running a frame afterwards
    // adds none.
    scene().Clone(a);
    EXPECT_EQ(loop.Graph().ObjectCount(), 4);
    Frames(1);
    EXPECT_EQ(loop.Graph().ObjectCount(), 4);
}

TEST_F(LifecycleTest, FindComponentReturnsTheFirstOfTheType) {
    SceneObject& o = scene().CreateObject("o");
    // A component of another type comes first, so the search has to match the type and not just
    // return the first entry.
    o.AddComponent<Scripted>(nullptr);
    Recorder& first = Record(o, "first");
    Record(o, "second");
    EXPECT_EQ(o.FindComponent<Recorder>(), &first);
    EXPECT_EQ(scene().CreateObject("empty").FindComponent<Recorder>(), nullptr);
}

}  // namespace
}  // namespace tessfall::engine
