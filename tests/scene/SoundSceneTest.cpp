// The whole app's sound on the headless engine, heard through its recording sink: menu
// buttons, the rewarded advertisement's reward, the game's own effects; the mute switch, kept
// in the preference store across a restart, and the run's own choice (--mute, ?mute=1), which
// is not kept.
#include "AppFixture.h"
#include "SceneFixture.h"
#include "engine/ads/ScriptedAds.h"
#include "engine/headless/HeadlessApp.h"
#include "engine/headless/RecordingAudio.h"
#include "scene/GameSession.h"
#include "scene/Menus.h"
#include "support/EngineFixture.h"
#include "view/GameSoundBehaviour.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace tessfall::scenetest {
namespace {

using Played = engine::RecordingAudio::Played;

int CountOf(const std::vector<Played>& heard, SoundEffect effect) {
    return static_cast<int>(std::count_if(
        heard.begin(), heard.end(), [effect](const Played& p) { return p.effect == effect; }));
}

// The store as a run finds it when an earlier run left `muted` there.
void StoreBefore(engine::MemoryPreferenceStore& store, std::int32_t muted) {
    store.SetInt(kMutedKey, muted);
    store.Save();
}

class SoundApp : public AppFixture {
  protected:
    void Build(std::optional<bool> mutedForRun = std::nullopt) {
        scene::GameSceneSettings settings;
        settings.muted = mutedForRun;
        BuildWith(settings);
    }

    const std::vector<Played>& Heard() { return backend.Recording().Record(); }
    bool StatusMuted() { return nlohmann::json::parse(session->Status())["muted"]; }

    void Press(const scene::MenuButton& b) {
        backend.PressPointer(ScreenOf(b.button->GetSceneObject().WorldPosition()));
        Frames(1);
    }
    void Escape() {
        backend.PressKey(Key::Escape);
        backend.ReleaseKey(Key::Escape);
        Frames(2);
    }
};

// A player's session: a button sounds in the frame it is released over, not when the press
// slides off it; drops land with a thud each, the game over sounds once, WATCH AD sounds as a
// button and the earned reward with its own chime, and the game plays on.
TEST_F(SoundApp, ButtonsTheGameAndTheRewardSound) {
    Build();
    Frames(1);
    ads.RewardedAds().at(0)->FinishLoad();
    Frames(10);
    EXPECT_TRUE(Heard().empty());
    EXPECT_FALSE(StatusMuted());

    Escape();
    ASSERT_EQ(Manager().TopMenu(), Menus().pause);
    Press(Menus().pauseResume);
    backend.MovePointer({5.0f, 5.0f});
    backend.ReleasePointer();
    Frames(1);
    EXPECT_TRUE(Heard().empty()) << "a press slid off the button sounded";
    ASSERT_EQ(Manager().TopMenu(), Menus().pause);
    Click(Menus().pauseResume);
    ASSERT_EQ(Manager().TopMenu(), nullptr);
    EXPECT_EQ(Heard(), (std::vector<Played>{{loop.FrameCount(), SoundEffect::ButtonPress, 0}}));

    DropToTheEnd();
    ASSERT_EQ(Manager().TopMenu(), Menus().offer);
    const std::vector<Played> game = Heard();
    EXPECT_GT(CountOf(game, SoundEffect::Landing), 5);
    EXPECT_EQ(CountOf(game, SoundEffect::GameOver), 1);
    EXPECT_EQ(game.back().effect, SoundEffect::GameOver);

    Click(Menus().offerWatch);
    EXPECT_EQ(Heard().back(), (Played{loop.FrameCount(), SoundEffect::ButtonPress, 0}));
    ads.RewardedAds().at(0)->EarnReward();
    ads.RewardedAds().at(0)->Close();
    EXPECT_EQ(Heard().back().effect, SoundEffect::Reward);
    EXPECT_EQ(CountOf(Heard(), SoundEffect::Reward), 1);
    Frames(5);
    EXPECT_FALSE(Game().IsGameOver());
}

// The pause menu's sound button: it names the sound as it is, even when the run began muted
// (--mute) after the menus were built; each press switches it and stores the choice, the game
// waiting under the menu; muted, nothing sounds from then on.
TEST_F(SoundApp, ThePauseMenusSoundButtonSwitchesTheSoundAndNamesItAsItIs) {
    Build(true);
    Frames(3);
    Escape();
    ASSERT_EQ(Manager().TopMenu(), Menus().pause);
    EXPECT_EQ(Menus().pauseSound.label->Text(), "SOUND OFF");
    const FallGameLogic* logic = Game().GetLogic();

    Click(Menus().pauseSound);
    EXPECT_FALSE(loop.GetAudio().IsMuted());
    EXPECT_FALSE(StatusMuted());
    EXPECT_EQ(Menus().pauseSound.label->Text(), "SOUND ON");
    EXPECT_EQ(backend.Preferences().SavedInt(kMutedKey), 0);
    EXPECT_EQ(Manager().TopMenu(), Menus().pause);
    EXPECT_EQ(Game().GetLogic(), logic);

    Click(Menus().pauseSound);
    EXPECT_TRUE(loop.GetAudio().IsMuted());
    EXPECT_EQ(Menus().pauseSound.label->Text(), "SOUND OFF");
    EXPECT_EQ(backend.Preferences().SavedInt(kMutedKey), 1);
    const std::size_t heard = Heard().size();
    Click(Menus().pauseResume);
    ASSERT_EQ(Manager().TopMenu(), nullptr);
    DropToTheEnd();
    EXPECT_EQ(Heard().size(), heard) << "a muted game sounded";
}

// SOUND ON / OFF: muted at once, silent from then on, and stored; a new engine on the same
// preferences (its store holding what the first one saved) starts muted, and switching back
// stores the sound on again.
TEST(SoundPreference, TheMuteSwitchIsRememberedAcrossARestart) {
    const auto runApp = [](std::optional<std::int32_t> stored, auto&& play) {
        engine::ScriptedAds ads;
        bots::ShapeDraws draws{5, {}};
        std::optional<scene::GameSession> session;
        engine::AppHooks hooks;
        hooks.buildScene = [&](engine::FrameLoop& loop) {
            scene::GameSceneSettings settings;
            settings.newGameRandomSource = [&draws] { return draws.Source(); };
            session.emplace(loop, ads, settings);
        };
        hooks.beforeTeardown = [&](engine::FrameLoop&) { session.reset(); };
        engine::HeadlessApp headless(hooks);
        if (stored) {
            StoreBefore(headless.Backend().Preferences(), *stored);
        }
        headless.Run(2);
        play(headless, *session);
        return headless.Backend().Preferences().SavedInt(kMutedKey);
    };
    const auto status = [](const scene::GameSession& session) {
        return nlohmann::json::parse(session.Status());
    };
    // A few shapes dropped: the game goes on after them.
    const auto drop = [](engine::HeadlessApp& headless) {
        for (int i = 0; i < 3; ++i) {
            headless.Backend().PressKey(Key::Space);
            headless.Backend().ReleaseKey(Key::Space);
            headless.Run(1);
        }
    };

    const std::optional<std::int32_t> first =
        runApp(std::nullopt, [&](engine::HeadlessApp& headless, scene::GameSession& session) {
            EXPECT_EQ(status(session)["muted"], false);
            EXPECT_TRUE(ToggleSoundMuted(headless.Loop()));
            EXPECT_EQ(status(session)["muted"], true);
            drop(headless);
            EXPECT_GT(status(session)["blocks"], 0) << "shapes landed, silently";
            EXPECT_TRUE(headless.Backend().Recording().Record().empty());
        });
    ASSERT_EQ(first, 1);

    const std::optional<std::int32_t> second =
        runApp(first, [&](engine::HeadlessApp& headless, scene::GameSession& session) {
            EXPECT_EQ(status(session)["muted"], true);
            drop(headless);
            EXPECT_GT(status(session)["blocks"], 0) << "shapes landed, silently";
            EXPECT_TRUE(headless.Backend().Recording().Record().empty());
            EXPECT_FALSE(ToggleSoundMuted(headless.Loop()));
            EXPECT_EQ(status(session)["muted"], false);
            drop(headless);
            EXPECT_GT(CountOf(headless.Backend().Recording().Record(), SoundEffect::Landing), 0);
        });
    EXPECT_EQ(second, 0);
}

struct RunChoice {
    const char* name;
    std::optional<bool> forRun;
    std::optional<std::int32_t> stored;
    bool muted;
};

void PrintTo(const RunChoice& c, std::ostream* os) {
    *os << c.name;
}

class RunsOwnChoice : public SoundApp, public ::testing::WithParamInterface<RunChoice> {};

// --mute and ?mute= hold for the run over the stored choice, and leave the stored one as it
// was: the next run without them plays as stored.
TEST_P(RunsOwnChoice, HoldsForTheRunAndIsNotStored) {
    const RunChoice& c = GetParam();
    if (c.stored) {
        StoreBefore(backend.Preferences(), *c.stored);
    }
    Build(c.forRun);
    Frames(3);
    EXPECT_EQ(StatusMuted(), c.muted);
    EXPECT_EQ(loop.GetAudio().IsMuted(), c.muted);
    EXPECT_EQ(backend.Preferences().SavedInt(kMutedKey), c.stored);
    EXPECT_EQ(backend.Preferences().GetInt(kMutedKey, -1), c.stored.value_or(-1));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RunsOwnChoice,
    ::testing::Values(RunChoice{"NothingStored", std::nullopt, std::nullopt, false},
                      RunChoice{"StoredMuted", std::nullopt, 1, true},
                      RunChoice{"StoredOn", std::nullopt, 0, false},
                      RunChoice{"MutedForTheRunOverStoredOn", true, 0, true},
                      RunChoice{"MutedForTheRunOverNothing", true, std::nullopt, true},
                      RunChoice{"SoundForTheRunOverStoredMuted", false, 1, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tessfall::scenetest
