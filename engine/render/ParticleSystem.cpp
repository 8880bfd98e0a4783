/*
 * Simulates and draws particles. Each update ages and moves the live ones, then emits new ones
 * from a steady rate and timed bursts, and finally runs the stop action once the system has
 * stopped and its last particle is gone. Play, Stop, Pause and Clear change the playback state, by
 * choice for a whole subtree, and leave the stop action to the next update. Drawing takes one of
 * two paths: camera-facing quads in a mesh for the 3D view, or overlay quads for a canvas. Both
 * share the same particle list, look calculation and default material.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/CanvasPass.h"
#include "engine/render/Overlay.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureLibrary.h"

namespace engine {
namespace {

constexpr float kGravity = 9.81f;
constexpr double kMinimumDuration = 0.05;  // a looping cycle shorter than this would spin
// Without a floor, a burst that repeats without limit at interval 0 would come due at the same
// moment forever and hang the emission loop.
constexpr float kMinimumBurstInterval = 0.001f;
constexpr float kPi = 3.14159265358979f;

Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
Color Lerp(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// The ends are put in order and rounded before the draw, so [5, 2] behaves like [2, 5]. A constant
// range uses max alone.
int SampleCount(const ParticleRange& count) {
    if (count.isConstant()) return static_cast<int>(std::lround(count.max));
    const int low = static_cast<int>(std::lround(std::min(count.min, count.max)));
    const int high = static_cast<int>(std::lround(std::max(count.min, count.max)));
    return Random::Range(low, high + 1);
}

}  // namespace

float ParticleRange::Sample() const { return isConstant() ? max : Random::Range(min, max); }

// One random number drives all four channels, so the result lies on the straight blend between the
// two colours instead of mixing their channels independently.
Color ParticleColorRange::Sample() const { return isConstant() ? max : Lerp(min, max, Random::value()); }

void ParticleMain::Describe(reflect::Fields<ParticleMain>& f) {
    f("duration", &ParticleMain::duration)("loop", &ParticleMain::loop)("startLifetime", &ParticleMain::startLifetime)(
        "startSpeed", &ParticleMain::startSpeed)("startSpeedMultiplier", &ParticleMain::startSpeedMultiplier)(
        "startSize", &ParticleMain::startSize)("startRotation", &ParticleMain::startRotation)(
        "startColor", &ParticleMain::startColor)("gravityModifier", &ParticleMain::gravityModifier)(
        "simulationSpeed", &ParticleMain::simulationSpeed)("maxParticles", &ParticleMain::maxParticles)(
        "playOnAwake", &ParticleMain::playOnAwake)("simulationSpace", &ParticleMain::simulationSpace)(
        "stopAction", &ParticleMain::stopAction);
}

void ParticleBurst::Describe(reflect::Fields<ParticleBurst>& f) {
    f("time", &ParticleBurst::time)("count", &ParticleBurst::count)("cycles", &ParticleBurst::cycles)(
        "interval", &ParticleBurst::interval);
}

void ParticleEmission::Describe(reflect::Fields<ParticleEmission>& f) {
    f("enabled", &ParticleEmission::enabled)("rateOverTime", &ParticleEmission::rateOverTime)(
        "bursts", &ParticleEmission::bursts);
}

void ParticleShape::Describe(reflect::Fields<ParticleShape>& f) {
    f("enabled", &ParticleShape::enabled)("shapeType", &ParticleShape::shapeType)("angle", &ParticleShape::angle)(
        "radius", &ParticleShape::radius)("box", &ParticleShape::box);
}

void ParticleColorOverLifetime::Describe(reflect::Fields<ParticleColorOverLifetime>& f) {
    f("enabled", &ParticleColorOverLifetime::enabled)("start", &ParticleColorOverLifetime::start)(
        "end", &ParticleColorOverLifetime::end);
}

void ParticleSizeOverLifetime::Describe(reflect::Fields<ParticleSizeOverLifetime>& f) {
    f("enabled", &ParticleSizeOverLifetime::enabled)("start", &ParticleSizeOverLifetime::start)(
        "end", &ParticleSizeOverLifetime::end);
}

// Settings alone are listed here; the live particles and the playback state (state_, time_,
// rateCarry_, burstsFired_) are not.
void ParticleSystem::Describe(reflect::Fields<ParticleSystem>& f) {
    f("main", &ParticleSystem::main)("emission", &ParticleSystem::emission)("shape", &ParticleSystem::shape)(
        "colorOverLifetime", &ParticleSystem::colorOverLifetime)("sizeOverLifetime", &ParticleSystem::sizeOverLifetime)(
        "material", &ParticleSystem::material);
}

ParticleSystem::ParticleSystem() = default;
ParticleSystem::~ParticleSystem() = default;

// ---- control ----------------------------------------------------------------

template <class F>
void ParticleSystem::ForSubtree(bool withChildren, F&& f) {
    // The walk below starts at the children, so another particle system on this same object is not
    // visited.
    f(*this);
    if (!withChildren) return;
    // Depth first over the descendants, whether active or not: their state
    // follows the parent's even while they are switched off.
    std::vector<Transform*> pending;
    // Children are pushed last to first so that the first is popped first: with children A and B,
    // the order is A, A's descendants, then B. The stack holds raw pointers, so f must not destroy
    // objects in the subtree.
    for (int i = transform().childCount() - 1; i >= 0; --i) pending.push_back(transform().GetChild(i));
    while (!pending.empty()) {
        Transform* t = pending.back();
        pending.pop_back();
        for (ParticleSystem* system : t->gameObject().GetComponents<ParticleSystem>()) f(*system);
        for (int i = t->childCount() - 1; i >= 0; --i) pending.push_back(t->GetChild(i));
    }
}

void ParticleSystem::Play(bool withChildren) {
    ForSubtree(withChildren, [](ParticleSystem& s) { s.PlaySelf(); });
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior stopBehavior) {
    ForSubtree(withChildren, [stopBehavior](ParticleSystem& s) { s.StopSelf(stopBehavior); });
}

void ParticleSystem::Pause(bool withChildren) {
    ForSubtree(withChildren, [](ParticleSystem& s) {
        if (s.state_ == State::Playing) s.state_ = State::Paused;
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForSubtree(withChildren, [](ParticleSystem& s) { s.particles_.clear(); });
}

void ParticleSystem::PlaySelf() {
    // Playing again cancels a stop action that is still waiting for the last particles to vanish.
    stopActionDue_ = false;
    // Resuming from a pause keeps the cycle time, the rate carry and the burst counts.
    if (state_ == State::Paused) {
        state_ = State::Playing;
        return;
    }
    // A system in mid-cycle is left alone. A one-shot that has finished emitting but still has
    // particles alive does restart, and the old particles live on beside the new.
    if (state_ == State::Playing && !cycleDone_) return;
    state_ = State::Playing;
    time_ = 0.0;
    rateCarry_ = 0.0;
    cycleDone_ = false;
    burstsFired_.assign(emission.bursts.size(), 0);
}

void ParticleSystem::StopSelf(ParticleSystemStopBehavior stopBehavior) {
    if (stopBehavior == ParticleSystemStopBehavior::StopEmittingAndClear) particles_.clear();
    if (state_ != State::Stopped) {
        state_ = State::Stopped;
        // The action waits for Simulate to find no particles left. Running it here could destroy
        // objects while ForSubtree is still walking them. Stopping a system that is already
        // stopped does not arm it again.
        stopActionDue_ = true;
    }
}

// Works in any playback state and with emission disabled; maxParticles still limits it.
void ParticleSystem::Emit(int count) { SpawnParticles(count); }

int ParticleSystem::GetParticles(std::vector<Particle>& out) const {
    out.assign(particles_.begin(), particles_.end());
    return static_cast<int>(out.size());
}

void ParticleSystem::SetParticles(const std::vector<Particle>& particles, int size) {
    // A negative size means the whole vector. With 6 particles given, size 10 and maxParticles 4,
    // the count is 4; expired ones among those 4 are then skipped, not replaced.
    std::size_t count = size < 0 ? particles.size() : std::min(particles.size(), static_cast<std::size_t>(size));
    count = std::min(count, static_cast<std::size_t>(std::max(main.maxParticles, 0)));
    particles_.clear();
    for (std::size_t i = 0; i < count; ++i)
        if (particles[i].remainingLifetime > 0.0f) particles_.push_back(particles[i]);
}

// ---- simulation -------------------------------------------------------------

void ParticleSystem::OnEnable() {
    // Enabling restarts a stopped system from time 0 but resumes a paused one where it was.
    if (main.playOnAwake && state_ != State::Playing) PlaySelf();
}

void ParticleSystem::OnUpdate() {
    // Only a pause freezes the particles. A stopped system goes on simulating, so that those still
    // alive can age out and the stop action can run.
    if (state_ == State::Paused) return;
    Simulate(Time::deltaTime() * std::max(main.simulationSpeed, 0.0f));
}

void ParticleSystem::Simulate(float dt) {
    // Motion comes before emission, so particles born in this update are not moved until the next
    // one.
    if (dt > 0.0f && !particles_.empty()) {
        Vector3 gravity(0.0f, -kGravity * main.gravityModifier, 0.0f);
        // Local particles are stored in the object's frame, so world-down gravity has to be turned
        // into that frame.
        if (main.simulationSpace == ParticleSystemSimulationSpace::Local)
            gravity = transform().InverseTransformDirection(gravity);
        // The half term makes the step exact for constant acceleration, so the path does not
        // depend on the frame rate. With dt 0.1 and modifier 1, the height changes by a further
        // -0.04905 and the velocity by -0.981.
        const Vector3 halfGravityDt2 = gravity * (0.5f * dt * dt);
        const Vector3 gravityDt = gravity * dt;
        // Stable compaction: the survivors keep their order.
        std::size_t kept = 0;
        // kept never passes i, so no unread particle is overwritten: if B dies in A, B, C, then C
        // moves to slot 1 and the list shrinks to 2.
        for (std::size_t i = 0; i < particles_.size(); ++i) {
            Particle p = particles_[i];
            p.remainingLifetime -= dt;
            if (p.remainingLifetime <= 0.0f) continue;
            p.position += p.velocity * dt + halfGravityDt2;
            p.velocity += gravityDt;
            particles_[kept++] = p;
        }
        particles_.resize(kept);
    }

    // This runs even when dt is 0, so a burst at time 0 can fire on the very first update.
    if (state_ == State::Playing && !cycleDone_) RunEmission(dt);

    // A one-shot counts as stopped only when its emission is over and its last particle has gone.
    if (state_ == State::Playing && cycleDone_ && particles_.empty()) {
        state_ = State::Stopped;
        stopActionDue_ = true;
    }
    if (stopActionDue_ && particles_.empty()) {
        // Cleared before the action runs, so that a receiver calling Play or Stop from its
        // callback does not have its new state overwritten.
        stopActionDue_ = false;
        RunStopAction();
    }
}

void ParticleSystem::RunEmission(double dt) {
    // A duration of 0 would give steps of 0 in a looping system, and the remaining time would
    // never be used up.
    const double duration = std::max(static_cast<double>(main.duration), kMinimumDuration);
    // The burst list can change size while playing; added entries start with nothing fired.
    if (burstsFired_.size() != emission.bursts.size()) burstsFired_.resize(emission.bursts.size(), 0);
    // Tolerance for times that land on a boundary through float steps.
    constexpr double kEpsilon = 1e-6;
    double remaining = dt;
    while (true) {
        // Each step ends at the cycle's end at the latest. With duration 1, time 0.9 and dt 0.3, a
        // looping system steps 0.1, wraps, then steps 0.2.
        const double step = std::clamp(duration - time_, 0.0, remaining);
        time_ += step;
        remaining -= step;
        if (emission.enabled) {
            // The fraction of a particle is carried over: at rate 10 and steps of 0.25, the first
            // step gives 2.5 and spawns 2, and the next reaches 3.0 and spawns 3. The carry also
            // survives the wrap to a new cycle.
            rateCarry_ += static_cast<double>(std::max(emission.rateOverTime, 0.0f)) * step;
            const int due = static_cast<int>(std::floor(rateCarry_ + kEpsilon));
            if (due > 0) {
                rateCarry_ -= due;
                SpawnParticles(due);
            }
            for (std::size_t i = 0; i < emission.bursts.size(); ++i) {
                const ParticleBurst& burst = emission.bursts[i];
                const double interval = std::max(burst.interval, kMinimumBurstInterval);
                int& fired = burstsFired_[i];
                // Zero or negative cycles repeat until the cycle ends. A long step can fire
                // several repeats at once: time 0.5, interval 0.2 and 3 cycles fall due at 0.5,
                // 0.7 and 0.9.
                while (burst.cycles <= 0 || fired < burst.cycles) {
                    const double at = burst.time + fired * interval;
                    // A burst at or past the duration does not fire, so with duration 1 a burst at
                    // time 1 is not doubled up with one at the start of the next cycle.
                    if (at > time_ + kEpsilon || at >= duration) break;
                    SpawnParticles(SampleCount(burst.count));
                    ++fired;
                }
            }
        }
        if (time_ >= duration - kEpsilon) {
            if (!main.loop) {
                time_ = duration;
                cycleDone_ = true;
                return;
            }
            // The counts are reset with the time, so each burst can fire again. If no time
            // remains, bursts at time 0 wait for the next update.
            time_ = 0.0;
            std::fill(burstsFired_.begin(), burstsFired_.end(), 0);
        }
        if (remaining <= 1e-9) return;
    }
}

void ParticleSystem::SpawnParticles(int count) {
    // Room is negative when maxParticles was lowered below the number alive; nothing is spawned
    // then. With 95 alive and a maximum of 100, a request for 10 yields 5.
    const int room = std::max(main.maxParticles, 0) - static_cast<int>(particles_.size());
    count = std::min(count, room);
    if (count <= 0) return;
    const bool world = main.simulationSpace == ParticleSystemSimulationSpace::World;
    // World particles are converted once, at birth, so later movement of the object does not drag
    // them along. Local ones stay in the object's frame and are converted when drawn.
    const Matrix4 toWorld = world ? SimulationToWorld() : Matrix4(1.0f);
    // Directions get the rotation alone, so the object's scale spreads the starting positions but
    // does not alter the speed.
    const Quaternion turn = world ? transform().rotation() : Quaternion(1, 0, 0, 0);
    for (int n = 0; n < count; ++n) {
        Vector3 position(0.0f);
        Vector3 direction(0.0f, 0.0f, 1.0f);
        if (shape.enabled) {
            switch (shape.shapeType) {
                case ParticleSystemShapeType::Cone: {
                    const float around = Random::Range(0.0f, 2.0f * kPi);
                    const float out = std::sqrt(Random::value());  // uniform over the disc
                    const Vector2 disc(std::cos(around) * out, std::sin(around) * out);
                    // The lean grows with the distance from the axis: the centre goes straight
                    // along +Z and the rim leans by the full angle. At 45 degrees, a point halfway
                    // out leans by about 26.6. The clamp keeps the tangent finite.
                    const float lean = std::tan(glm::radians(std::clamp(shape.angle, 0.0f, 89.9f)));
                    position = Vector3(disc * shape.radius, 0.0f);
                    direction = glm::normalize(Vector3(disc * lean, 1.0f));
                    break;
                }
                case ParticleSystemShapeType::Sphere:
                    direction = Random::onUnitSphere();
                    // The cube root spreads the points evenly through the volume, as half the
                    // radius encloses an eighth of it: a value of 0.125 gives 0.5. Each particle
                    // flies straight outwards.
                    position = direction * (shape.radius * std::cbrt(Random::value()));
                    break;
                case ParticleSystemShapeType::Box:
                    // The box is centred on the origin, and its particles keep the default +Z
                    // direction.
                    position = Vector3((Random::value() - 0.5f) * shape.box.x, (Random::value() - 0.5f) * shape.box.y,
                                       (Random::value() - 0.5f) * shape.box.z);
                    break;
            }
        }
        Particle p;
        p.startLifetime = main.startLifetime.Sample();
        const float speed = main.startSpeed.Sample() * main.startSpeedMultiplier;
        p.size = main.startSize.Sample();
        p.rotation = main.startRotation.Sample();
        p.startColor = main.startColor.Sample();
        p.remainingLifetime = p.startLifetime;
        // A particle without a positive lifetime is dropped but still uses up one of the count, so
        // fewer than requested may appear.
        if (p.startLifetime <= 0.0f) continue;
        p.position = world ? Vector3(toWorld * Vector4(position, 1.0f)) : position;
        p.velocity = (world ? turn * direction : direction) * speed;
        particles_.push_back(p);
    }
}

void ParticleSystem::RunStopAction() {
    switch (main.stopAction) {
        case ParticleSystemStopAction::None:
            break;
        case ParticleSystemStopAction::Disable:
            gameObject().SetActive(false);
            break;
        case ParticleSystemStopAction::Destroy:
            World::Get().Destroy(&gameObject());
            break;
        case ParticleSystemStopAction::Callback: {
            // A receiver may add or remove components: call a snapshot, through handles.
            std::vector<Ref<Component>> receivers;
            // This picks out the components that also implement the receiver interface, so the
            // same cast on a live handle below succeeds.
            for (const auto& c : gameObject().components())
                if (dynamic_cast<ParticleSystemStopReceiver*>(c.get())) receivers.emplace_back(c.get());
            for (const Ref<Component>& r : receivers)
                if (Component* c = r.get()) dynamic_cast<ParticleSystemStopReceiver*>(c)->OnParticleSystemStopped();
            break;
        }
    }
}

// ---- drawing ----------------------------------------------------------------

const Texture2D& ParticleSystem::DefaultTexture() {
    // Made once and kept for the whole run, past any renderer's lifetime.
    static const Texture2D* texture = [] {
        constexpr int kSize = 64;
        auto* t = new Texture2D(kSize, kSize);
        std::vector<Color32> pixels(static_cast<std::size_t>(kSize * kSize));
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                // Sampling at pixel centres keeps the disc symmetrical: x = 0 gives about -0.984
                // and x = 63 gives about 0.984.
                const float dx = (static_cast<float>(x) + 0.5f) / (kSize * 0.5f) - 1.0f;
                const float dy = (static_cast<float>(y) + 0.5f) / (kSize * 0.5f) - 1.0f;
                // This is 1 in the middle and 0 at the rim; the clamp makes the corners, which lie
                // beyond the rim, fully transparent.
                const float edge = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
                const float alpha = edge * edge * (3.0f - 2.0f * edge);  // soft falloff to the rim
                pixels[static_cast<std::size_t>(x + y * kSize)] =
                    Color32(255, 255, 255, static_cast<std::uint8_t>(std::lround(alpha * 255.0f)));
            }
        }
        t->SetPixels32(std::move(pixels));
        t->Apply();
        return t;
    }();
    return *texture;
}

const Material& ParticleSystem::DefaultMaterial() {
    // Created on first use and kept, so references and pointers to it in queued draws stay valid.
    // It names no texture, which makes both drawing paths fall back to DefaultTexture().
    static const Material* material = [] {
        auto* m = new Material();
        m->set_name("Default-Particle");
        m->shader = "Particle";
        m->transparent = true;
        return m;
    }();
    return *material;
}

Matrix4 ParticleSystem::SimulationToWorld() const {
    CanvasPlacement placement;
    if (!CanvasPass::PlacementOf(gameObject(), placement)) return transform().localToWorldMatrix();
    // On a canvas the "world" is the canvas, in canvas units from the screen's
    // bottom-left; the local frame is the object's placed one, turned by its rotation.
    const Vector2 origin = placement.origin / placement.canvasScale;
    const Vector2 scale = placement.scale / placement.canvasScale;
    return glm::scale(glm::translate(Matrix4(1.0f), Vector3(origin, 0.0f)), Vector3(scale, 1.0f)) *
           glm::mat4_cast(transform().rotation());
}

void ParticleSystem::LookOf(const Particle& p, Color& color, float& size) const {
    // Age runs from 0 at birth to 1 at death: a lifetime of 4 with 1 left gives 0.75. SetParticles
    // does not check startLifetime, so the division is guarded here.
    const float age =
        p.startLifetime > 0.0f ? std::clamp(1.0f - p.remainingLifetime / p.startLifetime, 0.0f, 1.0f) : 1.0f;
    color = p.startColor;
    if (colorOverLifetime.enabled) color = Multiply(color, Lerp(colorOverLifetime.start, colorOverLifetime.end, age));
    size = p.size;
    // The curve multiplies the particle's own size: size 2, start 1, end 0 and age 0.75 give 0.5.
    if (sizeOverLifetime.enabled) size *= sizeOverLifetime.start + (sizeOverLifetime.end - sizeOverLifetime.start) * age;
}

const Material& ParticleSystem::DrawnMaterial() const { return material ? *material.get() : DefaultMaterial(); }

void ParticleSystem::DrawOnCanvas(float alpha) {
    if (particles_.empty()) return;
    CanvasPlacement placement;
    if (!CanvasPass::PlacementOf(gameObject(), placement)) return;
    const Material& look = DrawnMaterial();
    const Texture2D* texture = look.texture.empty() ? &DefaultTexture() : TextureLibrary::Get(look.texture);
    const Matrix4 toCanvas = SimulationToWorld();
    const bool local = main.simulationSpace == ParticleSystemSimulationSpace::Local;
    // Oldest first: the newest particles lie on top.
    for (const Particle& p : particles_) {
        Color color;
        float size = 0.0f;
        LookOf(p, color, size);
        color = Multiply(color, look.color);
        color.a *= alpha;
        // World particles are already in canvas units, since SpawnParticles put them through this
        // same matrix at birth.
        const Vector3 at = local ? Vector3(toCanvas * Vector4(p.position, 1.0f)) : p.position;
        const Vector2 centre = Vector2(at) * placement.canvasScale;
        const float pixels = size * placement.canvasScale;
        OverlayQuad quad;
        quad.rect = Rect{centre.x - pixels * 0.5f, centre.y - pixels * 0.5f, pixels, pixels};
        quad.texture = texture;
        quad.color = color;
        // The queue keeps this pointer, so the material must stay alive until the overlay is
        // drawn.
        quad.material = &look;
        quad.rotationDegrees = p.rotation;
        Overlay::Draw(quad);
    }
}

void ParticleSystem::CollectDraws(DrawList& out) {
    if (particles_.empty() || livesOnCanvas()) return;

    // Without a main camera, the quads face a viewer at the origin looking along +Z.
    Vector3 right(1, 0, 0), up(0, 1, 0), forward(0, 0, 1), eye(0, 0, 0);
    bool orthographic = true;
    if (const Camera* camera = Camera::main()) {
        const Quaternion turn = camera->transform().rotation();
        right = turn * right;
        up = turn * up;
        forward = turn * forward;
        eye = camera->transform().position();
        orthographic = camera->orthographic;
    }
    const bool local = main.simulationSpace == ParticleSystemSimulationSpace::Local;
    const Matrix4 toWorld = local ? transform().localToWorldMatrix() : Matrix4(1.0f);
    // Vertices are stored relative to this point and the model matrix adds it back, so the two
    // must use the same value.
    const Vector3 origin = transform().position();

    // Back to front, so that overlapping particles blend in the right order.
    const std::size_t count = particles_.size();
    // Indices are sorted instead of the particles themselves, because particles_ must keep its
    // order of birth for the canvas path.
    order_.resize(count);
    depth_.resize(count);
    std::iota(order_.begin(), order_.end(), 0u);
    for (std::size_t i = 0; i < count; ++i) {
        const Vector3 at = local ? Vector3(toWorld * Vector4(particles_[i].position, 1.0f)) : particles_[i].position;
        const Vector3 toParticle = at - eye;
        // An orthographic view orders by depth along its axis, a perspective one by distance. The
        // squared distance is enough, as only the order matters: 3 and 5 become 9 and 25.
        depth_[i] = orthographic ? glm::dot(toParticle, forward) : glm::dot(toParticle, toParticle);
    }
    std::sort(order_.begin(), order_.end(), [this](std::uint32_t a, std::uint32_t b) { return depth_[a] > depth_[b]; });

    mesh_.vertices.resize(count * 4);
    mesh_.indices.resize(count * 6);
    const Vector3 normal = -forward;
    for (std::size_t k = 0; k < count; ++k) {
        const Particle& p = particles_[order_[k]];
        Color color;
        float size = 0.0f;
        LookOf(p, color, size);
        const float half = size * 0.5f;
        const float angle = glm::radians(p.rotation);
        // Both half axes turn together about the view axis. At 90 degrees, r points along up and u
        // along minus right, which is an anticlockwise turn.
        const Vector3 r = (right * std::cos(angle) + up * std::sin(angle)) * half;
        const Vector3 u = (up * std::cos(angle) - right * std::sin(angle)) * half;
        const Vector3 centre = (local ? Vector3(toWorld * Vector4(p.position, 1.0f)) : p.position) - origin;

        Vertex* v = &mesh_.vertices[k * 4];
        v[0] = {centre - r - u, normal, {0, 0}, color};
        v[1] = {centre + r - u, normal, {1, 0}, color};
        v[2] = {centre + r + u, normal, {1, 1}, color};
        v[3] = {centre - r + u, normal, {0, 1}, color};
        const auto base = static_cast<std::uint32_t>(k * 4);
        std::uint32_t* index = &mesh_.indices[k * 6];
        // Two triangles share the diagonal from corner 0 to corner 2. The second particle uses
        // vertices 4, 5, 6 and 4, 6, 7.
        index[0] = base;
        index[1] = base + 1;
        index[2] = base + 2;
        index[3] = base;
        index[4] = base + 2;
        index[5] = base + 3;
    }
    // The vectors were rewritten in place, so without the new version the renderer would keep the
    // vertices it uploaded before.
    mesh_.Touch();

    DrawItem item;
    // The item points at this system's own mesh, so the mesh must stay unchanged until the frame
    // is drawn.
    item.mesh = &mesh_;
    item.material = &DrawnMaterial();
    item.model = glm::translate(Matrix4(1.0f), origin);
    item.castShadows = false;
    item.receiveShadows = false;
    // The fallback goes on the draw item, which leaves a shared material untouched.
    if (item.material->texture.empty()) item.texture = &DefaultTexture();
    out.Add(item);
}

PARCEL_REGISTER_TYPE(ParticleSystem)

}  // namespace engine

// ---- authored values ----------------------------------------------------------

namespace engine::reflect {

// Writes the same two forms that Read accepts: 3 for a constant, [1, 2] for a range.
void FieldOps<ParticleRange>::Write(const ParticleRange& value, OrderedJson& out) {
    if (value.isConstant())
        out = value.max;
    else
        out = OrderedJson::array({value.min, value.max});
}

void FieldOps<ParticleRange>::Read(ParticleRange& value, const Json& in, ReadContext&) {
    if (in.is_number()) {
        value = ParticleRange(in.get<float>());
        return;
    }
    if (in.is_array() && in.size() == 2 && in[0].is_number() && in[1].is_number()) {
        value = ParticleRange(in[0].get<float>(), in[1].get<float>());
        return;
    }
    throw ReadError("expected a number or [min, max]");
}

void FieldOps<ParticleColorRange>::Write(const ParticleColorRange& value, OrderedJson& out) {
    if (value.isConstant()) {
        FieldOps<Color>::Write(value.max, out);
        return;
    }
    OrderedJson a, b;
    FieldOps<Color>::Write(value.min, a);
    FieldOps<Color>::Write(value.max, b);
    out = OrderedJson::array({a, b});
}

void FieldOps<ParticleColorRange>::Read(ParticleColorRange& value, const Json& in, ReadContext& context) {
    // Nested arrays mark a pair of colours. An array of two plain numbers fails this test and goes
    // on to the single-colour branch.
    if (in.is_array() && in.size() == 2 && in[0].is_array() && in[1].is_array()) {
        Color a, b;
        FieldOps<Color>::Read(a, in[0], context);
        FieldOps<Color>::Read(b, in[1], context);
        value = ParticleColorRange(a, b);
        return;
    }
    // The emptiness test must come before in[0] is looked at; an empty array ends in the error
    // below.
    if (in.is_array() && !in.empty() && in[0].is_number()) {
        Color c;
        FieldOps<Color>::Read(c, in, context);
        value = ParticleColorRange(c);
        return;
    }
    throw ReadError("expected a colour [r, g, b, a] or two colours [[r, g, b, a], [r, g, b, a]]");
}


}  // namespace engine::reflect
