// The page's adBreak/adConfig (see PageAdPlacement.h). Depends on emscripten (EM_JS and the
// exported callback below) and the page's window.adBreak, window.adConfig.
#include "app/game_web/PageAdPlacement.h"

#include "core/NameTable.h"

#include <emscripten/emscripten.h>

#include <functional>
#include <map>
#include <string>
#include <utility>

namespace {

// Calls the showAdFn the page gave break `id` (defined after the JavaScript below).
void ShowOffer(int id);

// What the page's callbacks say, as tessfall_page_ad_event receives them. The script numbers a
// callback by the place of its name in kCallbackNames, which it is handed with every break, so
// the numbers are written here only.
enum class AdCallback : int { BeforeAd, AfterAd, BeforeReward, AdDismissed, AdViewed, AdBreakDone };

constexpr auto kCallbackNames = tessfall::MakeNameTable<AdCallback>({
    {AdCallback::BeforeAd, "beforeAd"},
    {AdCallback::AfterAd, "afterAd"},
    {AdCallback::BeforeReward, "beforeReward"},
    {AdCallback::AdDismissed, "adDismissed"},
    {AdCallback::AdViewed, "adViewed"},
    {AdCallback::AdBreakDone, "adBreakDone"},
});

constexpr bool IsInValueOrder() {
    int place = 0;
    for (const auto& entry : kCallbackNames.Entries()) {
        if (static_cast<int>(entry.value) != place++) {
            return false;
        }
    }
    return true;
}
static_assert(IsInValueOrder(), "a callback's number is its name's place in the table");

// The callbacks' names in the table's order, separated by spaces, as the script splits them.
const std::string& CallbackNames() {
    static const std::string names = [] {
        std::string joined;
        for (const auto& entry : kCallbackNames.Entries()) {
            joined += joined.empty() ? "" : " ";
            joined += entry.name;
        }
        return joined;
    }();
    return names;
}

// The open breaks by id; a break leaves at its adBreakDone.
std::map<int, tessfall::engine::AdPlacementApi::Break>& OpenBreaks() {
    static std::map<int, tessfall::engine::AdPlacementApi::Break> breaks;
    return breaks;
}

// Room for a breakStatus text handed over by the page; the script is told its size.
constexpr int kStatusBufferSize = 64;
char statusBuffer[kStatusBufferSize];

}  // namespace

extern "C" {

// A callback of break `id`; for AdBreakDone the status is in the buffer above.
EMSCRIPTEN_KEEPALIVE void tessfall_page_ad_event(int id, int callback) {
    auto& breaks = OpenBreaks();
    const auto found = breaks.find(id);
    if (found == breaks.end()) {
        return;
    }
    tessfall::engine::AdPlacementApi::Break& placement = found->second;
    const auto call = [](const std::function<void()>& f) {
        if (f) {
            f();
        }
    };
    switch (static_cast<AdCallback>(callback)) {
        case AdCallback::BeforeAd:
            call(placement.beforeAd);
            break;
        case AdCallback::AfterAd:
            call(placement.afterAd);
            break;
        case AdCallback::BeforeReward:
            if (placement.beforeReward) {
                placement.beforeReward([id] { ShowOffer(id); });
            }
            break;
        case AdCallback::AdDismissed:
            call(placement.adDismissed);
            break;
        case AdCallback::AdViewed:
            call(placement.adViewed);
            break;
        case AdCallback::AdBreakDone: {
            statusBuffer[kStatusBufferSize - 1] = '\0';
            const std::string status(statusBuffer);
            const auto done = std::move(placement.adBreakDone);
            breaks.erase(found);
            if (done) {
                done(status);
            }
            break;
        }
        default:
            break;
    }
}

}  // extern "C"

// JavaScript inside EM_JS is kept as written: the formatter would split its operators.
// clang-format off
EM_JS(int, tessfall_page_offers_ad_break, (), {
    return typeof window.adBreak === "function" ? 1 : 0;
});

EM_JS(void, tessfall_page_ad_config, (), {
    if (typeof window.adConfig !== "function")
        return;
    try {
        window.adConfig({preloadAdBreaks: "on", sound: "off"});
    } catch (e) {
        console.log("ads: the page's adConfig failed: " + e);
    }
});

// Calls window.adBreak for break `id`; each callback is handed to tessfall_page_ad_event by its
// number, the place of its name among `callbackNames`; adBreakDone's status is written to
// `statusOut` (`statusSize` bytes) first.
EM_JS(void, tessfall_page_ad_break, (int id, const char* type, const char* name, int reward,
                                     const char* callbackNames, char* statusOut, int statusSize), {
    var open = Module.tessfallAdBreaks || (Module.tessfallAdBreaks = {});
    var callbacks = UTF8ToString(callbackNames).split(" ");
    var ended = false;
    var tell = function(callback) {
        if (!ended) _tessfall_page_ad_event(id, callbacks.indexOf(callback));
    };
    var done = function(info) {
        if (ended)
            return;
        var status = info && typeof info.breakStatus === "string" ? info.breakStatus : "other";
        stringToUTF8(status, statusOut, statusSize);
        delete open[id];
        ended = true;
        _tessfall_page_ad_event(id, callbacks.indexOf("adBreakDone"));
    };
    open[id] = {done: done, show: null};
    var placement = {
        type: UTF8ToString(type),
        name: UTF8ToString(name),
        beforeAd: function() { tell("beforeAd"); },
        afterAd: function() { tell("afterAd"); },
        adDismissed: function() { tell("adDismissed"); },
        adViewed: function() { tell("adViewed"); },
        adBreakDone: done
    };
    if (reward) {
        placement.beforeReward = function(showAdFn) {
            if (open[id])
                open[id].show = showAdFn;
            tell("beforeReward");
        };
    }
    try {
        window.adBreak(placement);
    } catch (e) {
        console.log("ads: the page's adBreak failed: " + e);
        done({breakStatus: "error"});
    }
});

// Calls the showAdFn the page gave break `id`, once; one that throws ends the break.
EM_JS(void, tessfall_page_ad_show, (int id), {
    var open = (Module.tessfallAdBreaks || {})[id];
    var show = open && open.show;
    if (typeof show !== "function")
        return;
    open.show = null;
    try {
        show();
    } catch (e) {
        console.log("ads: the page's showAdFn failed: " + e);
        open.done({breakStatus: "error"});
    }
});
// clang-format on

namespace {

void ShowOffer(int id) {
    tessfall_page_ad_show(id);
}

}  // namespace

namespace tessfall::game {

bool PageAdPlacement::IsOffered() {
    return tessfall_page_offers_ad_break() != 0;
}

void PageAdPlacement::AdConfig() {
    tessfall_page_ad_config();
}

void PageAdPlacement::AdBreak(Break placement) {
    static int nextId = 1;
    const int id = nextId++;
    const bool reward = static_cast<bool>(placement.beforeReward);
    const std::string type = placement.type;
    const std::string name = placement.name;
    OpenBreaks().emplace(id, std::move(placement));
    tessfall_page_ad_break(id, type.c_str(), name.c_str(), reward ? 1 : 0, CallbackNames().c_str(),
                           statusBuffer, kStatusBufferSize);
}

}  // namespace tessfall::game
