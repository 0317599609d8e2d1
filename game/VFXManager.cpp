/*
 * Builds the templates of short effects from a content file and plays pooled copies of them.
 * LoadTemplates fills the templates and Init makes one pool for each; a play call needs both to
 * have happened, in either order. A particle effect is taken from its pool, placed and handed to a
 * coroutine that gives it back after its run. An arrow takes a shorter path: a tween moves it and
 * its completion gives it back. Both test the object reference before the release, because the
 * object may be gone by then.
 */
#include "VFXManager.h"

#include <cmath>
#include <cstdio>

#include "MyCommon/Audio/AudioManager.h"
#include "MyCommon/Logger/CLogger.h"
#include "MyCommon/ResourceLoader/TemplateSwap.h"
#include "engine/assets/DataFields.h"
#include "engine/app/JsonText.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/effects/Tween.h"
#include "engine/log/Debug.h"
#include "engine/render/Shape.h"
#include "engine/render/SpriteRenderer.h"

namespace {

std::string SpeedText(float speed) {
    // %g drops trailing zeros, so -1.5 is logged as "-1.5" and 0 as "0".
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(speed));
    return buf;
}

// The particle system of an effect object: its own first, else the first among its children.
engine::ParticleSystem* FindParticles(const engine::GameObject* go) {
    if (!go) return nullptr;
    if (auto* own = go->GetComponent<engine::ParticleSystem>()) return own;
    // Returns on the first pass; with no particle system among the children the loop body does not
    // run and the result is null.
    for (auto* ps : go->GetComponentsInChildren<engine::ParticleSystem>(true)) return ps;
    return nullptr;
}

}  // namespace

// The pool keeps the addresses of the two fields, so they must outlive it. Init passes members of
// this manager, and the pools are declared after them, so the pools are destroyed first.
std::unique_ptr<VFXManager::Pool> VFXManager::MakePool(engine::Ref<engine::GameObject>* prefab,
                                                       engine::Ref<engine::Transform>* parent) {
    // The callbacks read the template when they run, so templates set after set-up still serve.
    return std::make_unique<Pool>(
        [prefab, parent]() -> engine::Ref<engine::GameObject> {
            const engine::GameObject* tpl = prefab->get();
            // A missing template yields an empty reference, which is why the callbacks below test
            // the object before using it.
            if (!tpl) return {};
            engine::Transform* p = parent->get();
            engine::Vector3 at = p ? p->position() : engine::Vector3{};
            return engine::Instantiate(*tpl, at, 0.0f, p);
        },
        [](engine::Ref<engine::GameObject> go) {
            engine::GameObject* g = go.get();
            if (!g) return;
            g->SetActive(true);
            // An effect's sound is an effect sound: at the effect volume, like every other.
            if (auto* source = g->GetComponent<engine::AudioSource>(); source && source->clip())
                if (Common::AudioManager* audio = Common::AudioManager::Instance())
                    audio->PlaySFX(source, source->clip());
        },
        [](engine::Ref<engine::GameObject> go) {
            if (engine::GameObject* g = go.get()) g->SetActive(false);
        },
        [](engine::Ref<engine::GameObject> go) {
            if (engine::GameObject* g = go.get()) engine::Destroy(g);
        },
        ReturnCheck, defaultCapacity, maxSize);
}

// Until this has run the pool pointers are null, and a play call then ends in a logged error.
void VFXManager::Init() {
    Common::MonoSingleton<VFXManager>::Init();
    ArrowPool = MakePool(&ArrowPrefab, &ArrowPoolTrans);
    HurtPool = MakePool(&HurtPrefab, &HurtPoolTrans);
    HealingPool = MakePool(&HealingPrefab, &HealingPoolTrans);
    MagicPool = MakePool(&MagicPrefab, &MagicPoolTrans);
}

// The result lies between -180 and 180, counter-clockwise positive. From (0, 0) to (3, 4) the
// length is 5, and atan2(0.8, 0.6) times 180/pi gives about 53.13 degrees; straight down gives
// -90.
float VFXManager::AngleOf(engine::Vector2 from, engine::Vector2 to) {
    float dx = to.x - from.x, dy = to.y - from.y;
    float length = std::sqrt(dx * dx + dy * dy);
    // Keeps the divisions below from dividing by zero when the points coincide.
    if (length <= 0.00001f) return 0;
    return std::atan2(dy / length, dx / length) * 57.29578f;
}

void VFXManager::_PlayVFX(Pool* pool, const engine::GameObject* prefab, const char* description,
                          const engine::Vector3& pos, float rotation, float speed) {
    // Checked on the template before anything is taken, so a bad effect never strands a pool object.
    if (!FindParticles(prefab)) {
        engine::Debug::LogError("没有ParticleSystem");
        return;
    }
    // The speed later divides the duration, so zero would turn the wait infinite and a negative
    // value would make it negative.
    if (speed <= 0) {
        engine::Debug::LogError("错误的速度设置: " + SpeedText(speed));
        return;
    }
    // A pool that was not made is handled like one that hands out nothing: both leave an empty
    // reference and reach the error below.
    engine::Ref<engine::GameObject> taken = pool ? pool->Get() : engine::Ref<engine::GameObject>();
    engine::GameObject* go = taken.get();
    if (!go) {
        engine::Debug::LogError(std::string(description) + "：对象池有问题");
        return;
    }
    go->transform()->SetPosition(pos);
    go->transform()->SetAngle(rotation);
    // The root goes back to the pool, wherever on it the particle system sits.
    StartCoroutine(PlayAndDestroyEffect(pool, taken, FindParticles(go), speed));
}

// Takes references by value because the coroutine goes on after _PlayVFX has returned, when raw
// pointers to the object could have gone stale.
engine::Coroutine VFXManager::PlayAndDestroyEffect(Pool* pool, engine::Ref<engine::GameObject> root,
                                                   engine::Ref<engine::ParticleSystem> particles, float speed) {
    float duration = 0;
    if (engine::ParticleSystem* ps = particles.get()) {
        // Set on every play, since a reused object still carries the speed of its previous one.
        ps->simulationSpeed = speed;
        duration = ps->duration;
    }
    // A duration of 2 seconds at speed 4 waits 0.5 seconds. Particle lifetimes play no part in
    // this wait, so the content's duration has to cover the whole visible effect.
    co_await engine::WaitForSeconds(duration / speed);
    if (root) pool->Release(root);
}

void VFXManager::PlayHurtVFX(const engine::Vector3& pos, float rotation, float speed) {
    _PlayVFX(HurtPool.get(), HurtPrefab.get(), "VFXManager.HurtPool", pos, rotation, speed);
}

void VFXManager::PlayHealingVFX(const engine::Vector3& pos, float rotation, float speed) {
    _PlayVFX(HealingPool.get(), HealingPrefab.get(), "VFXManager.HealingPool", pos, rotation, speed);
}

void VFXManager::PlayMagicVFX(engine::Vector2 start, engine::Vector2 end, float speed) {
    // From (1, 2) to (5, 4) the strike sits at (3, 3), turned by about 26.57 degrees.
    engine::Vector3 mid{(start.x + end.x) / 2, (start.y + end.y) / 2, 0};
    _PlayVFX(MagicPool.get(), MagicPrefab.get(), "VFXManager.MagicPool", mid, AngleOf(start, end), speed);
}

void VFXManager::LaunchArrow(engine::Vector2 start, engine::Vector2 end, float duration) {
    _LaunchBullet(ArrowPool.get(), "VFXManager.ArrowPool", start, end, duration);
}

// Unlike _PlayVFX this needs no particle system: the flight time comes from the caller, not from
// the template.
void VFXManager::_LaunchBullet(Pool* pool, const char* description, engine::Vector2 start, engine::Vector2 end,
                               float duration) {
    engine::Ref<engine::GameObject> taken = pool ? pool->Get() : engine::Ref<engine::GameObject>();
    engine::GameObject* go = taken.get();
    if (!go) {
        engine::Debug::LogError(std::string(description) + "：对象池有问题");
        return;
    }
    go->transform()->SetPosition({start.x, start.y, 0});
    go->transform()->SetAngle(AngleOf(start, end));
    // The pool lives as long as this manager; an arrow still in flight when it went is simply dropped.
    engine::Ref<VFXManager> self(this);
    engine::Tween::MoveTo(go->transform(), {end.x, end.y, 0}, duration, engine::Ease::Linear)
        .OnComplete([self, pool, taken] {
            // self is tested before pool is used, because pool is a raw pointer to something this
            // manager owns. The arrow is tested too, as it may have been destroyed during the
            // flight.
            if (self && taken) pool->Release(taken);
        });
}

namespace {

void ReadParticles(const nlohmann::json& j, engine::ParticleSystem& ps, engine::DataErrors& errors) {
    namespace data = engine::data;
    // One run for each switching on: _PlayVFX does not start the system itself and relies on
    // playOnAwake, and a looping effect would not fit a wait of one duration.
    ps.loop = false;
    ps.playOnAwake = true;
    data::Read(j, "duration", ps.duration, errors);
    data::Read(j, "startColor", ps.startColor, errors);
    data::Read(j, "startSize", ps.startSize, errors);
    data::Read(j, "startSpeed", ps.startSpeed, errors);
    data::Read(j, "startLifetime", ps.startLifetime, errors);
    data::Read(j, "gravityModifier", ps.gravityModifier, errors, engine::Need::Optional);
    // Cleared before the optional read, so content without a rate relies on its burst alone
    // instead of a default rate.
    ps.emission.rateOverTime = 0;
    data::Read(j, "rateOverTime", ps.emission.rateOverTime, errors, engine::Need::Optional);
    int burst = 0;
    // The burst goes off at time 0; a count of 0 or less sets no burst.
    if (data::Read(j, "burst", burst, errors, engine::Need::Optional) && burst > 0) ps.emission.bursts = {{0, burst}};
    std::string shape = "circle";
    data::Read(j, "shape", shape, errors, engine::Need::Optional);
    if (shape == "circle") ps.shape.type = engine::ParticleShapeType::Circle;
    else if (shape == "cone") ps.shape.type = engine::ParticleShapeType::Cone;
    else errors.Add("shape", "expected circle or cone");
    data::Read(j, "radius", ps.shape.radius, errors, engine::Need::Optional);
    data::Read(j, "angle", ps.shape.angle, errors, engine::Need::Optional);
    // Tested after the reads, so the value judged is the one the system would really run with.
    if (ps.duration <= 0) errors.Add("duration", "expected a positive duration");
    if (ps.startLifetime <= 0) errors.Add("startLifetime", "expected a positive lifetime");
}

}  // namespace

namespace {

// bullet picks what is read from an entry: a sprite and a size when true, a particles block when
// false.
struct Kind {
    const char* field;
    bool bullet;
};
// The order is shared with the target list in LoadTemplates, since templates are matched by index.
// Reordering one without the other would put an effect's template in the wrong field.
constexpr Kind kKinds[] = {{"hurt", false}, {"healing", false}, {"magic", false}, {"arrow", true}};

// The file's four templates into `made` (null where building stopped); `errors` says what was wrong.
void BuildTemplates(const std::string& path, engine::DataErrors& errors, engine::GameObject* (&made)[4]) {
    namespace data = engine::data;
    engine::JsonFile file = Common::ReadTemplatesJson(path, errors);
    static const nlohmann::json kNoFile = nlohmann::json::object();
    // An empty object stands in when no document was read, so the reference has something to bind
    // to.
    const nlohmann::json& json = file.json ? *file.json : kNoFile;
    // Stops after the first kind with a problem: an error inside "healing" leaves the first two
    // slots filled and the magic and arrow entries unread.
    for (std::size_t i = 0; i < 4 && errors.ok(); ++i) {
        const nlohmann::json* j = data::Member(json, kKinds[i].field, errors, engine::Need::Required);
        if (!j) break;
        auto scope = errors.Enter(kKinds[i].field);
        // Stored in made before its fields are read, so the caller can reach a template even when
        // building stops halfway.
        engine::GameObject* go = made[i] = engine::GameObject::CreatePrefab(std::string("VFX_") + kKinds[i].field);
        go->SetActive(false);
        if (kKinds[i].bullet) {
            const nlohmann::json* look = data::Member(*j, "sprite", errors, engine::Need::Required);
            std::string shapeError;
            auto desc = look ? engine::ParseShape(*look, &shapeError) : std::nullopt;
            // Adds the parser's message only if a sprite entry exists; an absent one is left to
            // the required lookup above.
            if (look && !desc) errors.Add("sprite", shapeError);
            auto* sr = go->AddComponent<engine::SpriteRenderer>();
            if (desc) sr->sprite = engine::MakeShapeSprite(*desc, go->name);
            engine::Vector2 size = sr->size;
            data::Read(*j, "size", size, errors);
            sr->size = size;
            sr->sortingOrder = 30;
        } else if (const nlohmann::json* p = data::Member(*j, "particles", errors, engine::Need::Required)) {
            auto inner = errors.Enter("particles");
            ReadParticles(*p, *go->AddComponent<engine::ParticleSystem>(), errors);
        }
        std::string sound;
        auto clip = Common::AudioManager::ReadSound(*j, "sound", sound, errors, engine::Need::Optional);
        // A silent effect gets no audio source, a case the pool's take callback allows for.
        if (!sound.empty()) {
            auto* source = go->AddComponent<engine::AudioSource>();
            source->playOnAwake = false;  // played when taken from its pool
            source->SetClip(clip);
        }
    }
}

}  // namespace

bool VFXManager::LoadTemplates(const std::string& path) {
    // The targets are listed in the order of kKinds.
    return Common::LoadTemplatesFile(path, BuildTemplates, {&HurtPrefab, &HealingPrefab, &MagicPrefab, &ArrowPrefab});
}

// Runs the same builder as LoadTemplates, so the check and the real load apply the same rules to a
// file.
std::string VFXManager::FileError(const std::string& path) { return Common::TemplatesFileError<4>(path, BuildTemplates); }
