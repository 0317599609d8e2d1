/*
 * Checks how amounts of money are rounded and written as short labels, and how a currency manager
 * keeps its value, label, icon and saved amount in step. The formatting tests are pure tables of
 * input and expected text. The manager tests share a fixture that points the saved data at a
 * scratch folder and builds a manager whose label and icon events are recorded in lists. A manager
 * has to get its currency asset and listeners before it wakes, because waking loads the amount and
 * sends out the first label and icon.
 */
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "MyCommon/Currency/CurrencyManager_UI.h"
#include "MyCommon/Currency/NumberUnitConversion.h"
#include "MyCommon/DataPersistence/PlayerPrefsExtend.h"
#include "engine/Engine.h"
#include "engine/store/Prefs.h"
#include "support/LogCapture.h"
#include "support/ScratchFolder.h"

using Common::NumberUnitConversion;

namespace {

TEST(NumberUnitConversion, FormatCurrencyWithOneDecimal) {
    // The unit is chosen before rounding: 999950 is 999.95K and rounds up to 1000K instead of
    // moving on to 1M. A zero decimal is dropped, so 9999 becomes 10K, not 10.0K. Negative amounts
    // get no unit at all. The key is 64 bits wide because 1T does not fit in 32.
    const std::vector<std::pair<std::int64_t, std::string>> cases = {
        {0, "0"},
        {999, "999"},
        {1000, "1K"},
        {1049, "1K"},
        {1050, "1.1K"},
        {1500, "1.5K"},
        {9999, "10K"},
        {99949, "99.9K"},
        {99950, "100K"},
        {999949, "999.9K"},
        {999950, "1000K"},
        {1000000, "1M"},
        {1234567, "1.2M"},
        {2147483647, "2.1B"},
        {1000000000000, "1T"},
        {-1500, "-1500"},
        {-20, "-20"},
        {INT_MIN, "-2147483648"},
        {-16777217, "-16777217"},  // not representable as a float: written whole all the same
    };
    for (auto& [num, text] : cases) EXPECT_EQ(NumberUnitConversion::FormatCurrency(num, 1), text) << num;
    EXPECT_EQ(NumberUnitConversion::FormatCurrency(1500), "1.5K");  // one decimal by default
}

TEST(NumberUnitConversion, FormatCurrencyPastTheLastUnitLogsAndWritesThePlainNumber) {
    engine::Debug::SetConsoleEcho(false);
    test::LogCapture log;
    EXPECT_EQ(NumberUnitConversion::FormatCurrency(999000000000000, 1), "999T");
    EXPECT_EQ(log.Count(engine::LogType::Error), 0);
    // One step past 999T the next unit would be needed and the table has none, so the digits are
    // written in full and an error is logged. The zero count above shows that 999T itself is still
    // in range.
    EXPECT_EQ(NumberUnitConversion::FormatCurrency(1000000000000000, 1), "1000000000000000");
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "超出单位表中的最大单位"));
}

TEST(NumberUnitConversion, RoundHalfUpInFloatSteps) {
    struct Case {
        float value;
        int digits;
        float expected;
    };
    // Half up means the floor of the scaled value plus a half. For -2.5 that is the floor of -2.0,
    // so -2; for -1.26 it is the floor of -12.1, so -13 and then -1.3. Scaling -3.0e9 by 10 leaves
    // the 32-bit range, so the result must not pass through a 32-bit integer.
    const std::vector<Case> cases = {
        {1.25f, 1, 1.3f},   {1.05f, 1, 1.1f},  // 1.04999995 * 10 rounds to the float 10.5 first
        {1.04f, 1, 1.0f},   {2.5f, 0, 3.0f},     {-2.5f, 0, -2.0f},      // half up, not away from zero
        {-1.26f, 1, -1.3f}, {1.2345f, 2, 1.23f}, {-3.0e9f, 1, -3.0e9f},  // beyond 32 bits once scaled
    };
    // The comparison is exact, so Round has to return the same float as the literal, not merely
    // one close to it.
    for (auto& c : cases) EXPECT_EQ(NumberUnitConversion::Round(c.value, c.digits), c.expected) << c.value;
    EXPECT_EQ(NumberUnitConversion::Round(1.25f), 1.3f);  // one decimal by default
}

// The smallest concrete currency with a label.
class TestMoney : public Common::CurrencyManager_UI {
    ZORBEL_COMPONENT(TestMoney)
};

class CurrencyTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Debug::SetConsoleEcho(false);
        // Closed before the path changes and again in TearDown, so that no open store carries over
        // from one test to the next.
        engine::Prefs::Close();
        engine::Application::SetPersistentDataPath(dir.path().string());
        asset->Name = "Money";
        asset->Icon = "coin";
        asset->Key = "Money_GoldCoinManager";
        asset->initValue = 200;
    }
    void TearDown() override { engine::Prefs::Close(); }

    // A manager on a new object, its label and icon recorded, woken with `withAsset`.
    TestMoney* Make(bool withAsset = true) {
        auto* go = engine::GameObject::Create("money");
        // The object is inactive while it is set up, so the component does not wake inside
        // AddComponent. Waking it earlier would lose the first label and icon, which the tests
        // expect to find recorded.
        go->SetActive(false);
        auto* m = go->AddComponent<TestMoney>();
        if (withAsset) m->SetCurrency(asset);
        m->value_Text += [this](const std::string& t) { labels.push_back(t); };
        m->icon_Image += [this](const std::string& s) { icons.push_back(s); };
        go->SetActive(true);
        return m;
    }

    // Declared first and so destroyed last: the runtime is gone before the scratch folder is.
    test::ScratchFolder dir;
    engine::Runtime rt;
    std::shared_ptr<Common::CurrencySO> asset = std::make_shared<Common::CurrencySO>();
    std::vector<std::string> labels, icons;
};

TEST_F(CurrencyTest, AnEmptyKeyStartsAtTheInitialValueAndEveryChangeIsSaved) {
    auto* m = Make();
    EXPECT_EQ(m->GetValue(), 200);
    EXPECT_EQ(asset->Value, 200);
    EXPECT_EQ(icons, (std::vector<std::string>{"coin"}));
    m->Add(5);
    EXPECT_EQ(Common::PlayerPrefsExtend::GetInt("Money_GoldCoinManager"), 205);
    m->Add(1300);
    EXPECT_EQ(Common::PlayerPrefsExtend::GetInt("Money_GoldCoinManager"), 1505);
    m->SetValue(999950);
    EXPECT_EQ(Common::PlayerPrefsExtend::GetInt("Money_GoldCoinManager"), 999950);
    // One label for waking and one per change: 200, then 205, then 1505 shortened to 1.5K, then
    // the value set directly.
    EXPECT_EQ(labels, (std::vector<std::string>{"200", "205", "1.5K", "1000K"}));
    EXPECT_EQ(m->GetName(), "Money");
}

TEST_F(CurrencyTest, AWakingManagerLoadsTheSavedAmount) {
    Common::PlayerPrefsExtend::SaveInt("Money_GoldCoinManager", 1234567);
    // Closing the store after the save makes the amount survive a close and reopen before the
    // manager reads it. It must also win over the asset's initial value of 200.
    engine::Prefs::Close();
    auto* m = Make();
    EXPECT_EQ(m->GetValue(), 1234567);
    EXPECT_EQ(labels, (std::vector<std::string>{"1.2M"}));
}

TEST_F(CurrencyTest, DeductBelowZeroStoresANegativeAmountShownWhole) {
    auto* m = Make();
    m->Deduct(220);
    EXPECT_EQ(m->GetValue(), -20);
    EXPECT_EQ(Common::PlayerPrefsExtend::GetInt("Money_GoldCoinManager"), -20);
    EXPECT_EQ(labels.back(), "-20");
    // Deducting a negative amount adds it: -20 + 1520 is 1500, and the label goes back to the
    // short form.
    m->Deduct(-1520);
    EXPECT_EQ(labels.back(), "1.5K");
}

TEST_F(CurrencyTest, SumsSaturateAtTheInt32Limits) {
    auto* m = Make();
    m->Add(INT_MAX);
    EXPECT_EQ(m->GetValue(), INT_MAX);
    EXPECT_EQ(Common::PlayerPrefsExtend::GetInt("Money_GoldCoinManager"), INT_MAX);
    m->SetValue(-5);
    // -5 minus INT_MAX is -2147483652, four below INT_MIN, so it stops at the limit, and deducting
    // 10 more leaves it there.
    m->Deduct(INT_MAX);
    m->Deduct(10);
    EXPECT_EQ(m->GetValue(), INT_MIN);
    // Negating INT_MIN overflows a 32-bit int, so the difference has to be worked out in a wider
    // type to reach 0.
    m->Deduct(INT_MIN);  // minus the most negative amount
    EXPECT_EQ(m->GetValue(), 0);
}

TEST_F(CurrencyTest, WithoutItsAssetTheManagerLogsAndDoesNothing) {
    // The capture has to exist before Make, because the error is logged while the manager wakes.
    test::LogCapture log;
    auto* m = Make(false);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "需要配置该管理器管理的具体货币"));
    m->Add(5);
    m->Deduct(3);
    m->SetValue(9);
    EXPECT_EQ(m->GetValue(), 0);
    EXPECT_EQ(m->GetName(), "");
    EXPECT_TRUE(labels.empty());
    EXPECT_TRUE(icons.empty());
    // The single error is the one from waking; the three changes after it are ignored silently and
    // leave no saved key behind.
    EXPECT_EQ(log.Count(engine::LogType::Error), 1);
    EXPECT_FALSE(Common::PlayerPrefsExtend::HasKey("Money_GoldCoinManager"));
}

}  // namespace
