// Cost of one 3D physics step with 50 packages in flight: 0.4-unit dynamic
// boxes fired at about 50 units per second in varied directions over a ground
// plane, through a handful of trigger volumes and into a few thin walls. Each
// package is fired again from the launch ring every 40 steps (staggered), so
// the scene stays in flight instead of settling.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/loop/FrameLoop.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace {

using engine::Vector3;

constexpr int kPackages = 50;
constexpr int kRelaunchSteps = 40;
constexpr float kStep = 0.02f;

// Counts the moments delivered, so the benchmark also shows that they happen.
class MomentCounter : public engine::Component {
    PARCEL_TYPE(MomentCounter, ::engine::Component)
public:
    long contacts = 0;
    long triggers = 0;

protected:
    void OnCollisionEnter(const engine::Collision&) override { ++contacts; }
    void OnTriggerEnter(engine::Collider&) override { ++triggers; }
};

engine::GameObject* Box(const char* name, Vector3 position, Vector3 size, bool trigger) {
    engine::GameObject* object = engine::World::Get().CreateGameObject(name);
    object->transform().set_position(position);
    auto* collider = object->AddComponent<engine::BoxCollider>();
    collider->set_size(size);
    collider->set_isTrigger(trigger);
    return object;
}

struct FlightField {
    std::vector<engine::Rigidbody*> packages;
    std::vector<MomentCounter*> counters;
    long step = 0;

    FlightField() {
        engine::FrameLoop::Reset();
        Box("Ground", {0, -0.5f, 0}, {200, 1, 200}, false);
        // Walls 0.2 thick and trigger volumes 0.3 deep on rings around the launch point.
        for (int i = 0; i < 6; ++i) {
            const float angle = 6.2831853f * static_cast<float>(i) / 6.0f;
            const Vector3 out(std::cos(angle), 0, std::sin(angle));
            engine::GameObject* wall = Box("Wall", 18.0f * out + Vector3(0, 2, 0), {0.2f, 4, 6}, false);
            wall->transform().set_eulerAngles(Vector3(0, -glm::degrees(angle), 0));
            counters.push_back(wall->AddComponent<MomentCounter>());
            engine::GameObject* goal = Box("Goal", 9.0f * out + Vector3(0, 2, 0), {0.3f, 4, 4}, true);
            goal->transform().set_eulerAngles(Vector3(0, -glm::degrees(angle + 0.5f), 0));
            counters.push_back(goal->AddComponent<MomentCounter>());
        }
        for (int k = 0; k < kPackages; ++k) {
            engine::GameObject* parcel = Box("Package", Launch(k), {0.4f, 0.4f, 0.4f}, false);
            parcel->set_tag("Package");
            packages.push_back(parcel->AddComponent<engine::Rigidbody>());
            counters.push_back(parcel->AddComponent<MomentCounter>());
        }
        for (int k = 0; k < kPackages; ++k) Fire(k);
    }

    static Vector3 Launch(int k) {
        const float angle = 0.7f * static_cast<float>(k);
        return Vector3(std::cos(angle), 0, std::sin(angle)) * 1.5f + Vector3(0, 2.5f, 0);
    }

    // Fired outwards at about 50 units per second, a little up or down.
    void Fire(int k) {
        engine::Rigidbody& body = *packages[static_cast<std::size_t>(k)];
        const float angle = 0.7f * static_cast<float>(k) + 0.013f * static_cast<float>(step % 97);
        const float speed = 45.0f + static_cast<float>((k * 7 + step) % 11);
        const float climb = 0.15f * static_cast<float>((k % 5) - 2);
        body.transform().set_position(Launch(k));
        body.set_velocity(glm::normalize(Vector3(std::cos(angle), climb, std::sin(angle))) * speed);
        body.set_angularVelocity(Vector3(0.5f * static_cast<float>(k % 3), 1.0f, 0.0f));
    }

    void Step() {
        for (int k = 0; k < kPackages; ++k)
            if ((step + k) % kRelaunchSteps == 0) Fire(k);
        engine::PhysicsWorld::Get().Step(kStep);
        ++step;
    }

    long Contacts() const {
        long total = 0;
        for (const MomentCounter* c : counters) total += c->contacts;
        return total;
    }
    long Triggers() const {
        long total = 0;
        for (const MomentCounter* c : counters) total += c->triggers;
        return total;
    }
};

void BM_PhysicsStep_50PackagesInFlight(benchmark::State& state) {
    FlightField field;
    for (int i = 0; i < 2 * kRelaunchSteps; ++i) field.Step();  // every package fired once from the ring
    const long contactsBefore = field.Contacts();
    const long triggersBefore = field.Triggers();
    for (auto _ : state) field.Step();
    const double steps = static_cast<double>(state.iterations());
    state.counters["contacts_per_step"] = static_cast<double>(field.Contacts() - contactsBefore) / steps;
    state.counters["triggers_per_step"] = static_cast<double>(field.Triggers() - triggersBefore) / steps;
    engine::FrameLoop::Reset();
}
BENCHMARK(BM_PhysicsStep_50PackagesInFlight)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
