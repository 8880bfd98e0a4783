#pragma once
// A particle emitter: it launches small camera-facing quads from a shape,
// moves them under gravity for their lifetime and draws them alpha blended
// with the "Particle" shader and a soft round texture.
//
// States. A system is stopped, playing or paused.
// - Play() starts it (and, by default, every particle system below it in the
//   hierarchy). A stopped system starts a new cycle at time 0; a paused one
//   resumes; a playing one that is still emitting carries on; a playing one
//   that has finished emitting (not looping, past `duration`) starts a new
//   cycle. With `playOnAwake` a system plays each time it becomes enabled
//   and active (so a reactivated effect plays again).
// - A looping system emits until stopped. A non-looping one emits for
//   `duration` seconds, stays playing while its particles live and becomes
//   stopped when the last one dies.
// - Stop() ends emission at once (StopEmitting: live particles fly on and
//   die; StopEmittingAndClear: they vanish). Pause() freezes everything;
//   Clear() removes the live particles and leaves the state alone.
// - Emit(n) adds n particles at once whatever the state; live particles of
//   a stopped system are still simulated until they die.
//
// Stop action. When a system goes from playing (or paused) to stopped, by
// Stop() or by reaching the end of a non-looping cycle, its stop action is
// due; it is carried out once, in the first update at which no particle of
// the system is left alive: None does nothing, Disable deactivates the
// system's object, Destroy destroys it, Callback calls
// OnParticleSystemStopped() on every component of the object that
// implements ParticleSystemStopReceiver. Playing again before then cancels it.
//
// Simulation. Each frame (OnUpdate), while the object is active and the
// component enabled, the system advances by the scaled frame time times
// `main.simulationSpeed`: particles age and die when their remaining
// lifetime reaches zero, the rest move (with gravity (0, -9.81, 0) times
// `main.gravityModifier`, integrated exactly for constant acceleration),
// then the emission of that interval is added: `emission.rateOverTime`
// particles a second (fractions carry over) and every burst cycle whose time
// has come. New particles start at age 0. Random choices draw from
// engine::Random, so a seeded run repeats exactly.
//
// Space. With `simulationSpace` Local, particle positions and velocities are
// kept in the system object's local frame and move with it; with World
// they are kept in world space from the moment of emission. GetParticles and
// SetParticles read and write them in that space. Sizes are metres.
//
// On a canvas (the object or an ancestor carries a Canvas) the system draws
// in the canvas's overlay instead of the 3D view, among the canvas's other
// graphics in hierarchy order and faded by its canvas groups (see
// Renderable.h). Positions, speeds and sizes are then canvas units: Local
// space is the object's placed frame on the canvas (its RectTransform, or its
// x, y inside the element above), World space is the canvas itself, from the
// screen's bottom-left. The object's rotation still turns the shape, so a
// system turned 90 degrees about x emits down the screen; gravity is (0,
// -9.81) canvas units a second squared times `gravityModifier`.
//
// Blending follows the material's `blend` (Material.h): "Alpha" by default,
// "Additive" for glows that brighten what lies behind them, in the 3D view and
// on a canvas.
//
// Shapes emit along the object's forward axis (+z): Cone from a disc of
// `radius` in the xy plane, the direction leaning out up to `angle` degrees
// at the rim (a radius of 0 gives a point source spraying inside the cone);
// Sphere from inside a ball of `radius`, outwards; Box from inside a box of
// size `box`, straight forward. With the shape disabled particles start at
// the origin going forward.
//
// Authored fields (a template's "fields" of type "ParticleSystem"):
//   "main": {"duration": 5, "loop": true, "startLifetime": 5 or [min, max],
//            "startSpeed": 5 or [min, max], "startSpeedMultiplier": 1,
//            "startSize": 1 or [min, max], "startRotation": 0 or [min, max],
//            "startColor": [r, g, b, a] or [[r, g, b, a], [r, g, b, a]] (a
//            random mix of the two), "gravityModifier": 0,
//            "simulationSpeed": 1, "maxParticles": 1000, "playOnAwake": true,
//            "simulationSpace": "Local" | "World",
//            "stopAction": "None" | "Disable" | "Destroy" | "Callback"}
//   "emission": {"enabled": true, "rateOverTime": 10,
//                "bursts": [{"time": 0, "count": 30 or [min, max], "cycles": 1,
//                            "interval": 0.01}]}    (cycles 0: repeat forever)
//   "shape": {"enabled": true, "shapeType": "Cone" | "Sphere" | "Box",
//             "angle": 25, "radius": 1, "box": [1, 1, 1]}
//   "colorOverLifetime": {"enabled": false, "start": [1,1,1,1], "end": [1,1,1,0]}
//   "sizeOverLifetime": {"enabled": false, "start": 1, "end": 0}
//   "material": {"asset": "Materials/FxParticle"} (none: the built-in white
//               "Particle" material; a material without a texture gets the
//               soft round one)
// Enumerations may also be written as their numbers.

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/reflect/NamedEnum.h"
#include "engine/render/Renderable.h"

namespace engine {

class Texture2D;

enum class ParticleSystemStopAction { None = 0, Disable = 1, Destroy = 2, Callback = 3 };
enum class ParticleSystemSimulationSpace { Local = 0, World = 1 };
enum class ParticleSystemStopBehavior { StopEmitting = 0, StopEmittingAndClear = 1 };
enum class ParticleSystemShapeType { Cone = 0, Sphere = 1, Box = 2 };

// A live particle, in the system's simulation space.
struct Particle {
    Vector3 position{0, 0, 0};
    Vector3 velocity{0, 0, 0};  // metres per second
    Color startColor = Color::white();
    float remainingLifetime = 0.0f;  // seconds; a particle at or below 0 is dead
    float startLifetime = 0.0f;
    float size = 1.0f;      // start size, metres (size over lifetime multiplies it)
    float rotation = 0.0f;  // degrees, turning the quad about the view axis
};

// A number that is a constant (min == max) or drawn uniformly from [min, max]
// for each particle.
struct ParticleRange {
    float min = 0.0f;
    float max = 0.0f;
    ParticleRange() = default;
    ParticleRange(float constant) : min(constant), max(constant) {}
    ParticleRange(float low, float high) : min(low), max(high) {}
    bool isConstant() const { return min == max; }
    // The value of a constant (the upper end of a range).
    float constant() const { return max; }
    float Sample() const;
};

// A colour that is a constant or a random mix of two colours.
struct ParticleColorRange {
    Color min = Color::white();
    Color max = Color::white();
    ParticleColorRange() = default;
    ParticleColorRange(Color constant) : min(constant), max(constant) {}
    ParticleColorRange(Color a, Color b) : min(a), max(b) {}
    bool isConstant() const { return min == max; }
    Color constant() const { return max; }
    Color Sample() const;
};

struct ParticleMain : reflect::Reflected {
    PARCEL_TYPE(ParticleMain, ::engine::reflect::Reflected)
public:
    float duration = 5.0f;  // seconds of one emission cycle
    bool loop = true;
    ParticleRange startLifetime{5.0f};
    ParticleRange startSpeed{5.0f};
    float startSpeedMultiplier = 1.0f;  // multiplies startSpeed
    ParticleRange startSize{1.0f};
    ParticleRange startRotation{0.0f};  // degrees
    ParticleColorRange startColor;
    float gravityModifier = 0.0f;       // times (0, -9.81, 0)
    float simulationSpeed = 1.0f;       // multiplies the time the system advances by
    int maxParticles = 1000;            // emission beyond this many live particles is dropped
    bool playOnAwake = true;
    ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
    ParticleSystemStopAction stopAction = ParticleSystemStopAction::None;

    static void Describe(reflect::Fields<ParticleMain>& f);
};

struct ParticleBurst : reflect::Reflected {
    PARCEL_TYPE(ParticleBurst, ::engine::reflect::Reflected)
public:
    float time = 0.0f;           // seconds into the cycle of the first burst
    ParticleRange count{30.0f};  // particles per burst (a range draws a whole number)
    int cycles = 1;              // bursts per emission cycle; 0 or less: repeat until the cycle ends
    float interval = 0.01f;      // seconds between the bursts of one cycle

    ParticleBurst() = default;
    ParticleBurst(float t, ParticleRange n, int cycleCount = 1, float repeatInterval = 0.01f)
        : time(t), count(n), cycles(cycleCount), interval(repeatInterval) {}

    static void Describe(reflect::Fields<ParticleBurst>& f);
};

struct ParticleEmission : reflect::Reflected {
    PARCEL_TYPE(ParticleEmission, ::engine::reflect::Reflected)
public:
    bool enabled = true;
    float rateOverTime = 10.0f;  // particles a second
    std::vector<ParticleBurst> bursts;

    static void Describe(reflect::Fields<ParticleEmission>& f);
};

struct ParticleShape : reflect::Reflected {
    PARCEL_TYPE(ParticleShape, ::engine::reflect::Reflected)
public:
    bool enabled = true;
    ParticleSystemShapeType shapeType = ParticleSystemShapeType::Cone;
    float angle = 25.0f;  // cone: degrees from the axis at the rim (held below 90)
    float radius = 1.0f;  // cone: disc radius; sphere: ball radius
    Vector3 box{1, 1, 1};

    static void Describe(reflect::Fields<ParticleShape>& f);
};

// Multiplies each particle's colour, from `start` at birth to `end` at death.
struct ParticleColorOverLifetime : reflect::Reflected {
    PARCEL_TYPE(ParticleColorOverLifetime, ::engine::reflect::Reflected)
public:
    bool enabled = false;
    Color start = Color::white();
    Color end{1, 1, 1, 0};

    static void Describe(reflect::Fields<ParticleColorOverLifetime>& f);
};

// Multiplies each particle's size, from `start` at birth to `end` at death.
struct ParticleSizeOverLifetime : reflect::Reflected {
    PARCEL_TYPE(ParticleSizeOverLifetime, ::engine::reflect::Reflected)
public:
    bool enabled = false;
    float start = 1.0f;
    float end = 0.0f;

    static void Describe(reflect::Fields<ParticleSizeOverLifetime>& f);
};

// Implemented by a component that wants to hear that a particle system on
// its object has stopped (stop action Callback).
class ParticleSystemStopReceiver {
public:
    virtual ~ParticleSystemStopReceiver() = default;
    virtual void OnParticleSystemStopped() = 0;
};

class ParticleSystem : public Renderable {
    PARCEL_TYPE(ParticleSystem, ::engine::Renderable)
public:
    ParticleMain main;
    ParticleEmission emission;
    ParticleShape shape;
    ParticleColorOverLifetime colorOverLifetime;
    ParticleSizeOverLifetime sizeOverLifetime;
    Ref<Material> material;

    static void Describe(reflect::Fields<ParticleSystem>& f);

    ParticleSystem();
    ~ParticleSystem() override;

    // withChildren: also every particle system below this object, depth first.
    void Play(bool withChildren = true);
    void Stop(bool withChildren = true,
              ParticleSystemStopBehavior stopBehavior = ParticleSystemStopBehavior::StopEmitting);
    void Pause(bool withChildren = true);
    void Clear(bool withChildren = true);
    // Adds count particles at once (up to maxParticles live ones).
    void Emit(int count);

    bool isPlaying() const { return state_ == State::Playing; }
    bool isStopped() const { return state_ == State::Stopped; }
    bool isPaused() const { return state_ == State::Paused; }
    // Playing and still inside its emission time.
    bool isEmitting() const { return state_ == State::Playing && !cycleDone_; }
    // Playing, paused, or with live particles.
    bool IsAlive() const { return state_ != State::Stopped || !particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    // Seconds into the current emission cycle.
    float time() const { return static_cast<float>(time_); }

    // Copies the live particles into `out` (resized to their count, its
    // capacity kept) and returns their count.
    int GetParticles(std::vector<Particle>& out) const;
    // Replaces the live particles by the first `size` of `particles` (all of
    // them when size is negative), at most maxParticles; those whose
    // remaining lifetime is at or below 0 are dropped.
    void SetParticles(const std::vector<Particle>& particles, int size = -1);

    void CollectDraws(DrawList& out) override;
    void DrawOnCanvas(float alpha) override;

    // The soft round texture particles are drawn with (made once, applied).
    static const Texture2D& DefaultTexture();
    // The built-in white "Particle" material.
    static const Material& DefaultMaterial();

protected:
    void OnEnable() override;
    void OnUpdate() override;

private:
    enum class State { Stopped, Playing, Paused };

    template <class F>
    void ForSubtree(bool withChildren, F&& f);
    void PlaySelf();
    void StopSelf(ParticleSystemStopBehavior stopBehavior);
    void Simulate(float dt);
    void RunEmission(double dt);
    void SpawnParticles(int count);
    void RunStopAction();
    // The simulation's local frame to its world: the object's transform, or
    // on a canvas its placement there in canvas units.
    Matrix4 SimulationToWorld() const;
    // A particle's colour and size at its age.
    void LookOf(const Particle& p, Color& color, float& size) const;
    const Material& DrawnMaterial() const;

    State state_ = State::Stopped;
    double time_ = 0.0;            // seconds into the cycle
    double rateCarry_ = 0.0;       // fractional particles owed by rateOverTime
    bool cycleDone_ = false;       // a non-looping cycle reached its end
    bool stopActionDue_ = false;
    std::vector<int> burstsFired_;  // per burst: cycles fired in this emission cycle
    std::vector<Particle> particles_;

    // Draw data, rebuilt each frame and kept to avoid allocating.
    Mesh mesh_;
    std::vector<std::uint32_t> order_;
    std::vector<float> depth_;
};

}  // namespace engine

namespace engine::reflect {

template <>
struct FieldOps<ParticleRange> {
    static void Write(const ParticleRange& value, OrderedJson& out);
    static void Read(ParticleRange& value, const Json& in, ReadContext& context);
    static void Copy(ParticleRange& value, const ParticleRange& source, const CopyContext&) { value = source; }
};

template <>
struct FieldOps<ParticleColorRange> {
    static void Write(const ParticleColorRange& value, OrderedJson& out);
    static void Read(ParticleColorRange& value, const Json& in, ReadContext& context);
    static void Copy(ParticleColorRange& value, const ParticleColorRange& source, const CopyContext&) {
        value = source;
    }
};

// Enumerations of the particle system, authored by name or by number.
template <> struct EnumNames<ParticleSystemStopAction> {
    static constexpr const char* kNames[] = {"None", "Disable", "Destroy", "Callback"};
};
template <> struct EnumNames<ParticleSystemSimulationSpace> {
    static constexpr const char* kNames[] = {"Local", "World"};
};
template <> struct EnumNames<ParticleSystemShapeType> {
    static constexpr const char* kNames[] = {"Cone", "Sphere", "Box"};
};

}  // namespace engine::reflect
