/*
 * Stores two listeners under one mutex and hands them out as shared pointer copies, so a caller
 * can keep using one without the lock even while a setter replaces it.
 */
#include "platform/AdvertSdk.h"

namespace platform {

void RewardVideoAd::SetLoadListener(std::shared_ptr<AdLoadListener> listener) {
    std::lock_guard lock(m_);
    load_ = std::move(listener);
}

void RewardVideoAd::SetInteractionListener(std::shared_ptr<AdInteractionListener> listener) {
    std::lock_guard lock(m_);
    interaction_ = std::move(listener);
}

std::shared_ptr<AdLoadListener> RewardVideoAd::loadListener() const {
    std::lock_guard lock(m_);
    return load_;
}

std::shared_ptr<AdInteractionListener> RewardVideoAd::interactionListener() const {
    std::lock_guard lock(m_);
    return interaction_;
}

}  // namespace platform
