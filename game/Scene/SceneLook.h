#pragma once
// Shapes, colours and layout helpers shared by the main scene's builders.
#include <memory>
#include <string>

#include "UI/UIWindowBuilder.h"
#include "engine/Engine.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace SceneLook {

inline constexpr engine::Color kBackground = engine::Color::FromHex(0x141B2D);
inline constexpr engine::Color kFrame = engine::Color::FromHex(0x2B3A5C);
inline constexpr engine::Color kPanel = engine::Color::FromHex(0x22304F);
inline constexpr engine::Color kTitleBar = engine::Color::FromHex(0x2E4170);
inline constexpr engine::Color kButton = engine::Color::FromHex(0x3F6FD8);
inline constexpr engine::Color kText = engine::Color::FromHex(0xF2F5FF);
inline constexpr engine::Color kSecondary = engine::Color::FromHex(0xAAB4CC);
inline constexpr engine::Color kGold = engine::Color::FromHex(0xFFC83D);

// World units per reference canvas unit: the 1080 x 1920 canvas spans the camera's 5.4 x 9.6 view.
inline constexpr float kCanvasUnitsPerWorld = 200.0f;
inline constexpr float kViewHalfWidth = 2.7f;
inline constexpr float kViewHalfHeight = 4.8f;

// A sprite from a shape description; null (logged) when the description is wrong.
std::shared_ptr<engine::Sprite> Shape(const std::string& json);
// The gold coin: a light rim and a darker inner ring.
std::shared_ptr<engine::Sprite> CoinSprite();

engine::GameObject* Piece(const std::string& name, engine::Transform* parent,
                          const std::shared_ptr<engine::Sprite>& sprite, engine::Vector2 at, engine::Vector2 size,
                          int order = 0);

// The windows' own rectangle builder serves the scene's interface too.
using UIWindowBuilder::Node;
engine::Image* Fill(engine::RectTransform* rt, engine::Color c, const std::shared_ptr<engine::Sprite>& sprite = {});
engine::Text* Label(engine::RectTransform* rt, const std::string& text, int size, engine::Color c,
                    engine::TextAnchor align);

}  // namespace SceneLook
