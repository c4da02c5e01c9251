/*
 * Drives the app back to play with the input a player could give, one frame at a time. Anything
 * held is first let go without pressing a button; then a loop looks at the card and the top menu,
 * gives one input, and lets the caller's runFrame advance the app. It ends when the game steps
 * with nothing in front of it, when the app asks to quit, or when the frames run out. A short log
 * of recent actions explains a quit.
 */
#include "soak/WayOut.h"

#include "platform/SceneObject.h"
#include "shell/ButtonBehaviour.h"
#include "shell/MainManager.h"
#include "shell/MenuBehaviour.h"
#include "soak/Launch.h"
#include "view/FallGameBehaviour.h"

#include <vector>

namespace tessfall::soak {

namespace {

// The first of the buttons with that message whose centre is on the screen: one a player can
// press (a window smaller than the menus' least size leaves some off it).
ButtonBehaviour* WithMessage(Launch& launch, const std::vector<ButtonBehaviour*>& buttons,
                             std::string_view message) {
    // The screen is half-open: with a width of 1000, a centre at x = 999 counts and one at 1000
    // does not.
    const ScreenMetrics screen = launch.Backend().GetScreenMetrics();
    for (ButtonBehaviour* b : buttons) {
        const Vec2 at = ScreenPointOf(launch.Loop(), *b);
        if (b->message == message && at.x >= 0.0f && at.y >= 0.0f &&
            at.x < static_cast<float>(screen.width) && at.y < static_cast<float>(screen.height)) {
            return b;
        }
    }
    return nullptr;
}

// Puts the app's state into words for the log and for the detail of a failure.
std::string Describe(Launch& launch) {
    const MenuBehaviour* top = launch.Manager().TopMenu();
    std::string text = "menu ";
    text += top != nullptr ? top->GetSceneObject().GetName() : "none";
    text += launch.IsCardUp() ? ", a full-screen advertisement up" : ", no advertisement up";
    text += launch.Game().IsGameOver() ? ", the game over" : ", the game not over";
    text += launch.Game().IsPaused() ? ", paused" : "";
    text += launch.Loop().IsInForeground() ? "" : ", the app away";
    const ScreenMetrics screen = launch.Backend().GetScreenMetrics();
    text += ", screen " + std::to_string(screen.width) + "x" + std::to_string(screen.height);
    return text;
}

}  // namespace

WayOutResult FindWayOut(Launch& launch, const std::function<void()>& runFrame) {
    SoakBackend& backend = launch.Backend();
    WayOutResult result;
    // A finger or the mouse held on a button slides off it before it lets go, so that
    // letting go presses nothing (it could be QUIT).
    if (backend.IsMouseDown() || !backend.HeldTouches().empty()) {
        const Vec2 away(-10000.0f, -10000.0f);
        if (backend.IsMouseDown()) {
            backend.MovePointer(away);
        }
        for (const std::int64_t id : backend.HeldTouches()) {
            backend.MoveTouch(id, away);
        }
        // The app needs a frame to see the pointer away from the button before the release below;
        // both in one frame could still count as a press.
        runFrame();
        ++result.frames;
    }
    backend.ReleaseEverything();
    std::vector<ButtonBehaviour*> buttons;
    std::int64_t waitUntil = 0;
    // What the way out did, latest last, for the detail of a way out that went wrong.
    std::vector<std::string> actions;
    const auto note = [&](std::int64_t f, const std::string& what) {
        // Keeps the last eight actions, so the log stays short however long the search runs.
        if (actions.size() == 8) {
            actions.erase(actions.begin());
        }
        actions.push_back(std::to_string(f) + ": " + what);
    };
    // Gives at most one input per frame. Letting go comes before all else and ignores waitUntil,
    // so a press made in frame f is released in f + 1.
    for (std::int64_t f = 0; f < kWayOutFrames; ++f) {
        // A press or a key of the frame before is let go first, in a frame of its own.
        if (backend.IsMouseDown()) {
            backend.ReleasePointer();
            note(f, "let go");
        } else if (backend.IsKeyDown(Key::Escape)) {
            backend.ReleaseKey(Key::Escape);
            note(f, "Escape up");
        } else if (backend.IsAway()) {
            backend.GainFocus();
            note(f, "back");
        } else if (f >= waitUntil) {
            const MenuBehaviour* top = launch.Manager().TopMenu();
            // The card is dealt with before the menu, since it covers the screen.
            if (launch.IsCardUp()) {
                if (const auto close = launch.CardCloseButton()) {
                    backend.PressPointer(*close);
                    note(f, "pressed the card's close");
                } else {
                    backend.PressKey(Key::Escape);
                    note(f, "Escape down on the card");
                }
                // Gives the app time to react before the next try: a press in frame 10 is released
                // in 11, and the next look is in frame 30.
                waitUntil = f + 20;
            } else if (top != nullptr) {
                launch.Index().Refresh(launch.Loop());
                launch.Index().PressableButtons(buttons, &top->GetSceneObject());
                // Resume is preferred because it keeps the current game; NewGame is the fallback.
                ButtonBehaviour* button = WithMessage(launch, buttons, "Resume");
                if (button == nullptr) {
                    button = WithMessage(launch, buttons, "NewGame");
                }
                if (button != nullptr) {
                    const Vec2 at = ScreenPointOf(launch.Loop(), *button);
                    // Noted before the press, so the text shows the state that led to it.
                    note(f, "pressed " + button->GetSceneObject().GetName() + " (" +
                                button->message + ") at " + std::to_string(at.x) + ", " +
                                std::to_string(at.y) + " on " + Describe(launch));
                    backend.PressPointer(at);
                    waitUntil = f + 5;
                } else {
                    backend.PressKey(Key::Escape);
                    note(f, "Escape down on " + Describe(launch));
                    waitUntil = f + 30;
                }
            }
        }
        // Taken before the frame runs, so a change afterwards proves that this very frame advanced
        // the game.
        const std::uint64_t steps = launch.Game().GetStepCount();
        runFrame();
        ++result.frames;
        // Checked before success: a frame that both steps and asks to quit counts as a failure.
        if (backend.IsQuitRequested()) {
            result.detail = "the way out ended the app; what it did:";
            for (const std::string& action : actions) {
                result.detail += " [" + action + "]";
            }
            return result;
        }
        if (launch.Game().GetStepCount() != steps && launch.Manager().TopMenu() == nullptr &&
            !launch.IsCardUp()) {
            result.found = true;
            return result;
        }
    }
    // Only the final state is described here; the action log is used for a quit alone.
    result.detail = "no way back to play within " + std::to_string(kWayOutFrames) +
                    " frames of input; at the end: " + Describe(launch);
    return result;
}

}  // namespace tessfall::soak
