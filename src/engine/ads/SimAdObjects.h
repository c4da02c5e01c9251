#pragma once

// The advertisement objects the simulated package (SimulatedAds.h) hands to the game: an
// interstitial, a rewarded advertisement and a banner. Each holds its slot and a weak way back
// to the package, and does nothing once the package is gone.

#include "engine/ads/SimAdSlot.h"
#include "engine/ads/SimulatedAdsState.h"
#include "platform/Advertising.h"

#include <memory>
#include <string_view>
#include <utility>

namespace tessfall::engine {

// The shared body of the three objects: the slot and the way back to the package.
class SimAdBase {
  public:
    SimAdBase(std::weak_ptr<SimulatedAds::State> state, std::string_view unitId)
        : state_(std::move(state)), slot_(std::make_shared<SimAdSlot>()) {
        slot_->unitId = unitId;
    }
    const std::shared_ptr<SimAdSlot>& Slot() const { return slot_; }
    bool IsDestroyed() const { return slot_->status == SimLoadStatus::Destroyed; }

  protected:
    // The package while it lives; null after it was destroyed.
    std::shared_ptr<SimulatedAds::State> LivePackage() const {
        std::shared_ptr<SimulatedAds::State> state = state_.lock();
        return state && state->alive ? state : nullptr;
    }
    void Load() {
        if (auto state = LivePackage()) {
            state->StartLoad(slot_);
        }
    }
    bool Loaded() const {
        return LivePackage() != nullptr && slot_->status == SimLoadStatus::Loaded;
    }
    void MarkDestroyed() {
        if (IsDestroyed()) {
            return;
        }
        slot_->status = SimLoadStatus::Destroyed;
        if (auto state = LivePackage()) {
            state->Destroyed(*slot_);
        }
    }

    std::weak_ptr<SimulatedAds::State> state_;
    std::shared_ptr<SimAdSlot> slot_;
};

// An interstitial or a rewarded advertisement: they load and show alike; the package tells
// them apart by type when it shows them and raises their events.
template <class Interface>
class SimFullScreenAd final : public Interface,
                              public SimAdBase,
                              public std::enable_shared_from_this<SimFullScreenAd<Interface>> {
  public:
    using SimAdBase::SimAdBase;
    void LoadAd(const AdRequest&) override { Load(); }
    bool IsLoaded() const override { return Loaded(); }
    void Show() override {
        if (auto state = LivePackage()) {
            state->Show(this->shared_from_this());
        }
    }
    void Destroy() override { MarkDestroyed(); }
};

class SimBanner final : public BannerView, public SimAdBase {
  public:
    SimBanner(std::weak_ptr<SimulatedAds::State> state, std::string_view unitId, AdSize size)
        : SimAdBase(std::move(state), unitId) {
        slot_->banner = true;
        slot_->size = size;
    }
    void LoadAd(const AdRequest&) override { Load(); }
    void Destroy() override { MarkDestroyed(); }
};

}  // namespace tessfall::engine
