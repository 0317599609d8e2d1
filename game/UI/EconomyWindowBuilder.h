#pragma once
#include <functional>

#include "engine/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"

class BuyETReturn_UIWindow;
class Chest_UIWindow;
class EffectTriggerInfo_UIWindow;
class Shop_UIWindow;
class Upgrade_UIWindow;

// The objects of the trigger info, shop, upgrade, chest and chest reward windows, each a centred panel
// over a dim that takes every press behind it, built hidden under `parent` for the 1080 x 1920
// reference canvas. The close cross of each window is wired to its close entry point; the entry
// buttons of the main interface are the scene's to wire.
namespace EconomyWindowBuilder {

EffectTriggerInfo_UIWindow* BuildEffectTriggerInfoWindow(engine::Transform* parent);
Shop_UIWindow* BuildShopWindow(engine::Transform* parent);
Upgrade_UIWindow* BuildUpgradeWindow(engine::Transform* parent);
BuyETReturn_UIWindow* BuildChestRewardWindow(engine::Transform* parent);
// The chest window handing its triggers to `reward`.
Chest_UIWindow* BuildChestWindow(engine::Transform* parent, BuyETReturn_UIWindow* reward);

// The close cross at the right of a panel's title bar; its click runs `close`.
engine::Button* CloseCross(engine::RectTransform* panel, std::function<void()> close);

}  // namespace EconomyWindowBuilder
