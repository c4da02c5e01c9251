// What the player chooses in the menus, through the whole app's session: the tiling (a new game
// on the other one from the pause and game-over menus, each tiling with its own best, the
// choice stored and read at the next start, no more than one app per tiling however often they
// switch) and the colour scheme (the next one from the pause menu, the game going on, an app
// recoloured exactly as if it had been built in the new scheme).

#include "AppFixture.h"
#include "engine/headless/MemoryPreferenceStore.h"
#include "platform/SceneObject.h"
#include "scene/Look.h"
#include "view/TilePrefabFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace tessfall::scenetest {
namespace {

using Scheme = ColorScheme::Scheme;
using Tiling = Tess::TessTypes;

int CountObjects(const Scene& scene) {
    int count = 0;
    const std::function<void(const SceneObject&)> add = [&](const SceneObject& object) {
        ++count;
        for (int i = 0; i < object.ChildCount(); ++i) {
            add(object.GetChild(i));
        }
    };
    for (int i = 0; i < scene.RootCount(); ++i) {
        add(scene.GetRoot(i));
    }
    return count;
}

class TilingChoice : public AppFixture {};

// A player with a best from before the tiling could be chosen: that best is Tri1's. HEXAGONS on
// the pause menu starts a game on Hexa2 at once, whose best starts from nothing and is kept
// apart; TRIANGLES on the game-over menu starts a new Tri1 game, whose best is the old one.
TEST_F(TilingChoice, EachMenuStartsANewGameOnTheOtherTilingAndEachKeepsItsOwnBest) {
    backend.Preferences().SetInt("bestScore", 5000);
    Build(Tiling::Tri1);
    Frames(30);
    EXPECT_EQ(Status()["best"], 5000);
    Pause();
    EXPECT_EQ(Menus().pauseTiling.label->Text(), "HEXAGONS");
    Click(Menus().pauseTiling);

    EXPECT_EQ(session->Tiling(), Tiling::Hexa2);
    EXPECT_EQ(session->AppCount(), 2);
    EXPECT_EQ(Game().type, Tiling::Hexa2);
    EXPECT_EQ(backend.Preferences().GetInt(scene::GameSession::KeyTiling, 0),
              static_cast<int>(Tiling::Hexa2));
    Frames(10);
    EXPECT_EQ(Manager().TopMenu(), nullptr);
    EXPECT_FALSE(Game().IsPaused());
    nlohmann::json status = Status();
    EXPECT_EQ(status["tess"], "Hexa2");
    EXPECT_EQ(status["best"], 0);
    EXPECT_EQ(status["score"], 0);
    EXPECT_FALSE(status["shape"].is_null());
    EXPECT_EQ(Menus().overTiling.label->Text(), "TRIANGLES");

    DropToTheEnd();
    ASSERT_EQ(Manager().TopMenu(), Menus().over);
    const int hexaScore = Game().GetScore();
    ASSERT_GT(hexaScore, 0);
    ASSERT_LT(hexaScore, 5000);
    EXPECT_EQ(Digits(*Menus().over->bestNumberBehaviour), std::to_string(hexaScore));
    EXPECT_EQ(backend.Preferences().GetInt(FallGameBehaviour::KeyBestScoreHexa2, -1), hexaScore);
    EXPECT_EQ(backend.Preferences().GetInt("bestScore", -1), 5000);
    EXPECT_EQ(Status()["best"], hexaScore);

    Click(Menus().overTiling);
    EXPECT_EQ(session->Tiling(), Tiling::Tri1);
    EXPECT_EQ(session->AppCount(), 2);
    EXPECT_EQ(backend.Preferences().GetInt(scene::GameSession::KeyTiling, 0),
              static_cast<int>(Tiling::Tri1));
    Frames(10);
    EXPECT_EQ(Manager().TopMenu(), nullptr);
    status = Status();
    EXPECT_EQ(status["tess"], "Tri1");
    EXPECT_EQ(status["score"], 0);  // a new game, not the one paused before the switch
    EXPECT_EQ(status["blocks"], 0);
    EXPECT_EQ(status["best"], 5000);
    EXPECT_EQ(ads.Banners().empty() || ads.Banners().back()->record.destroyed, true);

    DropToTheEnd();
    ASSERT_EQ(Manager().TopMenu(), Menus().over);
    EXPECT_EQ(Digits(*Menus().over->bestNumberBehaviour), "5000");
    EXPECT_EQ(backend.Preferences().GetInt(FallGameBehaviour::KeyBestScoreHexa2, -1), hexaScore);
}

// The switch is a new game as NEW GAME is one: once the pause between advertisements has run
// out it shows an interstitial, for a freshly built app and for one made active again.
TEST_F(TilingChoice, ASwitchShowsTheInterstitialOfANewGame) {
    Build(Tiling::Tri1);
    Frames(1);
    ads.Interstitials().at(0)->FinishLoad();
    Pause();
    Frames(16 * 60);  // past the first 15 s, the game waiting under the menu
    Click(Menus().pauseTiling);
    EXPECT_EQ(ads.Interstitials().at(0)->record.showCount, 1);
    ads.Interstitials().at(0)->Close();
    Frames(2);
    ASSERT_EQ(ads.Interstitials().size(), 2u);
    ads.Interstitials().at(1)->FinishLoad();
    Pause();
    Frames(106 * 60);
    Click(Menus().pauseTiling);
    EXPECT_EQ(session->Tiling(), Tiling::Tri1);
    EXPECT_EQ(ads.Interstitials().at(1)->record.showCount, 1);
}

// The scene frees nothing, so switching must not build: after both tilings were played, any
// number of switches leaves the scene's objects and the tile pool as they were. (Every game draws
// the same shapes, so each round needs the same tiles at once.)
TEST_F(TilingChoice, SwitchingBackAndForthBuildsNoMoreThanOneAppPerTiling) {
    Build(Tiling::Tri1, Scheme::LIGHT, Screen(1170, 2532, 141, 102),
          [] { return bots::ShapeDraws(5, {}).Source(); });
    Frames(1);
    const int oneApp = CountObjects(scene());
    const auto roundTrip = [&] {
        for (int i = 0; i < 2; ++i) {
            Frames(20);
            Pause();
            Click(Menus().pauseTiling);
        }
        Frames(20);
    };
    roundTrip();
    roundTrip();
    const int objects = CountObjects(scene());
    EXPECT_GT(objects, oneApp + oneApp / 2);  // the other tiling's app was built
    const std::size_t pooled = TilePrefabFactory::GetRepository().size();
    for (int i = 0; i < 15; ++i) {
        roundTrip();
    }
    EXPECT_EQ(session->AppCount(), 2);
    EXPECT_EQ(CountObjects(scene()), objects);
    EXPECT_EQ(TilePrefabFactory::GetRepository().size(), pooled);
    EXPECT_EQ(session->Tiling(), Tiling::Tri1);
    EXPECT_FALSE(Status()["shape"].is_null());
}

// What a run starts on: the command line's or page's choice for that run, else the stored one
// (a value that names no playable tiling or scheme counts as none), else the default.
TEST(StartingChoices, AGivenChoiceWinsOverTheStoredOneWhichWinsOverTheDefault) {
    engine::MemoryPreferenceStore prefs;
    EXPECT_EQ(scene::StartingTiling(prefs, std::nullopt), Tiling::Tri1);
    EXPECT_EQ(scene::StartingScheme(prefs, std::nullopt, Scheme::DARK), Scheme::DARK);
    prefs.SetInt(scene::GameSession::KeyTiling, static_cast<int>(Tiling::Hexa2));
    prefs.SetInt(scene::GameSession::KeyScheme, static_cast<int>(Scheme::CONTRAST));
    EXPECT_EQ(scene::StartingTiling(prefs, std::nullopt), Tiling::Hexa2);
    EXPECT_EQ(scene::StartingTiling(prefs, Tiling::Tri1), Tiling::Tri1);
    EXPECT_EQ(scene::StartingScheme(prefs, std::nullopt, Scheme::LIGHT), Scheme::CONTRAST);
    EXPECT_EQ(scene::StartingScheme(prefs, Scheme::DARK, Scheme::LIGHT), Scheme::DARK);
    for (const int unplayable :
         {static_cast<int>(Tiling::Tri2), static_cast<int>(Tiling::Hexa1), 0, -1, 99}) {
        prefs.SetInt(scene::GameSession::KeyTiling, unplayable);
        EXPECT_EQ(scene::StartingTiling(prefs, std::nullopt), Tiling::Tri1) << unplayable;
    }
    prefs.SetInt(scene::GameSession::KeyScheme, 7);
    EXPECT_EQ(scene::StartingScheme(prefs, std::nullopt, Scheme::LIGHT), Scheme::LIGHT);
}

class SchemeChoice : public AppFixture {};

// The scheme button names the scheme it switches to and goes round all three; the game under
// the pause menu stays as it was; the choice is stored.
TEST_F(SchemeChoice, ThePauseMenuCyclesTheSchemesWhileTheGameWaits) {
    Build(Tiling::Tri1, Scheme::LIGHT);
    Frames(60);
    backend.PressKey(Key::Space);  // a landed shape, so blocks are recoloured too
    Frames(1);
    backend.ReleaseKey(Key::Space);
    Frames(30);
    Pause();
    const FallGameLogic* logic = Game().GetLogic();
    const nlohmann::json before = Status();
    ASSERT_GT(before["blocks"].get<int>(), 0);
    const struct {
        Scheme shown;
        const char* label;
        const char* name;
    } steps[] = {{Scheme::DARK, "CONTRAST", "dark"},
                 {Scheme::CONTRAST, "LIGHT", "contrast"},
                 {Scheme::LIGHT, "DARK", "light"}};
    EXPECT_EQ(Menus().pauseScheme.label->Text(), "DARK");
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        Click(Menus().pauseScheme);
        EXPECT_EQ(session->Scheme(), step.shown);
        EXPECT_EQ(Menus().pauseScheme.label->Text(), step.label);
        EXPECT_EQ(backend.Preferences().GetInt(scene::GameSession::KeyScheme, -1),
                  static_cast<int>(step.shown));
        EXPECT_EQ(loop.GetMainCamera().ClearColor(), scene::LookFor(step.shown).backdropBottom);
        const nlohmann::json now = Status();
        EXPECT_EQ(now["scheme"], step.name);
        EXPECT_EQ(now["menu"], "pause");
        EXPECT_EQ(now["blocks"], before["blocks"]);
        EXPECT_EQ(now["shape"], before["shape"]);
        EXPECT_EQ(Game().GetLogic(), logic);
    }
}

// What a player sees of a scene, object by object: whether it is active, the colours, texture
// pixels and text of what it draws.
std::map<std::string, std::string> Looks(const Engine& engine) {
    std::map<std::string, std::string> looks;
    const auto color = [](std::ostream& os, Rgba c) {
        os << c.r << ' ' << c.g << ' ' << c.b << ' ' << c.a;
    };
    const std::function<void(const SceneObject&, const std::string&)> add =
        [&](const SceneObject& object, const std::string& path) {
            std::ostringstream os;
            os << object.IsActiveSelf();
            // A renderer turned off (a pooled tile handed back) shows nothing until it is
            // given a colour again.
            if (const Renderer* r = object.GetRenderer(); r != nullptr && !r->IsEnabled()) {
                os << " renderer off";
            } else if (r != nullptr) {
                os << " renderer ";
                color(os, r->GetMaterial().Color());
                if (const Texture* t = r->GetMaterial().MainTexture()) {
                    os << " texture " << t->width << 'x' << t->height << ' '
                       << std::string(t->pixels.begin(), t->pixels.end());
                }
            }
            if (const TextLabel* l = object.GetTextLabel()) {
                os << " label " << l->IsEnabled() << ' ' << l->Text() << ' ';
                color(os, l->Color());
            }
            looks[path] = os.str();
            for (int i = 0; i < object.ChildCount(); ++i) {
                add(object.GetChild(i),
                    path + "/" + std::to_string(i) + object.GetChild(i).GetName());
            }
        };
    const Scene& scene = const_cast<Engine&>(engine).GetScene();
    for (int i = 0; i < scene.RootCount(); ++i) {
        add(scene.GetRoot(i), std::to_string(i) + scene.GetRoot(i).GetName());
    }
    std::ostringstream clear;
    color(clear, engine.GetMainCamera().ClearColor());
    looks["clear colour"] = clear.str();
    return looks;
}

struct RepaintCase {
    const char* name;
    Tiling tess;
    Scheme from;
    Scheme to;
};

void PrintTo(const RepaintCase& c, std::ostream* os) {
    *os << c.name;
}

// The app as it looks after `frames` frames of a seeded game with the pause menu up, built in
// `built` and, when `shown` differs, switched to it by the scheme button's cycle.
std::map<std::string, std::string> AppLooks(Tiling tess, Scheme built, Scheme shown) {
    engine::HeadlessBackend backend;
    engine::FrameLoop loop{backend};
    backend.SetScreenMetrics(Screen(1170, 2532, 141, 102));
    engine::ScriptedAds ads;
    bots::ShapeDraws draws{9, {}};
    std::map<std::string, std::string> looks;
    {
        scene::GameSceneSettings settings;
        settings.tess = tess;
        settings.scheme = built;
        settings.newGameRandomSource = [&draws] { return draws.Source(); };
        scene::GameSession session(loop, ads, settings);
        const auto frames = [&](int n) {
            for (int i = 0; i < n; ++i) {
                loop.RunFrame();
            }
        };
        frames(40);
        backend.PressKey(Key::Space);
        frames(1);
        backend.ReleaseKey(Key::Space);
        frames(40);
        session.Manager().PushMenu(session.App().shell.menus.pause);
        frames(2);
        while (session.Scheme() != shown) {
            session.CycleScheme();
        }
        frames(2);
        session.Manager().PushMenu(session.App().shell.menus.over);
        session.App().shell.menus.over->SetNote("note");
        frames(2);
        looks = Looks(loop);
    }
    TilePrefabFactory::ResetPool();
    return looks;
}

class Repaint : public ::testing::TestWithParam<RepaintCase> {};

// Every object's colours, textures and texts after the switch are those of the app built in the
// scheme it switched to: nothing is left in the old scheme, nothing differs from a fresh build.
TEST_P(Repaint, GivesTheAppTheLooksItWouldHaveBeenBuiltWith) {
    const RepaintCase& c = GetParam();
    const std::map<std::string, std::string> repainted = AppLooks(c.tess, c.from, c.to);
    const std::map<std::string, std::string> built = AppLooks(c.tess, c.to, c.to);
    ASSERT_EQ(repainted.size(), built.size());
    int differences = 0;
    for (const auto& [path, look] : built) {
        const auto found = repainted.find(path);
        ASSERT_NE(found, repainted.end()) << path;
        if (found->second != look && ++differences <= 10) {
            ADD_FAILURE() << path << " differs after the repaint";
        }
    }
    EXPECT_EQ(differences, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Schemes, Repaint,
    ::testing::Values(
        RepaintCase{"Tri1_light_to_dark", Tiling::Tri1, Scheme::LIGHT, Scheme::DARK},
        RepaintCase{"Tri1_light_to_contrast", Tiling::Tri1, Scheme::LIGHT, Scheme::CONTRAST},
        RepaintCase{"Hexa2_dark_to_light", Tiling::Hexa2, Scheme::DARK, Scheme::LIGHT},
        RepaintCase{"Hexa2_contrast_to_dark", Tiling::Hexa2, Scheme::CONTRAST, Scheme::DARK}),
    [](const ::testing::TestParamInfo<RepaintCase>& info) { return std::string(info.param.name); });

// An app made active again takes the scheme chosen while it was away.
TEST_F(SchemeChoice, AnAppMadeActiveAgainShowsTheSchemeChosenMeanwhile) {
    Build(Tiling::Tri1, Scheme::LIGHT);
    Frames(20);
    Pause();
    Click(Menus().pauseTiling);  // Hexa2, light
    Frames(20);
    Pause();
    Click(Menus().pauseScheme);  // Hexa2, dark
    Click(Menus().pauseTiling);  // Tri1 again
    Frames(5);
    EXPECT_EQ(Status()["scheme"], "dark");
    EXPECT_EQ(Menus().pauseScheme.label->Text(), "CONTRAST");
    EXPECT_EQ(Menus().plane->GetRenderer()->GetMaterial().Color(),
              scene::MenuLookFor(Scheme::DARK).veil);
    const SceneObject* gaps = testsupport::FindObject(scene(), "GridGaps");
    ASSERT_NE(gaps, nullptr);
    EXPECT_TRUE(gaps->IsActiveInHierarchy());
    EXPECT_EQ(gaps->GetRenderer()->GetMaterial().Color(), scene::LookFor(Scheme::DARK).gridGaps);
    EXPECT_EQ(Game().colorSchemeChoice, Scheme::DARK);
}

}  // namespace
}  // namespace tessfall::scenetest
