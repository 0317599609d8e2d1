/*
 * Tints the object's sprite with one of two colours; without a sprite nothing happens.
 */
#include "AwardTrigger/AwardZoneLook.h"

#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"

void AwardZoneLook::Show(bool high) {
    if (auto* sprite = GetComponent<engine::SpriteRenderer>()) sprite->color = high ? highColor : baseColor;
}
