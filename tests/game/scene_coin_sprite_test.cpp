// The gold coin's picture is painted once for every coin and icon that shows it, at its first drawing.
#include <gtest/gtest.h>

#include "Scene/SceneLook.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace {

TEST(SceneCoinSprite, OnePictureServesEveryCoinWhileAnyIsAlive) {
    auto coin = SceneLook::CoinSprite();
    ASSERT_TRUE(coin);
    auto icon = SceneLook::CoinSprite();
    EXPECT_EQ(icon, coin);
    EXPECT_EQ(coin->rect().width, 64);
    EXPECT_EQ(coin->rect().height, 64);
    ASSERT_TRUE(coin->texture());
    EXPECT_EQ(coin->texture()->width(), 64);
    // The inner ring is darker than the rim around it.
    const auto centreLeft = coin->texture()->GetPixel(14, 32), rim = coin->texture()->GetPixel(4, 32);
    EXPECT_LT(centreLeft.g, rim.g);
    // Once none is left, the next coin gets a picture of its own, whole.
    coin.reset();
    icon.reset();
    auto again = SceneLook::CoinSprite();
    ASSERT_TRUE(again && again->texture());
    EXPECT_EQ(again->texture()->GetPixel(14, 32).g, centreLeft.g);
}

}  // namespace
