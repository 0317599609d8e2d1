#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/app/Runtime.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/ScratchStack.h"
#include "engine/math/Vector.h"
#include "engine/physics/ContinuousCollision.h"

class b2World;
class b2Body;
class b2Fixture;
class b2Contact;

namespace engine {

class Collider2D;
class Rigidbody2D;
namespace physics {
class SweepNeed;
}
class Transform;

// The 2D physics module over Box2D. Each fixed step, after every FixedUpdate: transforms that moved
// are pushed into their bodies, the world steps, moved bodies are written back to their transforms,
// then the trigger enters and exits recorded during the step are dispatched, then the solid contacts
// begun in it (to bodies that ask for them). Nothing reaches game code from inside the Box2D step, so
// callbacks may create, move, disable and destroy bodies freely.
class Physics2DSystem final : public System {
public:
    Physics2DSystem();
    ~Physics2DSystem() override;

    void FixedStep(float dt) override;
    int order() const override { return -100; }  // before any other module's fixed work

    Vector2 gravity() const;
    void SetGravity(Vector2 g);
    int velocityIterations = 8;
    int positionIterations = 3;
    // Box2D's continuous collision (on by default): moving bodies are swept against static and
    // kinematic ones so that none passes through a thin shape within one step. It is most of a step's
    // cost with many bodies. WhereNeeded sweeps only the steps in which the fastest body (gravity and
    // held forces included, relative to the fastest kinematic one) could pass the thinnest solid shape
    // of the world; every other step is discrete, and is the same step a sweep would have made unless
    // the sweep had found an impact to stop at. Within a swept step, a body the discrete solve moved
    // too short a way to pass any solid is left out of the sweep where it touches.
    bool continuousCollision() const { return sweepMode_ != ContinuousCollision::Off; }
    ContinuousCollision continuousCollisionMode() const { return sweepMode_; }
    void SetContinuousCollision(bool on);
    void SetContinuousCollision(ContinuousCollision mode);
    // Whether the last step swept.
    bool sweptLastStep() const { return sweptLastStep_; }

    // Colliders with a shape containing the point, triggers included, on layers in `layerMask`;
    // in the order the colliders were made.
    std::vector<Collider2D*> OverlapPointAll(Vector2 point, int layerMask = ~0);
    Collider2D* OverlapPoint(Vector2 point, int layerMask = ~0);
    // Pushes every moved transform into its body now (queries do this themselves).
    void SyncTransforms();

    std::size_t bodyCount() const { return bodies_.size() + statics_.size(); }
    std::size_t touchingTriggerPairs() const { return pairs_.size(); }
    // The Box2D world underneath, read-only: benchmarks copy it to time raw Box2D on the same bodies.
    const b2World& box2dWorld() const { return *world_; }

private:
    friend class Collider2D;
    friend class Rigidbody2D;
    class Listener;
    struct PairKey {
        std::uint64_t lo, hi;
        bool operator==(const PairKey&) const = default;
    };
    struct PairHash {
        std::size_t operator()(const PairKey& k) const noexcept {
            return static_cast<std::size_t>(k.lo * 0x9E3779B97F4A7C15ull ^ (k.hi + 0x632BE59BD9B4E019ull));
        }
    };
    struct Pair {
        Ref<Collider2D> trigger;  // the side that is a trigger (the first one when both are)
        Ref<Collider2D> other;
        int contacts = 0;  // Box2D contacts between their shapes that touch
        // Each side that heard the enter is owed the exit, and only such a side.
        bool triggerHeard = false, otherHeard = false;
    };
    struct Event {
        PairKey key;
        bool enter;
        Ref<Collider2D> trigger, other;
        bool toTrigger = true, toOther = true;  // exits: the sides that heard the enter
        bool done = false;
    };
    static PairKey KeyOf(const Collider2D& a, const Collider2D& b);
    static void Hearers(Collider2D& c, std::vector<Ref<Behaviour>>& out);

    // Called by the listener inside the step, and by Box2D when shapes are removed outside it.
    void OnContactBegin(b2Contact* contact);
    void OnContactEnd(b2Contact* contact);
    // After the discrete solve: turns the sweep on for a step a contact made unsafe, and leaves slow
    // bodies' contacts with solids out of a swept step.
    void CheckSolvedContact(b2Contact* contact);
    float Travelled(b2Fixture* f) const;
    void ErasePair(const PairKey& key, Pair& pair);
    void SweepEmptyPairs(std::vector<PairKey>& keys);
    void DispatchEvents();
    void Deliver(Collider2D& self, Collider2D& other, bool enter, const PairKey* enterKey, bool triggerSide);
    bool EnterStillValid(const PairKey& key) const;
    // Closes every trigger pair of a collider that is leaving the simulation, and returns the exits it
    // owes (each delivers one), so the caller can deliver them once its own state is consistent.
    std::vector<std::function<void()>> TakeExits(Collider2D& c);
    void DeliverExit(const Ref<Collider2D>& trigger, const Ref<Collider2D>& other, bool toTrigger,
                     bool toOther);
    void QueueExit(const PairKey& key, const Pair& pair);
    // Wakes the bodies this collider touches through trigger pairs, so the next step re-tests them.
    void WakeTouching(const Collider2D& c);

    // Box2D refuses changes while it steps; these run now or right after the step.
    void Unlocked(std::function<void()> fn);
    bool locked() const;
    void DestroyFixture(b2Fixture* f);
    void DestroyBody(b2Body* b);

    void AddBody(Rigidbody2D* rb);
    void RemoveBody(Rigidbody2D* rb);
    void AddStatic(Collider2D* c);
    void RemoveStatic(Collider2D* c);
    void PushPoses();
    void PushBody(Rigidbody2D* rb);
    void PushStatic(Collider2D* c);
    void PullPoses();
    // A shape or body came, went or changed kind: the thinnest solid is measured again.
    void ShapesChanged();
    void DecideSweep(float dt);
    // Transforms of bodies and colliders tell this system when they change (the pose hook), so a step
    // pushes only those instead of looking at every body.
    void OnPoseChanged(Transform& t);
    std::vector<Ref<Transform>> moved_;
    bool scanAll_ = false;            // too many changes were heard: the next push looks at every body
    const Transform* pulling_ = nullptr;  // the transform PullPoses is writing
    std::vector<Rigidbody2D*> pushBodies_;  // kept for their room
    std::vector<Collider2D*> pushStatics_;

    std::unique_ptr<b2World> world_;
    std::unique_ptr<Listener> listener_;
    std::vector<Rigidbody2D*> bodies_;
    std::vector<Collider2D*> statics_;
    static constexpr std::uint64_t kPairRoom = 64;
    using PairMap = std::unordered_map<PairKey, Pair, PairHash>;
    PairMap pairs_;
    std::vector<PairMap::node_type> spareNodes_;  // nodes of closed pairs, for the next ones
    std::pair<PairMap::iterator, bool> EmplacePair(const PairKey& key);
    std::vector<PairKey>
        emptyPairs_;  // pairs left without contacts by a rebuild, checked after the next step
    std::vector<Event> events_;
    // Solid contacts begun in the step, for a side whose body asked to hear them. A touch holds its
    // colliders by pointer, each counting the touches that name it; one freed before the touch is
    // delivered takes itself out (ForgetTouches), and the touch is dropped.
    struct Touch {
        Collider2D* self;
        Collider2D* other;
        Vector2 relativeVelocity;
    };
    std::vector<Touch> touches_;
    std::vector<Touch> touchesDispatched_;  // the step's touches while they are delivered
    void RecordTouch(b2Contact* contact, Collider2D* a, Collider2D* b);
    void DispatchTouches();
    void DeliverTouches(std::vector<Touch>& touches);
    void ForgetTouches(const Collider2D& c);
    // The behaviours a contact is delivered to, per depth of delivery (a callback may cause another).
    ScratchStack<Ref<Behaviour>> hearers_;
    bool dispatching_ = false;
    bool rebuilding_ = false;
    std::vector<std::function<void()>> deferred_;
    ContinuousCollision sweepMode_ = ContinuousCollision::On;
    bool sweptLastStep_ = false;
    bool sweepWatch_ = false;    // this step's contacts are checked after the solve (WhereNeeded)
    bool sweepSparing_ = false;  // this step sweeps, and slow bodies' contacts are left out
    std::unique_ptr<physics::SweepNeed> sweepNeed_;
};

}  // namespace engine
