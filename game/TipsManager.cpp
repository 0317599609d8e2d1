/*
 * Messages go straight from ShowTip to a dialog that is free at that moment, so the pool filled in
 * Awake must exist before the first tip.
 */
#include "TipsManager.h"

#include <utility>

#include "MyCommon/Logger/CLogger.h"
#include "UI/TipWindow.h"

void TipsManager::Awake() {
    // A second manager is logged but not turned away: the next line makes it the Instance all the
    // same.
    if (Instance && Instance.get() != this) engine::Debug::LogError("单例模式，只能存在一个");
    Instance = this;
    uiTips.clear();
    for (TipWindow* tip : GetComponentsInChildren<TipWindow>(true)) uiTips.emplace_back(tip);
    if (uiTips.empty()) engine::Debug::LogError("缺少TipWindow");
}

TipWindow* TipsManager::GetAvailableTip() const {
    for (const auto& ref : uiTips)
        if (TipWindow* tip = ref.get(); tip && !tip->IsRunning()) return tip;
    return nullptr;
}

void TipsManager::ShowTip(const std::string& message, std::function<void(bool)> callback, bool isAD) {
    // An inactive manager drops the message without a log line.
    if (!gameObject()->activeInHierarchy()) return;
    TipWindow* tip = GetAvailableTip();
    if (!tip) {
        Common::CLogger::LogError("未实现缓存功能，因为TipWindow不足，信息：" + message + " 丢失");
        return;
    }
    tip->OpenTipsWindow(message, std::move(callback), isAD);
    // The newest tip draws over older ones still showing.
    tip->transform()->SetAsLastSibling();
}
