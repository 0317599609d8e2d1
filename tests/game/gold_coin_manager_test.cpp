/*
 * Drives GoldCoinManager through its amount, its label text and its saved value, and checks what
 * the static Instance points to as managers come and go. Each test gets its own store, log and
 * runtime, and Make adds a manager whose text updates land in `label`.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Currency/GoldCoinManager.h"
#include "MyCommon/DataPersistence/PlayerPrefsExtend.h"
#include "PlayLoopScene.h"

using Common::PlayerPrefsExtend;
using playloop_test::StoreScope;

namespace {

class MoneyTest : public ::testing::Test {
  protected:
    // The label is hooked up after AddComponent returns, so it holds only text sent from then on.
    GoldCoinManager* Make(const std::string& name = "Money") {
        auto* m = engine::GameObject::Create(name)->AddComponent<GoldCoinManager>();
        m->value_Text += [this](const std::string& t) { label = t; };
        return m;
    }
    // Members are destroyed in reverse order, so the runtime goes while the log and the store
    // still exist.
    StoreScope store;
    test::LogCapture log;
    engine::Runtime rt;
    std::string label;
};

TEST_F(MoneyTest, FreshInstallStartsWithTheAssetsInitialAmount) {
    auto* m = Make();
    EXPECT_EQ(m->GetValue(), 200);
    EXPECT_EQ(GoldCoinManager::Instance.get(), m);
    EXPECT_FALSE(PlayerPrefsExtend::HasKey("Money_CurrencySO"));
    m->Add(0);  // a coin that earned nothing still pays: the amount is saved, unchanged
    EXPECT_EQ(PlayerPrefsExtend::GetInt("Money_CurrencySO", -1), 200);
}

TEST_F(MoneyTest, IsEnoughCurrencyWhenTheAmountCoversThePrice) {
    auto* m = Make();
    m->SetValue(100);
    struct Case {
        int price;
        bool enough;
    };
    for (auto c : std::vector<Case>{{99, true}, {100, true}, {101, false}, {0, true}, {-5, true}})
        EXPECT_EQ(m->IsEnoughCurrency(c.price), c.enough) << c.price;
}

TEST_F(MoneyTest, LabelShowsTheShortFormAfterEveryChange) {
    auto* m = Make();
    // One decimal is kept and a trailing ".0" dropped: 999949 gives 999.9K, 999950 rounds up to
    // 1000K, and 997950 becomes 998K.
    m->SetValue(999949);
    EXPECT_EQ(label, "999.9K");
    m->Add(1);
    EXPECT_EQ(label, "1000K");
    m->Deduct(2000);
    EXPECT_EQ(label, "998K");
    m->SetValue(2147483600);
    m->Add(1000);  // held at the int32 limit, not wrapped negative
    EXPECT_EQ(m->GetValue(), 2147483647);
    EXPECT_EQ(PlayerPrefsExtend::GetInt("Money_CurrencySO"), 2147483647);
}

TEST_F(MoneyTest, ASecondMoneyManagerIsReportedAndTakesOver) {
    auto* first = Make("first");
    EXPECT_EQ(log.Count(engine::LogType::Error), 0);
    auto* second = Make("second");
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "单例模式，只能存在一个"));
    EXPECT_EQ(GoldCoinManager::Instance.get(), second);
    engine::Destroy(second->gameObject());
    // Destruction takes effect as the frame runs. Instance then becomes null and does not fall
    // back to the first manager, which is still alive.
    rt.RunFrames(1);
    EXPECT_EQ(GoldCoinManager::Instance.get(), nullptr);  // never a freed manager
    (void)first;
}

}  // namespace
