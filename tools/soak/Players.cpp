/*
 * Produces the input of a run, in two manners: one plays properly with a bot and answers menus and
 * cards, the other presses, drags and leaves at random. Gestures become events stamped with a
 * frame and wait in a queue that BeforeFrame empties up to the current frame, so a press and its
 * release can lie frames apart. Random choices come from the context's player stream, so an added
 * or moved draw changes the rest of a seed's run. Begin has to run for each launch, since the
 * players keep state that belongs to one.
 */
#include "soak/Players.h"

#include "app/autoplay/Autoplay.h"
#include "platform/SceneObject.h"
#include "shell/ButtonBehaviour.h"
#include "shell/MainManager.h"
#include "shell/MenuBehaviour.h"
#include "soak/Launch.h"
#include "view/FallGameBehaviour.h"

#include <algorithm>
#include <array>
#include <vector>

namespace tessfall::soak {

namespace {

using Kind = InputEvent::Kind;

// Input waiting for its frame: the event's frame is the one whose events carry it.
class PendingInput {
  public:
    void Add(InputEvent event) { pending_.push_back(event); }
    void At(std::int64_t frame, InputEvent event) {
        event.frame = frame;
        pending_.push_back(event);
    }
    // Gives the backend every event due by `frame`, in the order added.
    void Deliver(std::int64_t frame, SoakBackend& backend) {
        // Events not due are moved to the front as the scan goes; kept never passes i, so no
        // unread entry is overwritten. At frame 10 a queue of frames 10, 12, 10 delivers the first
        // and third and keeps the 12 in slot 0.
        std::size_t kept = 0;
        for (std::size_t i = 0; i < pending_.size(); ++i) {
            const InputEvent& e = pending_[i];
            if (e.frame > frame) {
                pending_[kept++] = e;
                continue;
            }
            switch (e.kind) {
                case Kind::Move:
                    backend.MovePointer(e.at);
                    break;
                case Kind::Press:
                    backend.PressPointer(e.at);
                    break;
                case Kind::Release:
                    backend.ReleasePointer();
                    break;
                case Kind::TouchBegin:
                    backend.BeginTouch(e.touch, e.at);
                    break;
                case Kind::TouchMove:
                    backend.MoveTouch(e.touch, e.at);
                    break;
                case Kind::TouchEnd:
                    backend.EndTouch(e.touch);
                    break;
                case Kind::KeyDown:
                    backend.PressKey(e.key);
                    break;
                case Kind::KeyUp:
                    backend.ReleaseKey(e.key);
                    break;
                case Kind::FocusLost:
                    backend.LoseFocus();
                    break;
                case Kind::FocusGained:
                    backend.GainFocus();
                    break;
                // The random player sets a new size on the backend itself, so no such event is
                // queued here.
                case Kind::Resize:
                    break;
            }
        }
        pending_.resize(kept);
    }
    bool Empty() const { return pending_.empty(); }
    void Clear() { pending_.clear(); }

  private:
    std::vector<InputEvent> pending_;
};

// The first pressable button under `menu` whose message is `message`, or null.
ButtonBehaviour* FindButton(const std::vector<ButtonBehaviour*>& buttons,
                            std::string_view message) {
    for (ButtonBehaviour* b : buttons) {
        if (b->message == message) {
            return b;
        }
    }
    return nullptr;
}

// A press on the button now and its release a frame later.
void Click(Launch& launch, PendingInput& pending, std::int64_t now, const ButtonBehaviour& button) {
    const Vec2 at = ScreenPointOf(launch.Loop(), button);
    pending.At(now, InputEvent::At(Kind::Press, at));
    pending.At(now + 1, InputEvent::Of(Kind::Release));
}

// Down and up a frame apart. The up matters for a chaos card, which closes on Escape released.
void TapKey(PendingInput& pending, std::int64_t now, Key key) {
    pending.At(now, InputEvent::OfKey(Kind::KeyDown, key));
    pending.At(now + 1, InputEvent::OfKey(Kind::KeyUp, key));
}

// Lets the bot play while nothing covers the game and otherwise does one thing at a time: close
// the card, or answer the top menu after a pause for reading.
class AutoplayPlayer final : public Player {
  public:
    explicit AutoplayPlayer(JobContext& context) : context_(context) {}

    // The bot is built on the launch's draws and menuSeen_ points into its scene, so both are
    // renewed. actAt_ and closeFrom_ may stay: they are set afresh when the next menu or card is
    // noticed.
    void Begin(Launch& launch) override {
        bot_ = std::make_unique<game::Autoplay>(launch.Draws(), game::Autoplay::Player::Greedy);
        pending_.Clear();
        menuSeen_ = nullptr;
        cardSeen_ = false;
    }

    void BeforeFrame(Launch& launch) override {
        const std::int64_t now = context_.frame;
        SoakRandom& random = context_.playerRandom;
        pending_.Deliver(now, launch.Backend());
        // A release is still to come; a new action now would overlap the click or key under way.
        if (!pending_.Empty()) {
            return;
        }
        if (launch.IsCardUp()) {
            if (!cardSeen_) {
                // Half the cards are watched to their end (a rewarded one grants its reward
                // after ten seconds), the others closed as soon as they let themselves be.
                cardSeen_ = true;
                // At 60 frames a second the wait is 11 to 15 seconds, past the ten a reward needs;
                // 0 allows tries from now on.
                closeFrom_ = now + (random.OneIn(2) ? random.Between(660, 900) : 0);
            }
            // Half a second between tries: the card opens for its close after a few seconds.
            if (now >= closeFrom_ && now % 30 == 0) {
                // Tries fall on multiples of 30: with closeFrom_ at 1000 the first is at 1020.
                // Without an active close button the back key is the way out; with one, each is
                // taken about half the time.
                if (const auto close = launch.CardCloseButton(); close && random.OneIn(2)) {
                    pending_.At(now, InputEvent::At(Kind::Press, *close));
                    pending_.At(now + 1, InputEvent::Of(Kind::Release));
                } else {
                    TapKey(pending_, now, Key::Escape);
                }
                // Sends the press into this very frame; the release stays queued for the next.
                pending_.Deliver(now, launch.Backend());
            }
            return;
        }
        // The next card is then a new one, with its own choice between watching and closing.
        cardSeen_ = false;
        const MenuBehaviour* top = launch.Manager().TopMenu();
        if (top == nullptr) {
            menuSeen_ = nullptr;
            return;
        }
        if (top != menuSeen_) {
            // A player reads the menu first.
            menuSeen_ = top;
            actAt_ = now + random.Between(10, 120);
        }
        if (now < actAt_) {
            return;
        }
        launch.Index().PressableButtons(buttons_, &top->GetSceneObject());
        // Resume is looked for first, so a menu that offers both goes on with the game at hand.
        if (ButtonBehaviour* resume = FindButton(buttons_, "Resume")) {
            Click(launch, pending_, now, *resume);
        } else if (ButtonBehaviour* again = FindButton(buttons_, "NewGame")) {
            Click(launch, pending_, now, *again);
        } else {
            // The continue offer: watch, decline, give up with Escape or let it run out.
            const std::uint64_t r = random.Below(4);
            // 0 and 1 press one of the buttons, 2 gives up, 3 lets the time run; with no buttons 0
            // and 1 do nothing either.
            if (r < 2 && !buttons_.empty()) {
                Click(launch, pending_, now, *buttons_[random.Below(buttons_.size())]);
            } else if (r == 2) {
                TapKey(pending_, now, Key::Escape);
            }
        }
        actAt_ = now + random.Between(60, 240);
        pending_.Deliver(now, launch.Backend());
    }

    // The bot gives its input to the backend directly, not through the queue, for the coming
    // frame. It is held back under a menu or card, after the game's end and while the app is away.
    void AfterFrame(Launch& launch) override {
        FallGameBehaviour& game = launch.Game();
        if (launch.Manager().TopMenu() == nullptr && !launch.IsCardUp() && !game.IsGameOver() &&
            launch.Loop().IsInForeground()) {
            bot_->AfterFrame(game, launch.Backend());
        }
    }

  private:
    JobContext& context_;
    std::unique_ptr<game::Autoplay> bot_;
    PendingInput pending_;
    const MenuBehaviour* menuSeen_ = nullptr;
    std::int64_t actAt_ = 0;
    std::vector<ButtonBehaviour*> buttons_;
    bool cardSeen_ = false;       // the card up now was seen before this frame
    std::int64_t closeFrom_ = 0;  // when the player starts closing it
};

// Screens a player's phone, tablet or window may have, safe areas included.
struct ScreenShape {
    int width, height;
    float top, bottom, left, right;
    float scale;
};
// Insets stand in the order top, bottom, left, right. The square of 100 and the strip of 3000 by
// 400 are extremes for the layout.
constexpr std::array<ScreenShape, 11> kScreens{{
    {1170, 2532, 141, 102, 0, 0, 3.0f},   // a phone with a notch, portrait
    {2532, 1170, 0, 63, 141, 141, 3.0f},  // the same turned
    {1080, 1920, 0, 0, 0, 0, 2.75f},
    {1920, 1080, 0, 0, 0, 0, 2.75f},
    {750, 1334, 40, 0, 0, 0, 2.0f},
    {2048, 2732, 48, 40, 0, 0, 2.0f},  // a tablet
    {2732, 2048, 48, 40, 0, 0, 2.0f},
    {390, 844, 0, 0, 0, 0, 1.0f},  // the desktop's window
    {100, 100, 0, 0, 0, 0, 1.0f},
    {3000, 400, 0, 0, 0, 0, 1.0f},
    {720, 1600, 80, 48, 0, 0, 2.0f},
}};

// The safe area starts at the lower left, so y is the bottom inset: the first row gives y 102 and
// a height of 2532 - 141 - 102 = 2289.
ScreenMetrics MetricsOf(const ScreenShape& s) {
    ScreenMetrics m;
    m.width = s.width;
    m.height = s.height;
    m.safeArea = ScreenRect{s.left, s.bottom, static_cast<float>(s.width) - s.left - s.right,
                            static_cast<float>(s.height) - s.top - s.bottom};
    m.displayScale = s.scale;
    return m;
}

// Acts at random without waiting for what is under way. Pointer and touch gestures share one busy
// time, so they never overlap one another, while keys have a busy time per key and mix freely with
// them.
class RandomPlayer final : public Player {
  public:
    explicit RandomPlayer(JobContext& context) : context_(context) {}

    // Queued events and busy times belong to the old launch. Touch numbers go on counting, so an
    // id is not used twice in a job.
    void Begin(Launch&) override {
        pending_.Clear();
        pointerBusyUntil_ = 0;
        keyBusyUntil_.fill(0);
        backAt_ = -1;
    }

    void BeforeFrame(Launch& launch) override {
        const std::int64_t now = context_.frame;
        pending_.Deliver(now, launch.Backend());
        if (backAt_ >= 0) {
            if (now >= backAt_) {
                backAt_ = -1;
                launch.Backend().GainFocus();
            }
            return;  // nobody presses an app that is away
        }
        SoakRandom& random = context_.playerRandom;
        const bool halted = launch.Manager().TopMenu() != nullptr || launch.IsCardUp();
        if (!random.OneIn(halted ? 10 : 5)) {
            return;
        }
        // Under a menu or a card most actions are presses and the back key, so that menus are
        // left as often as they are reached.
        const std::uint64_t r = random.Below(100);
        // Halted, 55 in 100 are button presses and 20 the back key; the limits below 75 then
        // cannot apply, so r 75 to 79 swipes, 80 to 89 uses two fingers, 90 to 95 presses long,
        // and the last four leave or resize. While playing, 8 are buttons, 4 the back key and 33
        // random keys.
        if (halted ? r < 55 : r < 8) {
            PressButton(launch, now);
        } else if (halted ? r < 75 : r < 12) {
            PressKeyFor(now, Key::Escape, random.Between(0, 3));
        } else if (r < 45) {
            PressKeyFor(now, RandomKey(), random.OneIn(3) ? 0 : random.Between(1, 40));
        } else if (r < 58) {
            Tap(launch, now);
        } else if (r < 70) {
            Drag(launch, now, false);
        } else if (r < 80) {
            Drag(launch, now, true);
        } else if (r < 90) {
            Touches(launch, now);
        } else if (r < 96) {
            LongPress(launch, now);
        } else if (r < 98) {
            Away(launch, now);
        } else {
            Resize(launch);
        }
        // The first Deliver ran before these events existed; without a second one those stamped
        // with this frame would arrive a frame late.
        pending_.Deliver(now, launch.Backend());
    }

    void AfterFrame(Launch&) override {}

  private:
    Vec2 RandomPoint(Launch& launch) {
        const ScreenMetrics& screen = context_.screen;
        (void)launch;
        return Vec2(context_.playerRandom.Float(0.0f, static_cast<float>(screen.width)),
                    context_.playerRandom.Float(0.0f, static_cast<float>(screen.height)));
    }

    Key RandomKey() {
        // The game's keys most, the others now and then.
        static constexpr std::array<Key, 16> kKeys{
            Key::Space, Key::Space, Key::Q, Key::Q, Key::E, Key::E,     Key::A,    Key::A,
            Key::D,     Key::D,     Key::S, Key::S, Key::W, Key::Enter, Key::Left, Key::Down};
        return kKeys[context_.playerRandom.Below(kKeys.size())];
    }

    void PressKeyFor(std::int64_t now, Key key, std::int64_t hold) {
        // Held 3 frames from frame 100, a key goes down at 100 and up at 103, and is free again at
        // 104. With a hold of 0 both fall in one frame, in that order.
        auto& busy = keyBusyUntil_[static_cast<std::size_t>(key)];
        if (busy > now) {
            return;
        }
        busy = now + hold + 1;
        pending_.At(now, InputEvent::OfKey(Kind::KeyDown, key));
        pending_.At(now + hold, InputEvent::OfKey(Kind::KeyUp, key));
    }

    bool PointerFree(std::int64_t now) const { return pointerBusyUntil_ <= now; }

    void Tap(Launch& launch, std::int64_t now) {
        if (!PointerFree(now)) {
            return;
        }
        SoakRandom& random = context_.playerRandom;
        const Vec2 at = RandomPoint(launch);
        const std::int64_t hold = random.OneIn(2) ? 0 : random.Between(1, 6);
        if (random.OneIn(2)) {
            pending_.At(now, InputEvent::At(Kind::Press, at));
            pending_.At(now + hold, InputEvent::Of(Kind::Release));
        } else {
            const std::int64_t id = nextTouch_++;
            pending_.At(now, InputEvent::Touch(Kind::TouchBegin, id, at));
            pending_.At(now + hold, InputEvent::Touch(Kind::TouchEnd, id));
        }
        pointerBusyUntil_ = now + hold + 1;
    }

    // A drag sideways or down, or (swipe) a quick stroke down let go at once.
    void Drag(Launch& launch, std::int64_t now, bool swipe) {
        if (!PointerFree(now)) {
            return;
        }
        SoakRandom& random = context_.playerRandom;
        Vec2 at = RandomPoint(launch);
        // Steps are written for a screen 1000 high, so that a stroke covers a like share of other
        // heights: a step of 100 becomes 253 pixels at a height of 2532.
        const float scale = static_cast<float>(context_.screen.height) / 1000.0f;
        const std::int64_t frames = swipe ? random.Between(2, 5) : random.Between(4, 40);
        const Vec2 step = swipe ? Vec2(random.Float(-4.0f, 4.0f), -random.Float(30.0f, 120.0f))
                                : Vec2(random.Float(-40.0f, 40.0f), random.Float(-30.0f, 10.0f));
        const bool touch = random.OneIn(2);
        const std::int64_t id = nextTouch_++;
        pending_.At(now, touch ? InputEvent::Touch(Kind::TouchBegin, id, at)
                               : InputEvent::At(Kind::Press, at));
        for (std::int64_t f = 1; f <= frames; ++f) {
            at = at + step * scale;
            pending_.At(now + f, touch ? InputEvent::Touch(Kind::TouchMove, id, at)
                                       : InputEvent::At(Kind::Move, at));
        }
        // A swipe lifts in the frame of its last move, and after it, having been queued later; a
        // drag may rest up to ten frames first.
        const std::int64_t end = now + frames + (swipe ? 0 : random.Between(0, 10));
        pending_.At(end,
                    touch ? InputEvent::Touch(Kind::TouchEnd, id) : InputEvent::Of(Kind::Release));
        pointerBusyUntil_ = end + 1;
    }

    // Two fingers down, moving, lifted in either order.
    void Touches(Launch& launch, std::int64_t now) {
        if (!PointerFree(now)) {
            return;
        }
        SoakRandom& random = context_.playerRandom;
        const std::int64_t a = nextTouch_++;
        const std::int64_t b = nextTouch_++;
        Vec2 pa = RandomPoint(launch);
        Vec2 pb = RandomPoint(launch);
        const std::int64_t second = now + random.Between(0, 3);
        const std::int64_t frames = random.Between(1, 30);
        pending_.At(now, InputEvent::Touch(Kind::TouchBegin, a, pa));
        pending_.At(second, InputEvent::Touch(Kind::TouchBegin, b, pb));
        const Vec2 va(random.Float(-20.0f, 20.0f), random.Float(-20.0f, 20.0f));
        for (std::int64_t f = 1; f <= frames; ++f) {
            pa = pa + va;
            pb = pb - va;
            pending_.At(second + f, InputEvent::Touch(Kind::TouchMove, a, pa));
            pending_.At(second + f, InputEvent::Touch(Kind::TouchMove, b, pb));
        }
        const std::int64_t end = second + frames;
        const std::int64_t other = end + random.Between(-3, 3);
        pending_.At(end, InputEvent::Touch(Kind::TouchEnd, a));
        // Lifted up to three frames before or after the first finger, but not before it was put
        // down: with one frame of movement and an offset of -3 the sum is second - 2, and second
        // is used.
        pending_.At(std::max(other, second), InputEvent::Touch(Kind::TouchEnd, b));
        pointerBusyUntil_ = std::max(end, other) + 1;
    }

    void LongPress(Launch& launch, std::int64_t now) {
        if (!PointerFree(now)) {
            return;
        }
        const std::int64_t hold = context_.playerRandom.Between(20, 240);
        pending_.At(now, InputEvent::At(Kind::Press, RandomPoint(launch)));
        pending_.At(now + hold, InputEvent::Of(Kind::Release));
        pointerBusyUntil_ = now + hold + 1;
    }

    // A press on a button the player can press now, anywhere in the scene: a menu's, or one of
    // the play field's. Now and then the finger slides off before it lifts, and back.
    void PressButton(Launch& launch, std::int64_t now) {
        if (!PointerFree(now)) {
            return;
        }
        SoakRandom& random = context_.playerRandom;
        launch.Index().PressableButtons(buttons_);
        if (buttons_.empty()) {
            Tap(launch, now);
            return;
        }
        ButtonBehaviour* button = buttons_[random.Below(buttons_.size())];
        // The second draw may fall on Quit again: with two buttons, one of them Quit, it is
        // pressed 9 times in 32 rather than 16.
        if (button->message == "Quit" && !random.OneIn(8)) {
            // Quitting restarts the app: now and then, not at every other press.
            button = buttons_[random.Below(buttons_.size())];
        }
        const Vec2 at = ScreenPointOf(launch.Loop(), *button);
        const std::int64_t hold = random.Between(0, 4);
        const bool touch = random.OneIn(2);
        const std::int64_t id = nextTouch_++;
        pending_.At(now, touch ? InputEvent::Touch(Kind::TouchBegin, id, at)
                               : InputEvent::At(Kind::Press, at));
        if (random.OneIn(6)) {
            const Vec2 off = RandomPoint(launch);
            const std::int64_t f = now + 1;
            pending_.At(f, touch ? InputEvent::Touch(Kind::TouchMove, id, off)
                                 : InputEvent::At(Kind::Move, off));
            if (random.OneIn(2)) {
                pending_.At(f + 1, touch ? InputEvent::Touch(Kind::TouchMove, id, at)
                                         : InputEvent::At(Kind::Move, at));
            }
        }
        // At least two frames, since a finger that slides off and comes back is on the button
        // again at now + 2; that move is queued before the release and so reaches the backend
        // first.
        const std::int64_t end = now + hold + 2;
        pending_.At(end,
                    touch ? InputEvent::Touch(Kind::TouchEnd, id) : InputEvent::Of(Kind::Release));
        pointerBusyUntil_ = end + 1;
    }

    void Away(Launch& launch, std::int64_t now) {
        launch.Backend().LoseFocus();
        pending_.Clear();  // leaving lets go of everything held
        pointerBusyUntil_ = 0;
        keyBusyUntil_.fill(0);
        backAt_ = now + context_.playerRandom.Between(1, 300);
    }

    void Resize(Launch& launch) {
        const ScreenShape& shape = kScreens[context_.playerRandom.Below(kScreens.size())];
        // Kept in the context as well, so that random points fit the new size and the next launch
        // starts with it.
        context_.screen = MetricsOf(shape);
        launch.Backend().SetScreen(context_.screen);
    }

    JobContext& context_;
    PendingInput pending_;
    std::int64_t pointerBusyUntil_ = 0;
    std::array<std::int64_t, static_cast<std::size_t>(Key::Count)> keyBusyUntil_{};
    std::int64_t backAt_ = -1;  // when the app comes back, while away
    std::int64_t nextTouch_ = 1;
    std::vector<ButtonBehaviour*> buttons_;
};

}  // namespace

// The player keeps a reference to the context, which has to outlive it. One player serves the
// whole job, told of each launch by Begin.
std::unique_ptr<Player> MakePlayer(Driver driver, JobContext& context) {
    if (driver == Driver::Autoplay) {
        return std::make_unique<AutoplayPlayer>(context);
    }
    return std::make_unique<RandomPlayer>(context);
}

}  // namespace tessfall::soak
