#include "Scene/SpawnSwing.h"

void SpawnSwing::FixedUpdate() {
    engine::Vector3 p = transform()->localPosition();
    p.x += direction_ * speed * engine::Time::fixedDeltaTime();
    if (p.x > halfWidth) {
        p.x = halfWidth;
        direction_ = -1;
    } else if (p.x < -halfWidth) {
        p.x = -halfWidth;
        direction_ = 1;
    }
    transform()->SetLocalPosition(p);
}
