// What the game-over menu tells a player whose continue did not come: the rewarded
// advertisement could not be shown, or was closed before its reward; and nothing when the
// player declined or the continue was granted. Through the whole app with the scripted package.

#include "AppFixture.h"
#include "platform/TextLabel.h"
#include "shell/MenuGameOverBehaviour.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

namespace tessfall::scenetest {
namespace {

using Rewarded = engine::ScriptedAds::Rewarded;

// What happens on the continue offer.
enum class Outcome {
    FailedToShow,           // WATCH AD, and the package cannot show it
    ClosedBeforeTheReward,  // WATCH AD, closed early
    NothingToShow,          // loaded when the offer came, gone by the press: the offer runs out
    Declined,               // NO THANKS
    LeftToRunOut,           // the countdown ends
};

class AdMessages : public AppFixture {
  protected:
    // A game over with a rewarded advertisement loaded: the continue offer.
    void ToTheOffer() {
        Build();
        Frames(1);
        ads.RewardedAds().at(0)->FinishLoad();
        DropToTheEnd();
        ASSERT_EQ(Manager().TopMenu(), Menus().offer);
    }
    Rewarded& Ad() { return *ads.RewardedAds().at(0); }
    void Play(Outcome outcome) {
        switch (outcome) {
            case Outcome::FailedToShow:
                Click(Menus().offerWatch);
                Ad().FailToShow();
                break;
            case Outcome::ClosedBeforeTheReward:
                Click(Menus().offerWatch);
                Ad().Close();
                break;
            case Outcome::NothingToShow:
                Ad().record.loaded = false;
                Click(Menus().offerWatch);
                break;
            case Outcome::Declined:
                Click(Menus().offerDecline);
                break;
            case Outcome::LeftToRunOut:
                break;
        }
        for (int i = 0; i < 400 && Manager().TopMenu() == Menus().offer; ++i) {
            Frames(1);  // an offer left standing runs out
        }
    }
    // The note as shown: its text while enabled, empty otherwise.
    std::string Note() const {
        const TextLabel* note = Menus().over->noteText;
        return note != nullptr && note->IsEnabled() ? note->Text() : std::string();
    }
};

struct OutcomeCase {
    const char* name;
    Outcome outcome;
    std::string_view note;
};

void PrintTo(const OutcomeCase& c, std::ostream* os) {
    *os << c.name;
}

class Outcomes : public AdMessages, public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(Outcomes, TheGameOverMenuSaysWhyNoContinueCame) {
    ToTheOffer();
    Play(GetParam().outcome);
    ASSERT_EQ(Manager().TopMenu(), Menus().over);
    EXPECT_EQ(Note(), GetParam().note);
}

INSTANTIATE_TEST_SUITE_P(
    Advertisements, Outcomes,
    ::testing::Values(OutcomeCase{"FailedToShow", Outcome::FailedToShow,
                                  MenuGameOverBehaviour::kNoteNoAd},
                      OutcomeCase{"ClosedBeforeTheReward", Outcome::ClosedBeforeTheReward,
                                  MenuGameOverBehaviour::kNoteClosedEarly},
                      OutcomeCase{"NothingToShowWhenPressed", Outcome::NothingToShow,
                                  MenuGameOverBehaviour::kNoteNoAd},
                      OutcomeCase{"Declined", Outcome::Declined, ""},
                      OutcomeCase{"LeftToRunOut", Outcome::LeftToRunOut, ""}),
    [](const ::testing::TestParamInfo<OutcomeCase>& info) { return std::string(info.param.name); });

// The note belongs to the game it explains: a continue that came, then a game over with none
// left, says nothing; nor does the next game's end after a note.
TEST_F(AdMessages, ANoteIsForTheGameOverItExplainsOnly) {
    ToTheOffer();
    Play(Outcome::FailedToShow);
    ASSERT_EQ(Manager().TopMenu(), Menus().over);
    ASSERT_EQ(Note(), MenuGameOverBehaviour::kNoteNoAd);
    Click(Menus().overNewGame);
    DropToTheEnd();  // the failed advertisement still loaded: a new offer
    ASSERT_EQ(Manager().TopMenu(), Menus().offer);
    Click(Menus().offerWatch);
    Ad().EarnReward();
    Ad().Close();
    ASSERT_EQ(Manager().TopMenu(), nullptr);
    DropToTheEnd();  // the continue used: straight to the game-over menu
    ASSERT_EQ(Manager().TopMenu(), Menus().over);
    EXPECT_EQ(Note(), "");
}

}  // namespace
}  // namespace tessfall::scenetest
