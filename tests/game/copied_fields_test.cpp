/*
 * Checks, for each component type in the list below, that instantiating a template carries over
 * every field its CopiedFields table names. A filler first walks the table and gives each field of
 * an inactive template a changed value, making child objects for references to point at.
 * Instantiate then copies the template, and a second walk over the same table compares copy and
 * template field by field. References must lead to the same-named child under the copy's own root,
 * while all other values, shared assets included, must compare equal.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "AwardTrigger/AwardTrigger.h"
#include "AwardTrigger/AwardTriggerManager.h"
#include "ChestManager.h"
#include "DamageNumberManager.h"
#include "DropCoin/DropCoinManager.h"
#include "DropCoin/DropCoinSFX.h"
#include "EffectTrigger/EffectTrigger.h"
#include "EffectTrigger/EffectTriggerDustbin.h"
#include "EffectTrigger/EffectTriggerListSO.h"
#include "EffectTrigger/EffectTriggerManager.h"
#include "EffectTrigger/MonsterHPShow.h"
#include "GameGlobalManager.h"
#include "LevelManager.h"
#include "LevelParts.h"
#include "MyCommon/Audio/AudioManager.h"
#include "MyCommon/Guide/GuideController.h"
#include "MyCommon/Guide/GuidePanelDemo.h"
#include "MyCommon/ResourceLoader/AssetManager.h"
#include "MyCommon/UI/Component/LoopScrollView.h"
#include "UI/Book_UIWindow.h"
#include "UI/BuyETReturn_UIWindow.h"
#include "UI/Chest_UIWindow.h"
#include "UI/EffectTriggerInfo_UIWindow.h"
#include "UI/GuideUI/GuideFocus.h"
#include "UI/GuideUI/GuideUI_1.h"
#include "UI/PlayResult_UIWindow.h"
#include "UI/Ranking_UIWindow.h"
#include "UI/Set_UIWindow.h"
#include "UI/Shop_UIWindow.h"
#include "UI/TipWindow.h"
#include "UI/Upgrade_UIWindow.h"
#include "VFXManager.h"
#include "engine/Engine.h"
#include "engine/effects/FloatingText.h"
#include "engine/render/SpriteRenderer.h"

using namespace engine;

namespace {

// The traits below choose branches at compile time from a field's declared type. Target hands the
// filler the type a reference points at, so it can make such an object.
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
    using Target = T;
};
template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};
// A list of references also matches IsVector, which is enough for the filler because it recurses
// into the elements. The comparison needs this narrower trait, since the copy's elements are
// rightly different pointers from the template's.
template <class T>
struct IsRefList : std::false_type {};
template <class T>
struct IsRefList<std::vector<Ref<T>>> : std::true_type {};
template <class T>
struct IsShared : std::false_type {};
template <class T>
struct IsShared<std::shared_ptr<T>> : std::true_type {};

// Gives each field of a template a value of its own, every object reference pointing at an object of
// the template's tree made for it, so a copy that took or remapped the wrong field shows.
class Filler {
  public:
    explicit Filler(GameObject* root) : root_(root) {}

    // Changes the field relative to what it holds wherever it can, so a default value cannot pass
    // for a copied one.
    template <class T>
    void Fill(T& field) {
        // Counts list elements as well as fields: a list reached at 5 gives its two elements 6 and
        // 7, so generated names never repeat within one filler.
        ++n_;
        if constexpr (IsRef<T>::value) {
            field = Make<typename IsRef<T>::Target>();
        } else if constexpr (IsVector<T>::value) {
            // Two elements rather than one, so a copy that dropped or reordered part of the list
            // shows.
            field.resize(2);
            for (auto& e : field) Fill(e);
        } else if constexpr (IsShared<T>::value) {
            // A distinct address under a shared owner; never dereferenced, only compared, since the copy
            // must share the very asset its template has.
            field = T(anchor_, reinterpret_cast<typename T::element_type*>(&storage_[n_ % kStorage]));
        } else if constexpr (std::is_same_v<T, bool>) {
            // Flipped rather than set to true, so a flag that defaults to true changes too.
            field = !field;
        } else if constexpr (std::is_enum_v<T>) {
            field = static_cast<T>(static_cast<std::underlying_type_t<T>>(field) + 1);
        } else if constexpr (std::is_arithmetic_v<T>) {
            // A field holding 3 when the counter is at 7 becomes 3 + 100 + 7 = 110.
            field = static_cast<T>(field + 100 + n_);
        } else if constexpr (std::is_same_v<T, std::string>) {
            field = "field " + std::to_string(n_);
        } else if constexpr (std::is_same_v<T, Vector2>) {
            // The two offsets differ, so swapped coordinates show: (0, 0) at counter 4 becomes
            // (104, 200).
            field = {field.x + 100.0f + static_cast<float>(n_), field.y + 200.0f};
        } else {
            // The condition depends on T, so it fails only when this branch is instantiated. A
            // table that gains a field of an unhandled type stops the build instead of leaving
            // that field unfilled.
            static_assert(sizeof(T) == 0, "the filler knows no value for this field type");
        }
    }

  private:
    // Makes the referenced object as a direct child of the root. It has to be inside the
    // template's tree to be cloned along with it, and PointsAtCounterpart relies on both its
    // unique name and its direct parent.
    template <class T>
    T* Make() {
        GameObject* go = GameObject::Create("ref " + std::to_string(n_));
        go->transform()->SetParent(root_->transform(), false);
        if constexpr (std::is_same_v<T, GameObject>) {
            return go;
        } else if constexpr (std::is_same_v<T, Transform>) {
            return go->transform();
        } else if constexpr (std::is_same_v<T, RectTransform>) {
            return go->ReplaceTransform<RectTransform>();
        } else {
            return go->AddComponent<T>();
        }
    }

    static constexpr int kStorage = 64;
    GameObject* root_;
    int n_ = 0;
    // Owner for the aliased pointers handed to shared fields. Releasing one of them only lowers
    // this count and never tries to delete the address in storage_.
    std::shared_ptr<int> anchor_ = std::make_shared<int>(0);
    alignas(std::max_align_t) unsigned char storage_[kStorage][16]{};
};

// The object of `copyRoot`'s tree a copy's reference should point at: the one named as the
// template's, found under the copy's root.
bool PointsAtCounterpart(const Object* copied, const Object* original, GameObject* copyRoot) {
    if (!original) return copied == nullptr;
    // A copy that still points at the template's own object was not remapped, which is a failure
    // even though the values are equal.
    if (!copied || copied == original) return false;
    // Names and parents belong to game objects, so a component is first reduced to the object it
    // sits on.
    auto objectOf = [](const Object* o) -> const GameObject* {
        if (auto* go = dynamic_cast<const GameObject*>(o)) return go;
        if (auto* c = dynamic_cast<const Component*>(o)) return c->gameObject();
        return nullptr;
    };
    const GameObject* a = objectOf(copied);
    const GameObject* b = objectOf(original);
    return a && b && a->name == b->name && a->transform()->parent() == copyRoot->transform();
}

template <class C>
class CopiedFields : public ::testing::Test {
  protected:
    void SetUp() override { Debug::SetConsoleEcho(false); }
    Runtime rt;
};

using Converted =
    ::testing::Types<AwardTriggerManager, ChestManager, DamageNumberManager, DropCoinManager, DropCoinSFX,
                     EffectTrigger, EffectTriggerManager, MonsterHPShow, GameGlobalManager, LevelManager,
                     LevelParts, VFXManager, Common::AssetManager, Common::AudioManager,
                     Common::GuideController, Common::GuidePanelDemo, Common::LoopScrollView, Book_UIWindow,
                     BuyETReturn_UIWindow, Chest_UIWindow, EffectTriggerInfo_UIWindow, GuideFocus, GuideUI_1,
                     PlayResult_UIWindow, Ranking_UIWindow, Set_UIWindow, Shop_UIWindow, TipWindow,
                     Upgrade_UIWindow>;
TYPED_TEST_SUITE(CopiedFields, Converted);

TYPED_TEST(CopiedFields, AnInstantiatedCopyTakesEveryFieldOfItsTable) {
    using C = TypeParam;
    // Inactive, so that neither the template nor its copy wakes (a manager would register itself).
    GameObject* root = GameObject::Create("Template");
    // Comes before the component is added, so the component joins an object that is already
    // inactive.
    root->SetActive(false);
    C* original = root->AddComponent<C>();
    Filler filler(root);
    C::CopiedFields().ForEach([&](auto member) {
        // Keeps the old value to prove that the filler changed it; a field left at its default
        // would match in the copy even if it had never been copied.
        auto before = original->*member;
        filler.Fill(original->*member);
        EXPECT_FALSE(original->*member == before) << "the filler left a field as it was";
    });

    C* copy = Instantiate(*original);
    ASSERT_NE(copy, nullptr);
    GameObject* copyRoot = copy->gameObject();
    std::size_t index = 0;
    C::CopiedFields().ForEach([&](auto member) {
        const auto& took = copy->*member;
        const auto& had = original->*member;
        using T = std::remove_cvref_t<decltype(had)>;
        if constexpr (IsRef<T>::value) {
            EXPECT_TRUE(PointsAtCounterpart(took.get(), had.get(), copyRoot)) << "field " << index;
        } else if constexpr (IsRefList<T>::value) {
            // On a size mismatch this leaves the lambda, which keeps the loop below from indexing
            // past the shorter list.
            ASSERT_EQ(took.size(), had.size()) << "field " << index;
            for (std::size_t i = 0; i < had.size(); ++i)
                EXPECT_TRUE(PointsAtCounterpart(took[i].get(), had[i].get(), copyRoot)) << "field " << index;
        } else {
            // Shared pointers compare by address, so equality here means the copy holds the same
            // asset and not a duplicate.
            EXPECT_TRUE(took == had) << "field " << index;
        }
        ++index;
    });
    // An empty table would otherwise pass without a single comparison.
    EXPECT_GT(index, 0u);
    DestroyImmediate(copyRoot);
    DestroyImmediate(root);
}

}  // namespace
