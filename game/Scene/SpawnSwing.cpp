/*
 * Steps local x by speed times the fixed time step and, past either limit, puts it on the limit
 * and reverses direction.
 */
#include "Scene/SpawnSwing.h"

#include "MyCommon/Helper/TransformHelper.h"

void SpawnSwing::FixedUpdate() {
    float x = transform()->localPosition().x + direction_ * speed * engine::Time::fixedDeltaTime();
    if (x > halfWidth) {
        x = halfWidth;
        direction_ = -1;
    } else if (x < -halfWidth) {
        x = -halfWidth;
        direction_ = 1;
    }
    Common::TransformHelper::SetLocalPositionX(transform(), x);
}
