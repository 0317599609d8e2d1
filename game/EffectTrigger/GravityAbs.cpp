/*
 * Sets an entering coin's gravity scale to its absolute value, so -1.5 becomes 1.5; other objects
 * are left alone.
 */
#include "EffectTrigger/GravityAbs.h"

#include <cmath>

#include "DropCoin/DropCoin.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"

void GravityAbs::OnTriggerEnter2D(engine::Collider2D& other) {
    engine::GameObject* go = other.gameObject();
    if (!go->GetComponent<DropCoin>()) return;
    if (auto* body = go->GetComponent<engine::Rigidbody2D>()) body->SetGravityScale(std::fabs(body->gravityScale()));
}
