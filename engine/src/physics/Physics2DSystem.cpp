#include "engine/physics/Physics2DSystem.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "engine/app/Application.h"
#include "engine/core/Barrier.h"
#include "engine/core/ComponentCast.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefetch.h"
#include "engine/physics/Physics2D.h"
#include "physics/PoseKey.h"
#include "physics/SweepNeed.h"

namespace engine {

class Physics2DSystem::Listener final : public b2ContactListener {
  public:
    explicit Listener(Physics2DSystem& s) : s_(s) {}
    void BeginContact(b2Contact* c) override { s_.OnContactBegin(c); }
    void EndContact(b2Contact* c) override { s_.OnContactEnd(c); }
    void PostSolve(b2Contact* c, const b2ContactImpulse*) override { s_.CheckSolvedContact(c); }

  private:
    Physics2DSystem& s_;
};

namespace {
// Null once DestroyFixture or DestroyBody has cleared the pointer during a step.
Collider2D* ColliderOf(b2Fixture* f) { return reinterpret_cast<Collider2D*>(f->GetUserData().pointer); }
}  // namespace

// The behaviours on a collider's object that hear its contacts (colliders themselves do not), gathered
// again only when the object's components change.
void Physics2DSystem::Hearers(Collider2D& c, std::vector<Ref<Behaviour>>& out) {
    const std::uint64_t version = c.gameObject()->componentsVersion();
    if (c.hearersVersion_ != version) {
        c.hearers_.clear();
        for (auto& comp : c.gameObject()->components())
            if (auto* b = detail::ComponentCast<Behaviour>(comp.get()); b && !detail::ComponentCast<Collider2D>(b))
                c.hearers_.push_back(b);
        c.hearersVersion_ = version;
    }
    for (Behaviour* b : c.hearers_) out.emplace_back(b);
}

namespace {
// The system the transforms' pose hook reports to: the newest one. An older one still running scans
// every body instead.
Physics2DSystem* hearing = nullptr;
}  // namespace

Physics2DSystem::Physics2DSystem()
    : world_(std::make_unique<b2World>(b2Vec2(0, -9.81f))),
      listener_(std::make_unique<Listener>(*this)),
      sweepNeed_(std::make_unique<physics::SweepNeed>()) {
    world_->SetContactListener(listener_.get());
    // Room for a busy board from the start (pairs with their map nodes, events, touches, hearers), so
    // that the steps of a steady play make none.
    pairs_.reserve(kPairRoom);
    spareNodes_.reserve(kPairRoom);
    for (std::uint64_t i = 0; i < kPairRoom; ++i)
        spareNodes_.push_back(pairs_.extract(pairs_.try_emplace(PairKey{i, i}).first));
    events_.reserve(kPairRoom);
    touches_.reserve(kPairRoom);
    touchesDispatched_.reserve(kPairRoom);
    hearers_.Prepare(2, 8);
    hearing = this;
    Transform::SetPoseHook([](Transform& t) {
        if (hearing) hearing->OnPoseChanged(t);
    });
}

Physics2DSystem::~Physics2DSystem() {
    // Components normally leave first (the runtime frees the scene before its modules); any still here
    // must not keep pointers into the world that goes now.
    for (Rigidbody2D* rb : bodies_) {
        for (Collider2D* c : rb->colliders_) {
            c->fixtures_.clear();
            c->body_ = nullptr;
            c->rigidbody_ = nullptr;
            c->attached_ = false;
        }
        rb->colliders_.clear();
        rb->body_ = nullptr;
    }
    for (Collider2D* c : statics_) {
        c->fixtures_.clear();
        c->body_ = nullptr;
        c->ownBody_ = false;
        c->attached_ = false;
    }
    world_->SetContactListener(nullptr);
    if (hearing == this) hearing = nullptr;
}

Vector2 Physics2DSystem::gravity() const { return physics::FromB2(world_->GetGravity()); }

void Physics2DSystem::SetGravity(Vector2 g) {
    world_->SetGravity(physics::ToB2(g));
    // Resting bodies would otherwise ignore the change until something touched them.
    for (Rigidbody2D* rb : bodies_) rb->body_->SetAwake(true);
}

void Physics2DSystem::SetContinuousCollision(bool on) {
    SetContinuousCollision(on ? ContinuousCollision::On : ContinuousCollision::Off);
}

void Physics2DSystem::SetContinuousCollision(ContinuousCollision mode) {
    sweepMode_ = mode;
    if (mode != ContinuousCollision::WhereNeeded) world_->SetContinuousPhysics(mode == ContinuousCollision::On);
}

void Physics2DSystem::ShapesChanged() { sweepNeed_->Invalidate(); }

void Physics2DSystem::DecideSweep(float dt) {
    if (sweepMode_ == ContinuousCollision::WhereNeeded)
        world_->SetContinuousPhysics(sweepNeed_->Needed(*world_, bodies_, dt));
    sweptLastStep_ = world_->GetContinuousPhysics() && dt > 0;
    sweepWatch_ = sweepMode_ == ContinuousCollision::WhereNeeded && dt > 0;
    sweepSparing_ = sweptLastStep_ && sweepWatch_;
}

// How far the discrete solve has carried a fixture's body since the step began, its turn counted at the
// movers' reach; -1 for a fixture without a simulated body.
float Physics2DSystem::Travelled(b2Fixture* f) const {
    if (!ColliderOf(f)) return -1;  // its collider is leaving
    // The body names its rigidbody (none for a static collider's own body).
    auto* rb = reinterpret_cast<Rigidbody2D*>(f->GetBody()->GetUserData().pointer);
    if (!rb || !rb->body_) return -1;
    const b2Vec2 p = rb->body_->GetPosition();
    return Vector2::Distance({p.x, p.y}, rb->lastPosition_) +
           std::fabs(rb->body_->GetAngle() - rb->lastAngle_) * sweepNeed_->moverReach();
}

void Physics2DSystem::CheckSolvedContact(b2Contact* contact) {
    if (!sweepWatch_) return;
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    const bool aMoves = fa->GetBody()->GetType() == b2_dynamicBody;
    const bool bMoves = fb->GetBody()->GetType() == b2_dynamicBody;
    const float spare = sweepNeed_->spareTravel();
    // The step was judged from the bodies' speeds before it, but a contact can throw a body faster than
    // any went (two coins meeting at an angle): one that travelled farther than is safe without the
    // sweep turns it on for this step after all. Box2D reads the setting only once the solve is done.
    if (!sweptLastStep_ && ((aMoves && Travelled(fa) >= spare) || (bMoves && Travelled(fb) >= spare))) {
        world_->SetContinuousPhysics(true);
        sweptLastStep_ = sweepSparing_ = true;
    }
    // Two moving bodies are never swept against each other; Box2D sweeps only against solids.
    if (!sweepSparing_ || aMoves == bMoves) return;
    // The sweep looks for impacts again from the start of the step; a disabled contact it skips, and
    // the next step's collision pass enables it again.
    const float moved = Travelled(aMoves ? fa : fb);
    if (moved >= 0 && moved < spare) contact->SetEnabled(false);
}

// True while Box2D is inside Step, when bodies and fixtures may not be created or destroyed.
bool Physics2DSystem::locked() const { return world_->IsLocked(); }

// Runs fn at once, or after the current step if the world is locked. Callers must not count on it
// having run when this returns.
void Physics2DSystem::Unlocked(std::function<void()> fn) {
    if (locked())
        deferred_.push_back(std::move(fn));
    else
        fn();
}

void Physics2DSystem::DestroyFixture(b2Fixture* f) {
    if (!locked()) {
        // Ends the fixture's contacts on the spot, so OnContactEnd runs inside this call and still
        // sees the collider.
        f->GetBody()->DestroyFixture(f);
        return;
    }
    f->GetUserData().pointer = 0;  // the listener ignores it for the rest of the step
    deferred_.push_back([f] { f->GetBody()->DestroyFixture(f); });
}

void Physics2DSystem::DestroyBody(b2Body* b) {
    ShapesChanged();
    if (!locked()) {
        world_->DestroyBody(b);
        return;
    }
    for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) f->GetUserData().pointer = 0;
    b->GetUserData().pointer = 0;
    deferred_.push_back([this, b] { world_->DestroyBody(b); });
}

void Physics2DSystem::AddBody(Rigidbody2D* rb) {
    rb->index_ = bodies_.size();
    bodies_.push_back(rb);
    rb->transform()->WatchPose();
}

// Fills the gap with the last entry, so removal takes constant time but changes the order:
// removing A from A, B, C leaves C, B, with C's index set to 0.
void Physics2DSystem::RemoveBody(Rigidbody2D* rb) {
    std::size_t i = rb->index_;
    // A stale index, or a second removal, must not take out another body.
    if (i >= bodies_.size() || bodies_[i] != rb) return;
    bodies_[i] = bodies_.back();
    bodies_[i]->index_ = i;
    bodies_.pop_back();
}

void Physics2DSystem::AddStatic(Collider2D* c) {
    c->staticIndex_ = statics_.size();
    statics_.push_back(c);
    c->transform()->WatchPose();
}

void Physics2DSystem::RemoveStatic(Collider2D* c) {
    std::size_t i = c->staticIndex_;
    if (i >= statics_.size() || statics_[i] != c) return;
    statics_[i] = statics_.back();
    statics_[i]->staticIndex_ = i;
    statics_.pop_back();
}

// --- poses ------------------------------------------------------------------------------------

void Physics2DSystem::OnPoseChanged(Transform& t) {
    if (&t == pulling_ || scanAll_) return;
    // Bounded: a long run of changes with no step between (a paused game) falls back to one scan.
    if (moved_.size() > 4 * (bodies_.size() + statics_.size()) + 64) {
        scanAll_ = true;
        moved_.clear();
        return;
    }
    moved_.emplace_back(&t);
}

void Physics2DSystem::PushPoses() {
    if (hearing != this || scanAll_) {
        scanAll_ = false;
        moved_.clear();
        for (std::size_t i = 0; i < bodies_.size(); ++i) PushBody(bodies_[i]);
        for (std::size_t i = 0; i < statics_.size(); ++i) PushStatic(statics_[i]);
        return;
    }
    if (moved_.empty()) return;
    // Only what the hook reported, in the order a scan of every body would take (Box2D's results
    // depend on the order bodies are teleported in).
    pushBodies_.clear();
    pushStatics_.clear();
    for (const Ref<Transform>& r : moved_) {
        Transform* t = r.get();
        if (!t) continue;
        for (auto& comp : t->gameObject()->components()) {
            if (auto* rb = detail::ComponentCast<Rigidbody2D>(comp.get())) {
                if (rb->body_ && rb->system_ == this) pushBodies_.push_back(rb);
            } else if (auto* c = detail::ComponentCast<Collider2D>(comp.get());
                       c && c->attached_ && c->system_ == this) {
                if (c->ownBody_)
                    pushStatics_.push_back(c);
                else if (c->rigidbody_ && c->rigidbody_->transform() != t)
                    pushBodies_.push_back(c->rigidbody_);
            }
        }
    }
    moved_.clear();
    auto byIndex = [](auto* a, auto* b) { return a->index_ < b->index_; };
    std::sort(pushBodies_.begin(), pushBodies_.end(), byIndex);
    pushBodies_.erase(std::unique(pushBodies_.begin(), pushBodies_.end()), pushBodies_.end());
    std::sort(pushStatics_.begin(), pushStatics_.end(),
              [](Collider2D* a, Collider2D* b) { return a->staticIndex_ < b->staticIndex_; });
    pushStatics_.erase(std::unique(pushStatics_.begin(), pushStatics_.end()), pushStatics_.end());
    for (Rigidbody2D* rb : pushBodies_) PushBody(rb);
    for (Collider2D* c : pushStatics_) PushStatic(c);
}

void Physics2DSystem::PushBody(Rigidbody2D* rb) {
    // A body whose transform chain changed since the last write is teleported there; velocity stays.
    Transform* t = rb->transform();
    std::uint64_t key = physics::PoseKey(t);
    bool moved = key != rb->poseKey_;
    if (moved) {
        rb->poseKey_ = key;
        Vector3 p = t->position();
        float a = t->angle() * Mathf::Deg2Rad;
        rb->body_->SetTransform({p.x, p.y}, a);
        if (rb->bodyType_ != RigidbodyType2D::Static) rb->body_->SetAwake(true);
        rb->lastPosition_ = {p.x, p.y};
        rb->lastAngle_ = a;
    }
    if (!moved && !rb->childColliders_) return;
    // Indexed: a rebuild may not add colliders, but stays safe if it ever does.
    for (std::size_t i = 0; i < rb->colliders_.size(); ++i) {
        Collider2D* c = rb->colliders_[i];
        Transform* ct = c->transform();
        bool reshape = false;
        if (ct != t) reshape = physics::PoseKey(ct, t) != c->poseKey_;
        if (moved && !reshape) reshape = !(ct->lossyScale() == c->scale_);
        if (reshape) c->Rebuild();
    }
    if (moved)
        for (Collider2D* c : rb->colliders_) WakeTouching(*c);
}

void Physics2DSystem::PushStatic(Collider2D* c) {
    Transform* t = c->transform();
    std::uint64_t key = physics::PoseKey(t);
    if (key == c->poseKey_) return;
    Vector3 p = t->position();
    c->body_->SetTransform({p.x, p.y}, t->angle() * Mathf::Deg2Rad);
    if (!(t->lossyScale() == c->scale_)) c->Rebuild();
    c->poseKey_ = key;
    WakeTouching(*c);
}

void Physics2DSystem::PullPoses() {
    const std::size_t n = bodies_.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Each body's rigidbody and transform are asked for a few bodies ahead: a board full of coins
        // would otherwise wait on every one of them in turn.
        if (i + 8 < n) detail::Prefetch(bodies_[i + 8], sizeof(Rigidbody2D));
        if (i + 4 < n) detail::Prefetch(bodies_[i + 4]->transform(), sizeof(Transform));
        Rigidbody2D* rb = bodies_[i];
        if (rb->bodyType_ == RigidbodyType2D::Static) continue;
        const b2Transform& xf = rb->body_->GetTransform();
        Vector2 p{xf.p.x, xf.p.y};
        float a = rb->body_->GetAngle();
        if (p == rb->lastPosition_ && a == rb->lastAngle_) continue;
        Transform* t = rb->transform();
        pulling_ = t;  // the hook need not report the pose this very write makes
        const Vector3 at{p.x, p.y, t->position().z};
        if (a != rb->lastAngle_) t->SetPositionAndAngle(at, a * Mathf::Rad2Deg);
        else t->SetPosition(at);
        pulling_ = nullptr;
        rb->lastPosition_ = p;
        rb->lastAngle_ = a;
        rb->poseKey_ = physics::PoseKey(t);
    }
}

void Physics2DSystem::SyncTransforms() {
    // Bodies cannot be moved during a step, so a call from inside one does nothing.
    if (locked()) return;
    PushPoses();
}

// --- the step ---------------------------------------------------------------------------------

void Physics2DSystem::FixedStep(float dt) {
    PushPoses();
    // Pairs a rebuild left without contacts get this step to find them again.
    std::vector<PairKey> sweep = std::move(emptyPairs_);
    emptyPairs_.clear();
    DecideSweep(dt);
    world_->Step(dt, velocityIterations, positionIterations);
    sweepWatch_ = sweepSparing_ = false;
    auto deferred = std::move(deferred_);
    deferred_.clear();
    for (auto& fn : deferred) Guarded("Physics2D", fn);
    SweepEmptyPairs(sweep);
    PullPoses();
    DispatchEvents();
    DispatchTouches();
}

// --- trigger pairs ----------------------------------------------------------------------------

Physics2DSystem::PairKey Physics2DSystem::KeyOf(const Collider2D& a, const Collider2D& b) {
    // The smaller id goes first, so colliders 7 and 3 share the key {3, 7} whichever comes first.
    std::uint64_t x = a.GetInstanceID(), y = b.GetInstanceID();
    return x < y ? PairKey{x, y} : PairKey{y, x};
}

void Physics2DSystem::OnContactBegin(b2Contact* contact) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    Collider2D* ca = ColliderOf(fa);
    Collider2D* cb = ColliderOf(fb);
    if (!fa->IsSensor() && !fb->IsSensor()) {
        // Solid contacts are Box2D's business, but for bodies that asked to hear them.
        RecordTouch(contact, ca, cb);
        return;
    }
    if (!ca || !cb || ca == cb || !ca->attached_ || !cb->attached_) return;
    PairKey key = KeyOf(*ca, *cb);
    auto [it, inserted] = EmplacePair(key);
    Pair& pair = it->second;
    if (inserted) {
        Collider2D* trigger = fa->IsSensor() ? ca : cb;
        Collider2D* other = trigger == ca ? cb : ca;
        pair.trigger = trigger;
        pair.other = other;
        ca->touching_.push_back(cb->GetInstanceID());
        cb->touching_.push_back(ca->GetInstanceID());
        events_.push_back({key, true, pair.trigger, pair.other});
    }
    ++pair.contacts;
}

void Physics2DSystem::OnContactEnd(b2Contact* contact) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    if (!fa->IsSensor() && !fb->IsSensor()) return;
    Collider2D* ca = ColliderOf(fa);
    Collider2D* cb = ColliderOf(fb);
    if (!ca || !cb || ca == cb) return;
    PairKey key = KeyOf(*ca, *cb);
    auto it = pairs_.find(key);
    if (it == pairs_.end()) return;  // closed already (the collider left the simulation)
    Pair& pair = it->second;
    // Other fixtures of the two colliders still overlap.
    if (--pair.contacts > 0) return;
    if (rebuilding_) {
        // The new fixtures may touch again in the next step; SweepEmptyPairs closes the pair if
        // they do not.
        emptyPairs_.push_back(key);
        return;
    }
    QueueExit(key, pair);
    ErasePair(key, pair);
}

void Physics2DSystem::QueueExit(const PairKey& key, const Pair& pair) {
    // A pair that closes before its enter was delivered ends silently, and the queued enter is
    // dropped later because the pair is gone.
    if (pair.triggerHeard || pair.otherHeard)
        events_.push_back({key, false, pair.trigger, pair.other, pair.triggerHeard, pair.otherHeard});
}

void Physics2DSystem::ErasePair(const PairKey& key, Pair& pair) {
    if (Collider2D* t = pair.trigger.get())
        std::erase(t->touching_, key.lo == t->GetInstanceID() ? key.hi : key.lo);
    if (Collider2D* o = pair.other.get())
        std::erase(o->touching_, key.lo == o->GetInstanceID() ? key.hi : key.lo);
    // The map's node is kept for the next pair that opens: coins entering and leaving triggers all the
    // time would otherwise allocate one each time.
    spareNodes_.push_back(pairs_.extract(key));
    spareNodes_.back().mapped() = Pair{};
}

std::pair<Physics2DSystem::PairMap::iterator, bool> Physics2DSystem::EmplacePair(const PairKey& key) {
    if (auto it = pairs_.find(key); it != pairs_.end()) return {it, false};
    if (spareNodes_.empty()) return pairs_.try_emplace(key);
    PairMap::node_type node = std::move(spareNodes_.back());
    spareNodes_.pop_back();
    node.key() = key;
    auto placed = pairs_.insert(std::move(node));
    return {placed.position, placed.inserted};
}

void Physics2DSystem::SweepEmptyPairs(std::vector<PairKey>& keys) {
    for (const PairKey& key : keys) {
        auto it = pairs_.find(key);
        // A contact came back during the step, or the pair was closed in another way.
        if (it == pairs_.end() || it->second.contacts > 0) continue;
        QueueExit(key, it->second);
        ErasePair(key, it->second);
    }
}

// Box2D updates a contact only when at least one of its bodies is awake and not static. After a
// teleport or a rebuild, sleeping partners are woken so that begun and ended overlaps are noticed.
void Physics2DSystem::WakeTouching(const Collider2D& c) {
    for (std::uint64_t id : c.touching_) {
        auto it = pairs_.find(id < c.GetInstanceID() ? PairKey{id, c.GetInstanceID()}
                                                     : PairKey{c.GetInstanceID(), id});
        if (it == pairs_.end()) continue;
        for (Collider2D* side : {it->second.trigger.get(), it->second.other.get()})
            if (side && side->body_ && side->body_->GetType() != b2_staticBody) side->body_->SetAwake(true);
    }
    if (c.body_ && c.body_->GetType() != b2_staticBody) c.body_->SetAwake(true);
}

// Closes every pair of a collider that is leaving and returns the exits owed as calls for the
// caller to make later. They hold Refs, so a collider freed before delivery is noticed.
std::vector<std::function<void()>> Physics2DSystem::TakeExits(Collider2D& c) {
    std::vector<std::function<void()>> out;
    auto owed = [&](const Ref<Collider2D>& trigger, const Ref<Collider2D>& other, bool toTrigger,
                    bool toOther) {
        if (toTrigger || toOther)
            out.push_back([=, this] { DeliverExit(trigger, other, toTrigger, toOther); });
    };
    std::uint64_t id = c.GetInstanceID();
    // A copy, because ErasePair removes entries from c.touching_ during the loop.
    auto touching = c.touching_;
    for (std::uint64_t otherId : touching) {
        PairKey key = otherId < id ? PairKey{otherId, id} : PairKey{id, otherId};
        auto it = pairs_.find(key);
        if (it == pairs_.end()) continue;
        owed(it->second.trigger, it->second.other, it->second.triggerHeard, it->second.otherHeard);
        ErasePair(key, it->second);
    }
    c.touching_.clear();
    // Exits the last step recorded but nobody has heard yet go now too, before the collider is gone.
    for (Event& e : events_) {
        if (e.done || (e.key.lo != id && e.key.hi != id)) continue;
        // Keeps DispatchEvents from delivering the same event again. A pending enter is dropped
        // altogether; a pending exit moves to the returned list.
        e.done = true;
        if (!e.enter) owed(e.trigger, e.other, e.toTrigger, e.toOther);
    }
    return out;
}

void Physics2DSystem::RecordTouch(b2Contact* contact, Collider2D* a, Collider2D* b) {
    if (!a || !b || a == b || !a->attached_ || !b->attached_) return;
    const bool aHears = a->rigidbody_ && a->rigidbody_->collisionEvents_;
    const bool bHears = b->rigidbody_ && b->rigidbody_->collisionEvents_;
    if (!aHears && !bHears) return;
    // Velocities before the solver has resolved the contact: how fast the two met.
    const b2Vec2 va = contact->GetFixtureA()->GetBody()->GetLinearVelocity();
    const b2Vec2 vb = contact->GetFixtureB()->GetBody()->GetLinearVelocity();
    const Vector2 ab{va.x - vb.x, va.y - vb.y};
    const std::uint32_t named = (aHears ? 1 : 0) + (bHears ? 1 : 0);
    a->pendingTouches_ += named;
    b->pendingTouches_ += named;
    if (aHears) touches_.push_back({a, b, ab});
    if (bHears) touches_.push_back({b, a, {-ab.x, -ab.y}});
}

void Physics2DSystem::ForgetTouches(const Collider2D& c) {
    for (auto* list : {&touches_, &touchesDispatched_})
        for (Touch& t : *list) {
            if (t.self != &c && t.other != &c) continue;
            if (Collider2D* kept = t.self == &c ? t.other : t.self) --kept->pendingTouches_;
            t.self = t.other = nullptr;
        }
}

// --- dispatch ---------------------------------------------------------------------------------

void Physics2DSystem::DispatchTouches() {
    if (touches_.empty()) return;
    // Swapped, not moved: both lists keep their room for the steps to come.
    touchesDispatched_.swap(touches_);
    touches_.clear();
    if (!Application::isQuitting()) DeliverTouches(touchesDispatched_);
    for (const Touch& t : touchesDispatched_)
        if (t.self) {
            --t.self->pendingTouches_;
            --t.other->pendingTouches_;
        }
    touchesDispatched_.clear();
}

void Physics2DSystem::DeliverTouches(std::vector<Touch>& touches) {
    // By index and read afresh after every callback: one may free a collider, which clears the
    // touches naming it in place.
    for (std::size_t i = 0; i < touches.size(); ++i) {
        Collider2D* self = touches[i].self;
        if (!self || !self->isRunning() || self->IsDestroyPending()) continue;
        ScratchStack<Ref<Behaviour>>::Lease targets(hearers_);
        Hearers(*self, *targets);
        for (auto& target : *targets) {
            Behaviour* b = target.get();
            const Touch& t = touches[i];
            if (!t.self) break;
            if (!b || !b->isRunning() || !b->gameObject()->activeInHierarchy()) continue;
            const Collision2D collision{t.self, t.other, t.relativeVelocity};
            Guarded("OnCollisionEnter2D", [&] { b->OnCollisionEnter2D(collision); });
        }
    }
}

bool Physics2DSystem::EnterStillValid(const PairKey& key) const {
    // Earlier callbacks may have closed the pair or disabled either collider since the enter was
    // queued, so this is asked again before each delivery.
    auto it = pairs_.find(key);
    if (it == pairs_.end()) return false;
    for (Collider2D* c : {it->second.trigger.get(), it->second.other.get()})
        if (!c || !c->isRunning() || c->IsDestroyPending() || !c->attached_) return false;
    return true;
}

void Physics2DSystem::Deliver(Collider2D& self, Collider2D& other, bool enter, const PairKey* enterKey,
                              bool triggerSide) {
    Ref<Collider2D> selfRef(&self), otherRef(&other);
    ScratchStack<Ref<Behaviour>>::Lease targets(hearers_);
    Hearers(self, *targets);
    bool marked = false;
    for (auto& target : *targets) {
        if (!selfRef || !otherRef) return;
        if (enterKey && !EnterStillValid(*enterKey)) return;
        Behaviour* b = target.get();
        // An object on its way out (deactivated or destroyed) hears nothing more, whatever the order its
        // components are switched off in.
        if (!b || !b->isRunning() || !b->gameObject()->activeInHierarchy()) continue;
        if (enter && !marked) {
            // Marked before the call: the callback itself may close the pair, and this side is owed its exit.
            Pair& pair = pairs_.find(*enterKey)->second;
            (triggerSide ? pair.triggerHeard : pair.otherHeard) = true;
            marked = true;
        }
        if (enter)
            Guarded("OnTriggerEnter2D", [&] { b->OnTriggerEnter2D(*otherRef); });
        else
            Guarded("OnTriggerExit2D", [&] { b->OnTriggerExit2D(*otherRef); });
    }
}

void Physics2DSystem::DeliverExit(const Ref<Collider2D>& trigger, const Ref<Collider2D>& other,
                                  bool toTrigger, bool toOther) {
    // A program winding down tears its scene apart; its behaviours hear no more physics.
    if (Application::isQuitting()) return;
    if (toTrigger && trigger && other) Deliver(*trigger, *other, false, nullptr, true);
    // Both references are tested again because the first delivery may have destroyed either
    // collider.
    if (toOther && trigger && other) Deliver(*other, *trigger, false, nullptr, false);
}

void Physics2DSystem::DispatchEvents() {
    if (dispatching_ || events_.empty()) return;
    dispatching_ = true;
    // Within one step a body leaves before it arrives: exits first, each kind in Box2D's order (two
    // passes in place; a stable partition would take a buffer every step).
    // Callbacks may close pairs (marking later events done); only a pair closing outside a step adds an
    // event meanwhile, and that one waits for the next dispatch.
    std::size_t count = events_.size();
    for (std::size_t n = 0; n < 2 * count; ++n) {
        const std::size_t i = n % count;
        if (events_[i].enter != (n >= count) || events_[i].done) continue;
        events_[i].done = true;
        Event e = events_[i];
        if (Application::isQuitting()) continue;
        if (e.enter) {
            if (!EnterStillValid(e.key)) continue;
            Deliver(*e.trigger, *e.other, true, &e.key, true);
            if (EnterStillValid(e.key)) Deliver(*e.other, *e.trigger, true, &e.key, false);
        } else {
            DeliverExit(e.trigger, e.other, e.toTrigger, e.toOther);
        }
    }
    events_.erase(events_.begin(), events_.begin() + static_cast<std::ptrdiff_t>(count));
    dispatching_ = false;
}

// --- queries ----------------------------------------------------------------------------------

std::vector<Collider2D*> Physics2DSystem::OverlapPointAll(Vector2 point, int layerMask) {
    // Makes transforms changed since the last step count in the query.
    SyncTransforms();
    struct Query final : b2QueryCallback {
        b2Vec2 p;
        unsigned mask;
        std::vector<Collider2D*> found;
        bool ReportFixture(b2Fixture* f) override {
            Collider2D* c = ColliderOf(f);
            // Returning true tells Box2D to go on with the next fixture, so a rejected one does
            // not end the search.
            if (!c || !c->attached_ || !f->GetBody()->IsEnabled()) return true;
            int layer = c->gameObject()->layer;
            // The range test comes first because shifting a 32-bit value by a negative amount or
            // by more than 31 is undefined. Layer 3 tests bit value 8, and a mask of -1 accepts
            // all 32 layers.
            if (layer < 0 || layer > 31 || !(mask & (1u << layer))) return true;
            if (!f->TestPoint(p)) return true;
            // A collider made of several fixtures is listed once.
            if (std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
            return true;
        }
    } q;
    q.p = physics::ToB2(point);
    q.mask = static_cast<unsigned>(layerMask);
    b2AABB box;
    // The small box only gathers candidates, and TestPoint then decides on the exact point.
    box.lowerBound = q.p - b2Vec2(b2_linearSlop, b2_linearSlop);
    box.upperBound = q.p + b2Vec2(b2_linearSlop, b2_linearSlop);
    world_->QueryAABB(&q, box);
    // Box2D reports fixtures in the order of its internal tree, so sorting by id makes the result
    // repeatable.
    std::sort(q.found.begin(), q.found.end(),
              [](Collider2D* a, Collider2D* b) { return a->GetInstanceID() < b->GetInstanceID(); });
    return q.found;
}

// Where several colliders overlap the point, the one with the lowest instance id wins.
Collider2D* Physics2DSystem::OverlapPoint(Vector2 point, int layerMask) {
    auto all = OverlapPointAll(point, layerMask);
    return all.empty() ? nullptr : all.front();
}

// --- facade -----------------------------------------------------------------------------------

Vector2 Physics2D::gravity() { return system().gravity(); }
void Physics2D::SetGravity(Vector2 g) { system().SetGravity(g); }
Collider2D* Physics2D::OverlapPoint(Vector2 point, int layerMask) {
    return system().OverlapPoint(point, layerMask);
}
std::vector<Collider2D*> Physics2D::OverlapPointAll(Vector2 point, int layerMask) {
    return system().OverlapPointAll(point, layerMask);
}
void Physics2D::SyncTransforms() { system().SyncTransforms(); }

}  // namespace engine
