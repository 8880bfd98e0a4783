/*
 * Runs timed changes of floats, vectors and transform channels, delayed calls, and sequences that
 * play such tweens one after another. Handles carry an index and a generation, which Live turns
 * into a slot or null. Update walks one list: a free-standing tween keeps its own clock, while a
 * sequence keeps the clock for its children and sets them through RenderChild. StartTween captures
 * the start value and Write eases and stores the current one. A kill ends a slot at once, but
 * Compact recycles it later, when busy_ is 0, because callbacks may kill or create tweens while
 * callers still hold slot references.
 */
#include "engine/tween/Tweens.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <exception>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace engine::tween {
namespace detail {
namespace {

// Elapsed time within this of the duration counts as the end of the cycle, so
// that accumulated frame deltas (five 0.02 s frames) complete a 0.1 s cycle.
constexpr float kEpsilon = 1e-5f;
// Marks an entry of active_ as a sequence slot, so one list can hold both kinds in creation order.
// Sequence slot 3 is listed as 0x80000003; the bit has to be masked off before the entry is used
// as an index.
constexpr std::uint32_t kSequenceBit = 0x80000000u;

// A slot goes Free, Active, Dead and back to Free. Dead means ended but not yet recycled: its
// callbacks are still in place, since one of them may be running.
enum class SlotState : std::uint8_t { Free, Active, Dead };
// Selects which accessors StartTween and Write use. Delayed has no value at all; it is a tween
// whose cycle end runs a callback.
enum class ValueKind : std::uint8_t { Float, Vector, Transform, Delayed };

// What a tween reaches only when it starts, ends a cycle or is set up; kept
// apart so that the per-frame data of many tweens packs densely.
struct TweenCallbacks {
    std::function<float()> getFloat;
    std::function<Vector3()> getVector;
    std::function<void(Vector3)> setVector;
    Action call;  // a delayed call's callback
    Action onComplete;
    Action onStepComplete;
};

struct TweenSlot {
    SlotState state = SlotState::Free;
    ValueKind kind = ValueKind::Float;
    Channel channel = Channel::Position;
    Ease ease = Ease::OutQuad;
    LoopType loopType = LoopType::Restart;
    bool started = false;
    bool fresh = false;  // created outside an update: its first update counts no time
    bool ignoreTimeScale = false;
    // Whether the callbacks are set, so that the end of a cycle reaches for
    // the callbacks (kept apart, below) only when there is one to call.
    bool hasStepCallback = false;
    bool hasCompleteCallback = false;
    std::uint32_t generation = 0;
    // At least 1, or -1 for endless; SetLoops turns 0 into 1 and any negative count into -1.
    int loops = 1;
    int completedLoops = 0;
    // While this is set, UpdateTween and KillMatching pass the tween over, and its time comes from
    // the sequence.
    std::int32_t parent = -1;  // sequence slot driving this tween
    float duration = 0.0f;
    float elapsed = 0.0f;       // within the current cycle
    // A float tween uses x alone, and so does the LocalY channel, so one pair of vectors serves
    // all kinds of value.
    Vector3 from{0.0f};
    Vector3 to{0.0f};
    // For a transform tween this is the same object as the raw transform pointer below. That
    // pointer may be followed only after Reachable has checked the owner.
    Ref<Object> owner;
    std::function<void(float)> setFloat;
    Transform* transform = nullptr;
    // Compared by address to find the tweens of an object; its lifetime is watched through
    // targetLife or owner.
    const Object* target = nullptr;
    Ref<const Object> targetLife;  // unset when the target is the owner or none
    TweenCallbacks* cold = nullptr;  // this slot's entry in the parallel pool
    std::int64_t createdFrame = 0;
    float sequenceTime = -1.0f; // last local time rendered by the parent sequence this cycle
};

// Fixed-size blocks: elements never move when the pool grows, and index
// lookup is a shift and a mask.
template <class T>
class ChunkedPool {
public:
    static constexpr std::size_t kShift = 8;
    static constexpr std::size_t kChunk = std::size_t{1} << kShift;

    // Index 300 is chunk 1 (300 >> 8), element 44 (300 & 255). There is no bounds check, so Live
    // tests a handle's index against size() first.
    T& operator[](std::size_t i) { return chunks_[i >> kShift][i & (kChunk - 1)]; }
    const T& operator[](std::size_t i) const { return chunks_[i >> kShift][i & (kChunk - 1)]; }
    std::size_t size() const { return size_; }
    // Adds whole chunks but counts the exact request: 300 elements take two chunks of 256 and
    // size() says 300. A smaller n changes nothing, so indices already handed out stay valid.
    void resize(std::size_t n) {
        while (chunks_.size() * kChunk < n) chunks_.push_back(std::make_unique<T[]>(kChunk));
        size_ = std::max(size_, n);
    }
    void clear() {
        chunks_.clear();
        size_ = 0;
    }

private:
    std::vector<std::unique_ptr<T[]>> chunks_;
    std::size_t size_ = 0;
};

// One step of a sequence's timeline. Index and generation name a tween the way a handle does, so a
// child that was killed is noticed even after its slot has gone to another tween.
struct SequenceItem {
    enum class Type : std::uint8_t { Tween, Interval, Callback };
    Type type = Type::Interval;
    bool fired = false;  // a callback step, in the current cycle
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    float position = 0.0f;
    // All cycles of a tween step together, the gap of an interval, and 0 for a callback.
    float duration = 0.0f;
    Action callback;
};

struct SequenceSlot {
    std::uint32_t generation = 0;
    SlotState state = SlotState::Free;
    LoopType loopType = LoopType::Restart;
    bool started = false;
    bool fresh = false;
    bool ignoreTimeScale = false;
    int loops = 1;
    int completedLoops = 0;
    std::int64_t createdFrame = 0;
    float duration = 0.0f;  // one cycle
    float elapsed = 0.0f;   // within the current cycle
    // Runs from 0 up to duration in backward yoyo cycles too; Render does the mirroring.
    float cursor = 0.0f;    // cycle time last rendered
    const Object* target = nullptr;
    Action onComplete;
    Action onStepComplete;
    std::vector<SequenceItem> items;
};

// Cycles that take up room on a timeline. An endless tween counts as one, since an infinite step
// would leave no place for the steps after it.
int CycleCount(int loops) { return loops < 0 ? 1 : std::max(loops, 1); }
// False for endless loops whatever the count, so those end by a kill.
bool LastCycleDone(int loops, int completed) { return loops >= 0 && completed >= std::max(loops, 1); }
// The cycle progress at which a finished tween rests: a yoyo with an even
// number of cycles ends where it began.
float FinalProgress(LoopType type, int loops, int completed) {
    if (type != LoopType::Yoyo) return 1.0f;
    // An endless yoyo has no last cycle, so it rests where the current one was heading: after 3
    // completed cycles it is on its way back, which gives 0; after 2 it is going out, which gives
    // 1.
    if (loops < 0) return (completed & 1) ? 0.0f : 1.0f;
    return (CycleCount(loops) % 2 == 0) ? 0.0f : 1.0f;
}

// Brings an angle difference into the range above -180 up to and including 180. From 350 to 10 the
// difference is -340, which becomes 20; exactly -180 becomes 180, so a half turn goes the positive
// way.
float WrapAngle(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d <= -180.0f) d += 360.0f;
    return d;
}

// The start value of a transform tween. LocalY delivers the height in x, the component in which
// WriteChannel expects it.
Vector3 ReadChannel(const Transform& t, Channel channel) {
    switch (channel) {
        case Channel::Position: return t.position();
        case Channel::LocalPosition: return t.localPosition();
        case Channel::LocalY: return Vector3(t.localPosition().y, 0.0f, 0.0f);
        case Channel::LocalScale: return t.localScale();
        case Channel::Rotation: return t.eulerAngles();
        case Channel::LocalRotation: return t.localEulerAngles();
    }
    return Vector3(0.0f);
}

void WriteChannel(Transform& t, Channel channel, Vector3 v) {
    switch (channel) {
        case Channel::Position: t.set_position(v); break;
        case Channel::LocalPosition: t.set_localPosition(v); break;
        case Channel::LocalY: {
            // The position is read again at each write, so changes that others made to x and z
            // since the last frame survive.
            Vector3 p = t.localPosition();
            p.y = v.x;
            t.set_localPosition(p);
            break;
        }
        case Channel::LocalScale: t.set_localScale(v); break;
        case Channel::Rotation: t.set_eulerAngles(v); break;
        case Channel::LocalRotation: t.set_localEulerAngles(v); break;
    }
}

}  // namespace

// The world's tweens: a new world starts with none, safe mode on and the
// default capacity.
class TweenSystem final : public WorldExtension {
public:
    // Looks up the current world's extension at each call, so a handle is resolved in the world
    // that is current then, not the one it was made in.
    static TweenSystem& Get() { return World::Get().Extension<TweenSystem>(); }

    TweenSystem() { EnsureCapacity(Tweens::kDefaultTweenCapacity, Tweens::kDefaultSequenceCapacity); }

    // ---- handles ---------------------------------------------------------
    TweenSlot* Live(Tween h) {
        // Generation 0 marks free and dead slots and is never given to a live one. The index check
        // covers handles made when the pool was larger, such as before a Reset or in another
        // world.
        if (h.generation_ == 0 || h.index_ >= tweens_.size()) return nullptr;
        TweenSlot& s = tweens_[h.index_];
        return (s.generation == h.generation_ && s.state == SlotState::Active) ? &s : nullptr;
    }
    SequenceSlot* Live(engine::tween::Sequence h) {
        if (h.generation_ == 0 || h.index_ >= sequences_.size()) return nullptr;
        SequenceSlot& q = sequences_[h.index_];
        return (q.generation == h.generation_ && q.state == SlotState::Active) ? &q : nullptr;
    }

    // ---- creation --------------------------------------------------------
    Tween NewFloat(Ref<Object> owner, std::function<float()> getter, std::function<void(float)> setter, float end,
                   float duration) {
        const std::uint32_t i = AllocTween();
        TweenSlot& s = tweens_[i];
        s.kind = ValueKind::Float;
        s.owner = std::move(owner);
        s.cold->getFloat = std::move(getter);
        s.setFloat = std::move(setter);
        // The start value is not read here but in StartTween, at the first update, so changes made
        // to the value between creation and start are taken into account.
        s.to = Vector3(end, 0.0f, 0.0f);
        s.duration = std::max(duration, 0.0f);
        return Tween(i, s.generation);
    }
    Tween NewVector(Ref<Object> owner, std::function<Vector3()> getter, std::function<void(Vector3)> setter,
                    Vector3 end, float duration) {
        const std::uint32_t i = AllocTween();
        TweenSlot& s = tweens_[i];
        s.kind = ValueKind::Vector;
        s.owner = std::move(owner);
        s.cold->getVector = std::move(getter);
        s.cold->setVector = std::move(setter);
        s.to = end;
        s.duration = std::max(duration, 0.0f);
        return Tween(i, s.generation);
    }
    Tween NewTransform(Transform& transform, Channel channel, Vector3 end, float duration) {
        const std::uint32_t i = AllocTween();
        TweenSlot& s = tweens_[i];
        s.kind = ValueKind::Transform;
        // Being the owner makes Reachable guard the raw pointer, and being the target as well lets
        // KillMatching find the tween by its transform.
        s.owner = Ref<Object>(&transform);
        s.transform = &transform;
        s.target = &transform;
        s.channel = channel;
        s.to = end;
        s.duration = std::max(duration, 0.0f);
        return Tween(i, s.generation);
    }
    Tween NewDelayedCall(float delay, Action callback, bool ignoreTimeScale) {
        const std::uint32_t i = AllocTween();
        TweenSlot& s = tweens_[i];
        s.kind = ValueKind::Delayed;
        s.cold->call = std::move(callback);
        // The delay is the length of one cycle, so SetLoops on a delayed call repeats it at that
        // interval.
        s.duration = std::max(delay, 0.0f);
        s.ignoreTimeScale = ignoreTimeScale;
        return Tween(i, s.generation);
    }
    engine::tween::Sequence NewSequence() {
        const std::uint32_t i = AllocSequence();
        return engine::tween::Sequence(i, sequences_[i].generation);
    }

    // ---- sequence building ----------------------------------------------
    void Append(SequenceSlot& q, std::uint32_t seqIndex, Tween tween) {
        TweenSlot* s = Live(tween);
        if (!s) return;
        // Two parents would both write the tween's value and both kill it, so the first sequence
        // keeps it.
        if (s->parent >= 0) {
            Log::Warning("[Tween] A tween can be in one sequence only; Append ignored.");
            return;
        }
        // From here on the sequence alone drives the tween and ends it with itself.
        s->parent = static_cast<std::int32_t>(seqIndex);
        activeDirty_ = true;  // it leaves the list of tweens updated by themselves
        SequenceItem item;
        item.type = SequenceItem::Type::Tween;
        item.index = tween.index_;
        item.generation = tween.generation_;
        PushItem(q, std::move(item));
    }
    void PushItem(SequenceSlot& q, SequenceItem item) {
        q.items.push_back(std::move(item));
        Layout(q);
    }
    // Positions every step on the timeline, each after the one before it.
    void Layout(SequenceSlot& q) {
        // Recomputed from the start each time. A tween of 1 s with 2 loops, an interval of 0.5 s
        // and a tween of 1 s land at 0, 2 and 2.5, which makes the cycle 3.5 s long.
        float position = 0.0f;
        for (SequenceItem& item : q.items) {
            item.position = position;
            if (item.type == SequenceItem::Type::Tween) {
                // A dead child keeps the length it had at the last layout, so the steps after it
                // do not move forward.
                if (TweenSlot* c = LiveChild(item))
                    item.duration = c->duration * static_cast<float>(CycleCount(c->loops));
            }
            position += item.duration;
        }
        q.duration = position;
    }
    TweenSlot* LiveChild(const SequenceItem& item) {
        TweenSlot& c = tweens_[item.index];
        return (c.generation == item.generation && c.state == SlotState::Active) ? &c : nullptr;
    }

    // ---- kills -----------------------------------------------------------
    void KillTween(std::uint32_t i) {
        TweenSlot& s = tweens_[i];
        // Makes a second kill harmless. Without it the slot would enter deadTweens_ twice and
        // later be handed out to two tweens.
        if (s.state != SlotState::Active) return;
        s.state = SlotState::Dead;
        // Every handle to the tween goes stale here, and code holding the old generation sees the
        // change after a callback returns. The slot's other contents stay until Compact.
        s.generation = 0;
        --liveTweens_;
        deadTweens_.push_back(i);
    }
    void KillSequence(std::uint32_t si) {
        SequenceSlot& q = sequences_[si];
        if (q.state != SlotState::Active) return;
        q.state = SlotState::Dead;
        q.generation = 0;
        --liveSequences_;
        // Children are killed with the sequence because they have left active_ or are about to, so
        // nothing else would ever advance or free them.
        for (const SequenceItem& item : q.items)
            if (item.type == SequenceItem::Type::Tween && LiveChild(item)) KillTween(item.index);
        deadSequences_.push_back(si);
    }
    // A tween inside a sequence takes the whole sequence with it.
    void KillRoot(std::uint32_t i) {
        // Used when a tween fails or its object is gone. A kill through the tween's own handle
        // goes to KillTween instead and leaves the rest of the sequence playing.
        const std::int32_t parent = tweens_[i].parent;
        if (parent >= 0 && sequences_[static_cast<std::uint32_t>(parent)].state == SlotState::Active)
            KillSequence(static_cast<std::uint32_t>(parent));
        else
            KillTween(i);
    }

    void CompleteTween(std::uint32_t i) {
        const std::uint32_t gen = tweens_[i].generation;
        // A tween completed before its first update still needs its start value, because a yoyo
        // with an even number of cycles comes to rest there.
        if (!tweens_[i].started && !StartTween(i)) return;
        {
            TweenSlot& s = tweens_[i];
            if (!Write(i, FinalProgress(s.loopType, s.loops, s.completedLoops))) return;
        }
        // Completing a delayed call early runs its callback now, once, whatever number of loops
        // was left.
        if (tweens_[i].kind == ValueKind::Delayed && !InvokeFor(i, gen, tweens_[i].cold->call)) return;
        // The tween dies before onComplete runs, so the callback sees an inactive handle and a
        // Kill from inside it does nothing. The Action itself is still there, since Invoke raises
        // busy_ and so holds off Compact.
        KillTween(i);
        Invoke(tweens_[i].cold->onComplete);
    }
    void CompleteSequence(std::uint32_t si) {
        SequenceSlot& q = sequences_[si];
        const std::uint32_t gen = q.generation;
        if (!q.started) StartSequence(q);
        // Jumps the children to where the sequence would rest. Callback steps and the children's
        // own callbacks are not run on this path; the sequence's onComplete is.
        const bool atStart = FinalProgress(q.loopType, q.loops, q.completedLoops) == 0.0f;
        const std::size_t n = q.items.size();
        for (std::size_t k = 0; k < n; ++k) {
            // When several steps change the same property, the last write stands. Ending at the
            // start therefore goes backwards, so that the first step has the final say; ending at
            // the end goes forwards.
            const SequenceItem& item = q.items[atStart ? n - 1 - k : k];
            if (item.type != SequenceItem::Type::Tween || !LiveChild(item)) continue;
            if (!tweens_[item.index].started && !StartTween(item.index)) return;
            const TweenSlot& c = tweens_[item.index];
            const float progress = atStart ? 0.0f : FinalProgress(c.loopType, c.loops, CycleCount(c.loops));
            if (!Write(item.index, progress)) return;
        }
        // A setter called by Write may have killed this sequence, in which case onComplete must
        // not run.
        if (q.generation != gen) return;
        KillSequence(si);
        Invoke(q.onComplete);
    }

    int KillMatching(const Object* target, bool all, bool complete) {
        // Tweens without a target hold null, so a null target would otherwise match all of them.
        if (!all && !target) return 0;
        // Keeps Compact from rearranging active_ under the loop when a completion callback creates
        // tweens.
        ++busy_;
        int count = 0;
        // The count is taken once and entries are read by index: callbacks may append to active_
        // and make it reallocate, and what they create is not to be killed by this call.
        const std::size_t n = active_.size();
        for (std::size_t k = 0; k < n; ++k) {
            const std::uint32_t id = active_[k];
            if (id & kSequenceBit) {
                const std::uint32_t si = id & ~kSequenceBit;
                SequenceSlot& q = sequences_[si];
                if (q.state != SlotState::Active || (!all && q.target != target)) continue;
                ++count;
                if (complete) CompleteSequence(si);
                else KillSequence(si);
            } else {
                TweenSlot& s = tweens_[id];
                // A child is passed over even when its target matches; it ends with its sequence
                // and is not counted separately.
                if (s.state != SlotState::Active || s.parent >= 0 || (!all && s.target != target)) continue;
                ++count;
                if (complete) CompleteTween(id);
                else KillTween(id);
            }
        }
        --busy_;
        return count;
    }

    // ---- update ----------------------------------------------------------
    void Update(float scaled, float unscaled) {
        // A callback that calls Update again would advance tweens in the middle of their own step,
        // so the nested call does nothing.
        if (updating_) return;
        struct Guard {
            TweenSystem& system;
            explicit Guard(TweenSystem& s) : system(s) {
                system.updating_ = true;
                ++system.busy_;
            }
            ~Guard() {
                --system.busy_;
                system.updating_ = false;
            }
        };
        {
            // A destructor restores the flags, so they are right again even if an exception leaves
            // the loop.
            Guard guard(*this);
            // Taken once per update and compared with createdFrame to tell which tweens are new in
            // this frame.
            frame_ = Time::frameCount();
            scaled = std::max(scaled, 0.0f);
            unscaled = std::max(unscaled, 0.0f);
            // Tweens created by callbacks during this update lie past n and start next time.
            const std::size_t n = active_.size();
            for (std::size_t k = 0; k < n; ++k) {
                const std::uint32_t id = active_[k];
                if (id & kSequenceBit) UpdateSequence(id & ~kSequenceBit, scaled, unscaled);
                else UpdateTween(id, scaled, unscaled);
            }
        }
        // Outside the guard's scope on purpose: while busy_ is raised Compact returns without
        // doing anything.
        Compact();
    }

    // The common case, a tween inside its cycle, is kept short: it runs for
    // every tween every frame. Starts and cycle ends go out of line.
    [[gnu::always_inline]] void UpdateTween(std::uint32_t i, float scaled, float unscaled) {
        TweenSlot& s = tweens_[i];
        // Slots killed earlier in this update are still listed, and so are tweens that joined a
        // sequence since the last compaction. Advancing the latter here would play them twice.
        if (s.state != SlotState::Active || s.parent >= 0) return;
        float dt = s.ignoreTimeScale ? unscaled : scaled;
        if (!s.started) [[unlikely]] {
            // The frame's delta covers time before the tween existed. Counting a 0.05 s frame
            // would let a 0.1 s tween begin half done; instead it writes its start value first.
            if (s.fresh && s.createdFrame == frame_) dt = 0.0f;
            if (!StartTween(i)) return;
        }
        s.elapsed += dt;
        if (s.elapsed + kEpsilon < s.duration) [[likely]] {
            Write(i, Progress(s));
            return;
        }
        EndCycles(i);
    }

    // Writes the end of every cycle the elapsed time has passed, with its callbacks.
    [[gnu::noinline]] void EndCycles(std::uint32_t i) {
        TweenSlot& s = tweens_[i];
        // The reference to the slot stays good across callbacks, as pool elements do not move and
        // Compact waits, but the slot may be dead by then. Comparing the generation shows it.
        const std::uint32_t gen = s.generation;
        for (;;) {
            // One long frame may end several cycles. With a duration of 0.1 and 0.25 elapsed, a
            // restarting endless tween writes its end twice, counts two cycles, and then writes
            // progress 0.5 for the 0.05 left over.
            if (s.elapsed + kEpsilon < s.duration) {
                Write(i, Progress(s));
                return;
            }
            // Odd cycles of a yoyo run back, so they end at the start value.
            const bool backwards = s.loopType == LoopType::Yoyo && (s.completedLoops & 1);
            if (!Write(i, backwards ? 0.0f : 1.0f)) return;
            // Counted before the callbacks, so a step callback that asks for completedLoops
            // already sees this cycle included.
            ++s.completedLoops;
            if (s.kind == ValueKind::Delayed) {
                // A call into an object that has been destroyed is dropped
                // quietly, so a looping one does not idle in its slot forever.
                if (s.cold->call.expired()) {
                    KillTween(i);
                    return;
                }
                // For a delayed call the order at a cycle end is the call, then onStepComplete,
                // then onComplete.
                if (!InvokeFor(i, gen, s.cold->call)) return;
            }
            if (s.hasStepCallback && !InvokeFor(i, gen, s.cold->onStepComplete)) return;
            if (LastCycleDone(s.loops, s.completedLoops)) {
                KillTween(i);
                if (s.hasCompleteCallback) Invoke(s.cold->onComplete);
                return;
            }
            // The remainder carries over, so loops do not drift with the frame rate. The epsilon
            // may end a cycle a hair early, as with 0.099995 of 0.1, and the clamp keeps that from
            // going below zero.
            s.elapsed = std::max(s.elapsed - s.duration, 0.0f);
            // A looping tween of no length completes one cycle per update.
            if (s.duration <= kEpsilon) {
                s.elapsed = 0.0f;
                return;
            }
        }
    }

    void UpdateSequence(std::uint32_t si, float scaled, float unscaled) {
        SequenceSlot& q = sequences_[si];
        if (q.state != SlotState::Active) return;
        const std::uint32_t gen = q.generation;
        float dt = q.ignoreTimeScale ? unscaled : scaled;
        if (!q.started) {
            if (q.fresh && q.createdFrame == frame_) dt = 0.0f;
            StartSequence(q);
            // Plays what lies at time 0 before the clock moves, so a callback placed first fires
            // in the first update even when no time is counted.
            if (!Render(si, 0.0f)) return;
        }
        q.elapsed += dt;
        for (;;) {
            if (q.elapsed + kEpsilon < q.duration) {
                Render(si, q.elapsed);
                return;
            }
            // Renders exactly up to the end before the cycle is closed, so a long frame skips no
            // steps at the tail of the timeline.
            if (!Render(si, q.duration)) return;
            ++q.completedLoops;
            if (!InvokeForSequence(si, gen, q.onStepComplete)) return;
            if (LastCycleDone(q.loops, q.completedLoops)) {
                KillSequence(si);
                Invoke(q.onComplete);
                return;
            }
            q.elapsed = std::max(q.elapsed - q.duration, 0.0f);
            // Has to come after completedLoops went up and the step callback ran, and before the
            // leftover time is rendered, which belongs to the new cycle.
            if (!BeginCycle(si)) return;
            // An endless sequence of no length would otherwise never leave this loop.
            if (q.duration <= kEpsilon) {
                q.elapsed = 0.0f;
                return;
            }
        }
    }

    void StartSequence(SequenceSlot& q) {
        q.started = true;
        q.completedLoops = 0;
        q.elapsed = 0.0f;
        q.cursor = 0.0f;
        // The last layout: Editable refuses further steps once started is set, and Tween::SetLoops
        // then leaves the positions alone.
        Layout(q);
        for (SequenceItem& item : q.items) item.fired = false;
    }

    // Prepares the next cycle; a restart rewinds the tweens already reached,
    // last first, to the start values they captured.
    bool BeginCycle(std::uint32_t si) {
        SequenceSlot& q = sequences_[si];
        q.cursor = 0.0f;
        for (SequenceItem& item : q.items) {
            item.fired = false;
            // A negative time means not rendered in this cycle, so RenderChild counts the child's
            // finished cycles from zero and its callbacks fire again.
            if (item.type == SequenceItem::Type::Tween)
                if (TweenSlot* c = LiveChild(item)) c->sequenceTime = -1.0f;
        }
        // A yoyo needs no rewind, since its next cycle sets out from the values the last one ended
        // on.
        if (q.loopType != LoopType::Restart) return true;
        // If one step moves a property from 0 to 1 and the next from 1 to 2, rewinding writes 1
        // and then 0, which leaves the value the first step started from.
        for (std::size_t k = q.items.size(); k-- > 0;) {
            const SequenceItem& item = q.items[k];
            if (item.type != SequenceItem::Type::Tween) continue;
            TweenSlot* c = LiveChild(item);
            // A child that was not reached has captured no start value to go back to.
            if (!c || !c->started) continue;
            if (!Write(item.index, 0.0f)) return false;
        }
        return true;
    }

    // Moves the sequence from its cursor to cycle time t, touching the steps
    // in between (in timeline order, or backwards in a yoyo's odd cycles).
    bool Render(std::uint32_t si, float t) {
        SequenceSlot& q = sequences_[si];
        const std::uint32_t gen = q.generation;
        const bool forward = !(q.loopType == LoopType::Yoyo && (q.completedLoops & 1));
        // Backward cycles are mirrored into timeline positions. In a 3 s cycle, moving from cycle
        // time 1 to 2 means going from position 2 down to 1.
        const float from = forward ? q.cursor : q.duration - q.cursor;
        const float to = forward ? t : q.duration - t;
        const float lo = std::min(from, to);
        const float hi = std::max(from, to);
        // Stored before any callback runs, as the local from and to already hold what this pass
        // needs.
        q.cursor = t;
        const std::size_t n = q.items.size();
        for (std::size_t k = 0; k < n; ++k) {
            // This reference survives the callbacks below: a started sequence accepts no more
            // steps, so the vector does not reallocate.
            SequenceItem& item = q.items[forward ? k : n - 1 - k];
            // Steps that merely touch the range are included, so those of no length are not lost.
            // A step that ended at the old cursor is set once more, but in travel order, so the
            // step after it still writes last.
            if (item.position > hi + kEpsilon || item.position + item.duration < lo - kEpsilon) continue;
            switch (item.type) {
                case SequenceItem::Type::Interval:
                    break;
                case SequenceItem::Type::Callback: {
                    const bool reached = forward ? to + kEpsilon >= item.position : to - kEpsilon <= item.position;
                    // A callback on the boundary between two frames is touched by both passes; the
                    // flag lets it fire once per cycle.
                    if (!item.fired && reached) {
                        item.fired = true;
                        if (!InvokeForSequence(si, gen, item.callback)) return false;
                    }
                    break;
                }
                case SequenceItem::Type::Tween: {
                    // Clamping puts a step that was jumped over on its near or far end: with a
                    // step at 2 lasting 1 s, moving from 1.9 to 3.5 gives local time 1, its end.
                    const float local = std::clamp(to - item.position, 0.0f, item.duration);
                    if (!RenderChild(si, gen, item, local, forward)) return false;
                    break;
                }
            }
        }
        return q.generation == gen;
    }

    // Sets a tween of the sequence to its local time and, moving forward,
    // fires the callbacks of the cycles it has finished since the last time.
    // False when the sequence has died.
    bool RenderChild(std::uint32_t si, std::uint32_t seqGen, const SequenceItem& item, float local, bool forward) {
        if (!LiveChild(item)) return true;  // killed on its own: its time on the timeline stays empty
        const std::uint32_t ci = item.index;
        TweenSlot& c = tweens_[ci];
        auto sequenceAlive = [&] { return sequences_[si].generation == seqGen; };
        // A child that dies alone, say because its getter killed it, does not stop the sequence;
        // the caller needs to know about the sequence only.
        if (!c.started && !StartTween(ci)) return sequenceAlive();
        const int cycles = CycleCount(c.loops);
        const float total = c.duration * static_cast<float>(cycles);
        auto cyclesDone = [&](float time) {
            // Also catches children of no length, whose total is 0, so the division below never
            // sees a zero duration.
            if (time + kEpsilon >= total) return cycles;
            // With three cycles of 0.5 s, local time 1.2 gives 2 finished cycles. The cap keeps
            // rounding from reporting all of them before the end is reached.
            return std::min(static_cast<int>(time / c.duration), cycles - 1);
        };
        const int done = cyclesDone(local);
        int cycle = done;
        float progress = 0.0f;
        // At the very end the last cycle is shown complete, rather than a further one at progress
        // 0.
        if (done >= cycles) {
            cycle = cycles - 1;
            progress = 1.0f;
        } else {
            // Continuing with 1.2 s in cycles of 0.5 s: cycle 2 began at 1.0, so its progress is
            // 0.4.
            progress = (local - static_cast<float>(cycle) * c.duration) / c.duration;
        }
        const bool backwards = c.loopType == LoopType::Yoyo && (cycle & 1);
        if (!Write(ci, backwards ? 1.0f - progress : progress)) return sequenceAlive();
        // Compared with done, this tells which cycles ended since the last render. A child of no
        // length reports all of them on its first render in a cycle and none on the next.
        const int before = c.sequenceTime < 0.0f ? 0 : cyclesDone(c.sequenceTime);
        c.sequenceTime = local;
        // Values follow the timeline backwards, but the child's step and complete callbacks belong
        // to forward play.
        if (!forward) return true;
        for (int k = before; k < done; ++k) {
            if (c.kind == ValueKind::Delayed && !InvokeForSequence(si, seqGen, c.cold->call)) return false;
            // The callback may have killed this child while the sequence lives on; then its
            // remaining callbacks are dropped.
            if (!LiveChild(item)) return true;
            if (!InvokeForSequence(si, seqGen, c.cold->onStepComplete)) return false;
            if (!LiveChild(item)) return true;
        }
        // The finished child is not killed here. It stays active until the sequence ends, because
        // a later cycle has to rewind it or play it back.
        if (done >= cycles && before < cycles && !InvokeForSequence(si, seqGen, c.cold->onComplete)) return false;
        return true;
    }

    static float Progress(const TweenSlot& s) {
        // A tween of no length counts as finished, which also avoids dividing by zero.
        const float ratio = s.duration > 0.0f ? std::clamp(s.elapsed / s.duration, 0.0f, 1.0f) : 1.0f;
        // The mirroring comes before easing, so the way back follows the same curve in reverse: a
        // quarter into an odd cycle gives 0.75.
        return (s.loopType == LoopType::Yoyo && (s.completedLoops & 1)) ? 1.0f - ratio : ratio;
    }

    // ---- value access ----------------------------------------------------
    // Live, on its way out (Destroy called; it goes at the end of the frame),
    // or gone. An unset handle means no object, which never dies.
    enum class Life : std::uint8_t { Live, Leaving, Gone };
    template <class T>
    static Life LifeOf(const Ref<T>& ref) {
        if (!ref.assigned()) return Life::Live;
        const Object* object = ref.object();
        if (!object) return Life::Gone;
        return object->destroyRequested() ? Life::Leaving : Life::Live;
    }

    // False, with the tween killed, when its owner or target has been
    // destroyed. Only an object that disappeared under the running tween is
    // the fault that the unsafe mode reports.
    [[gnu::always_inline]] bool Reachable(std::uint32_t i) {
        const TweenSlot& s = tweens_[i];
        // Relies on the order of the Life values: the larger is the worse, so a tween whose owner
        // is alive but whose target is gone counts as Gone.
        const Life life = std::max(LifeOf(s.owner), LifeOf(s.targetLife));
        if (life == Life::Live) [[likely]] return true;
        Unreachable(i, life);
        return false;
    }
    [[gnu::noinline]] void Unreachable(std::uint32_t i, Life life) {
        // The tween is killed in both modes; the mode decides about the message alone.
        if (life == Life::Gone && !safeMode_) Log::Error("[Tween] Target destroyed while tweening; tween killed.");
        KillRoot(i);
    }

    void Failed(std::uint32_t i, const char* what) {
        Log::Error(std::string("[Tween] ") + what);
        KillRoot(i);
    }

    // Reads the start value; false when the tween died doing so.
    [[gnu::noinline]] bool StartTween(std::uint32_t i) {
        TweenSlot& s = tweens_[i];
        const std::uint32_t gen = s.generation;
        // Set before the getter runs, along with the counters, so the tween no longer counts as
        // waiting to start whatever the getter does.
        s.started = true;
        s.completedLoops = 0;
        s.elapsed = 0.0f;
        if (s.kind == ValueKind::Delayed) return true;
        if (!Reachable(i)) return false;
        try {
            switch (s.kind) {
                case ValueKind::Float: s.from = Vector3(s.cold->getFloat(), 0.0f, 0.0f); break;
                case ValueKind::Vector: s.from = s.cold->getVector(); break;
                case ValueKind::Transform:
                    s.from = ReadChannel(*s.transform, s.channel);
                    // The end angle is moved to the nearest equivalent: from 350 to 10 stores 370
                    // as the end, a turn of 20 degrees rather than 340 back. The value written at
                    // the end is then 370.
                    if (s.channel == Channel::Rotation || s.channel == Channel::LocalRotation) {
                        // Each axis turns the short way round.
                        for (int a = 0; a < 3; ++a) s.to[a] = s.from[a] + WrapAngle(s.to[a] - s.from[a]);
                    }
                    break;
                case ValueKind::Delayed: break;
            }
        } catch (const std::exception& e) {
            Failed(i, e.what());
            return false;
        }
        // The getter may have killed its own tween.
        return s.generation == gen;
    }

    // Writes the value at cycle progress p (after any yoyo mirroring); the
    // ends are written exactly. False when the tween died.
    [[gnu::always_inline]] bool Write(std::uint32_t i, float p) {
        TweenSlot& s = tweens_[i];
        if (s.kind == ValueKind::Delayed) return true;
        // Checked before each write, since the object may have gone since the last frame and the
        // transform is a plain pointer.
        if (!Reachable(i)) return false;
        const std::uint32_t gen = s.generation;
        const float e = p <= 0.0f ? 0.0f : (p >= 1.0f ? 1.0f : Evaluate(s.ease, p));
        try {
            if (s.kind == ValueKind::Float) {
                // The ends skip the arithmetic because from + (to - from) need not give exactly to
                // in floating point.
                const float v = e == 0.0f ? s.from.x : (e == 1.0f ? s.to.x : s.from.x + (s.to.x - s.from.x) * e);
                s.setFloat(v);
            } else {
                const Vector3 v = e == 0.0f ? s.from : (e == 1.0f ? s.to : s.from + (s.to - s.from) * e);
                if (s.kind == ValueKind::Vector) s.cold->setVector(v);
                else WriteChannel(*s.transform, s.channel, v);
            }
        } catch (const std::exception& ex) {
            Failed(i, ex.what());
            return false;
        }
        return s.generation == gen;
    }

    // Runs a callback of tween i; false when the tween has died meanwhile.
    bool InvokeFor(std::uint32_t i, std::uint32_t gen, const Action& callback) {
        if (!callback) return tweens_[i].generation == gen;
        // Holds the slot in place while its callback runs. Otherwise a callback that kills its
        // tween and creates another could have Compact destroy the very function being executed.
        ++busy_;
        try {
            callback();
        } catch (const std::exception& e) {
            // If the callback killed its tween before throwing, there is nothing left to kill, and
            // the failure is just logged.
            if (tweens_[i].generation == gen) Failed(i, e.what());
            else Log::Error(std::string("[Tween] ") + e.what());
        }
        --busy_;
        return tweens_[i].generation == gen;
    }
    bool InvokeForSequence(std::uint32_t si, std::uint32_t gen, const Action& callback) {
        if (!callback) return sequences_[si].generation == gen;
        ++busy_;
        try {
            callback();
        } catch (const std::exception& e) {
            Log::Error(std::string("[Tween] ") + e.what());
            // A failing callback ends the whole sequence, including the children still to come.
            if (sequences_[si].generation == gen) KillSequence(si);
        }
        --busy_;
        return sequences_[si].generation == gen;
    }
    // For onComplete, which runs after the kill, so there is no generation to compare and a
    // failure can only be logged.
    void Invoke(const Action& callback) {
        if (!callback) return;
        ++busy_;
        try {
            callback();
        } catch (const std::exception& e) {
            Log::Error(std::string("[Tween] ") + e.what());
        }
        --busy_;
    }

    // ---- pools -----------------------------------------------------------
    std::uint32_t NextGeneration() {
        std::uint32_t& generationCounter = GenerationCounter();
        // Skips 0 when the counter wraps, as that value means no tween.
        if (++generationCounter == 0) ++generationCounter;
        return generationCounter;
    }

    std::uint32_t AllocTween() {
        // Dead slots may be waiting to be reused, so they are collected before the pool grows.
        // While a callback or an update runs they cannot be, and growing is the only way on.
        if (freeTweens_.empty() && busy_ == 0) Compact();
        if (freeTweens_.empty()) {
            const std::size_t old = tweens_.size();
            const std::size_t grown = std::max<std::size_t>(old * 2, 16);
            Log::Warning("[Tween] Tween capacity of " + std::to_string(old) + " reached; the pool grows to " +
                         std::to_string(grown) + ".");
            GrowTweens(grown);
        }
        // Slots come back from Compact reset to their defaults, so the functions that create
        // tweens fill in just what differs.
        const std::uint32_t i = freeTweens_.back();
        freeTweens_.pop_back();
        TweenSlot& s = tweens_[i];
        s.generation = NextGeneration();
        s.state = SlotState::Active;
        // A tween made by a callback during an update is not fresh: it is first reached in the
        // next update, whose delta counts in full.
        s.fresh = !updating_;
        s.createdFrame = Time::frameCount();
        ++liveTweens_;
        active_.push_back(i);
        return i;
    }

    std::uint32_t AllocSequence() {
        if (freeSequences_.empty() && busy_ == 0) Compact();
        if (freeSequences_.empty()) {
            const std::size_t old = sequences_.size();
            const std::size_t grown = std::max<std::size_t>(old * 2, 8);
            Log::Warning("[Tween] Sequence capacity of " + std::to_string(old) + " reached; the pool grows to " +
                         std::to_string(grown) + ".");
            GrowSequences(grown);
        }
        const std::uint32_t i = freeSequences_.back();
        freeSequences_.pop_back();
        SequenceSlot& q = sequences_[i];
        q.generation = NextGeneration();
        q.state = SlotState::Active;
        q.fresh = !updating_;
        q.createdFrame = Time::frameCount();
        ++liveSequences_;
        active_.push_back(i | kSequenceBit);
        return i;
    }

    void GrowTweens(std::size_t size) {
        const std::size_t old = tweens_.size();
        if (size <= old) return;
        tweens_.resize(size);
        tweenCallbacks_.resize(size);
        // Each slot is tied once to the callbacks entry of the same index. The pointer stays good
        // because neither pool moves its elements.
        for (std::size_t i = old; i < size; ++i) tweens_[i].cold = &tweenCallbacks_[i];
        freeTweens_.reserve(size);
        // A slot can be dead once at a time, so this is enough for a kill not to allocate.
        deadTweens_.reserve(size);
        // Lowest slots first.
        std::vector<std::uint32_t> added;
        // Slots are taken from the back, so descending order hands out the lowest index first.
        // Inserting the new ones at the front lets slots that were already free go before them.
        for (std::size_t i = size; i-- > old;) added.push_back(static_cast<std::uint32_t>(i));
        freeTweens_.insert(freeTweens_.begin(), added.begin(), added.end());
        active_.reserve(tweens_.size() + sequences_.size());
    }
    void GrowSequences(std::size_t size) {
        const std::size_t old = sequences_.size();
        if (size <= old) return;
        sequences_.resize(size);
        freeSequences_.reserve(size);
        deadSequences_.reserve(size);
        std::vector<std::uint32_t> added;
        for (std::size_t i = size; i-- > old;) added.push_back(static_cast<std::uint32_t>(i));
        freeSequences_.insert(freeSequences_.begin(), added.begin(), added.end());
        active_.reserve(tweens_.size() + sequences_.size());
    }

    void EnsureCapacity(int tweens, int sequences) {
        GrowTweens(static_cast<std::size_t>(std::max(tweens, 0)));
        GrowSequences(static_cast<std::size_t>(std::max(sequences, 0)));
    }

    // Drops ended tweens from the update list and returns their slots to the
    // pools. Never while a callback or an update is running.
    void Compact() {
        if (busy_ > 0) return;
        // Only a death or a tween joining a sequence changes the active list;
        // steady play skips the second pass over every slot.
        if (!activeDirty_ && deadTweens_.empty() && deadSequences_.empty()) return;
        activeDirty_ = false;
        // Leaves live sequences and free-standing live tweens, in their old order. This must
        // happen before the slots are freed: a reused slot with its old entry still listed would
        // be updated twice per frame.
        active_.erase(std::remove_if(active_.begin(), active_.end(),
                                     [this](std::uint32_t id) {
                                         if (id & kSequenceBit)
                                             return sequences_[id & ~kSequenceBit].state != SlotState::Active;
                                         const TweenSlot& s = tweens_[id];
                                         return s.state != SlotState::Active || s.parent >= 0;
                                     }),
                      active_.end());
        for (std::uint32_t i : deadTweens_) {
            TweenSlot& s = tweens_[i];
            // The assignment below wipes the whole slot, including its link to the callbacks
            // entry, so the link is saved and put back.
            TweenCallbacks* cold = s.cold;
            s = TweenSlot();
            *cold = TweenCallbacks();
            s.cold = cold;
            freeTweens_.push_back(i);
        }
        deadTweens_.clear();
        for (std::uint32_t i : deadSequences_) {
            SequenceSlot& q = sequences_[i];
            std::vector<SequenceItem> items = std::move(q.items);
            items.clear();  // keeps its storage for the next sequence in this slot
            q = SequenceSlot();
            q.items = std::move(items);
            freeSequences_.push_back(i);
        }
        deadSequences_.clear();
    }

    void Reset() {
        // Nothing is completed, so no callbacks run. Children are skipped by the loop and die with
        // their sequences.
        KillMatching(nullptr, true, false);
        busy_ = 0;
        updating_ = false;
        // Also empties the lists of dead slots, which are not cleared below; indices left in them
        // would enter the free lists a second time in the new pools.
        Compact();
        tweens_.clear();
        tweenCallbacks_.clear();
        sequences_.clear();
        freeTweens_.clear();
        freeSequences_.clear();
        active_.clear();
        liveTweens_ = 0;
        liveSequences_ = 0;
        safeMode_ = true;
        // Generations keep counting, so handles from before never match a new tween.
        EnsureCapacity(Tweens::kDefaultTweenCapacity, Tweens::kDefaultSequenceCapacity);
    }

    ChunkedPool<TweenSlot> tweens_;
    ChunkedPool<TweenCallbacks> tweenCallbacks_;
    ChunkedPool<SequenceSlot> sequences_;
    std::vector<std::uint32_t> freeTweens_;
    std::vector<std::uint32_t> freeSequences_;
    std::vector<std::uint32_t> deadTweens_;
    std::vector<std::uint32_t> deadSequences_;
    std::vector<std::uint32_t> active_;  // creation order; sequences carry kSequenceBit
    bool activeDirty_ = false;           // a tween joined a sequence since the last compaction
    // For the whole process, so a handle from an earlier world never matches a new tween.
    static std::uint32_t& GenerationCounter() {
        static std::uint32_t counter = 0;
        return counter;
    }
    // Includes children of sequences and drops at the moment of a kill, not when the slot is
    // recycled.
    int liveTweens_ = 0;
    int liveSequences_ = 0;
    // A depth rather than a flag, because callbacks, kills and the update nest. Compact works at 0
    // only.
    int busy_ = 0;
    bool updating_ = false;
    bool safeMode_ = true;
    std::int64_t frame_ = 0;
};

}  // namespace detail

using detail::TweenSystem;

// ---- Tween ------------------------------------------------------------------

Tween Tween::SetEase(Ease ease) const {
    if (auto* s = TweenSystem::Get().Live(*this)) s->ease = ease;
    return *this;
}

Tween Tween::SetLoops(int loops, LoopType type) const {
    if (auto* s = TweenSystem::Get().Live(*this)) {
        // Zero would mean a tween that never plays, so it counts as once; all negative counts
        // become the one value for endless.
        s->loops = loops == 0 ? 1 : (loops < 0 ? -1 : loops);
        s->loopType = type;
        // A child's loops decide its length on the timeline, so the steps behind it move as long
        // as the sequence has not started. A live child implies a live parent, since a sequence
        // takes its children with it, so the index is valid.
        if (s->parent >= 0) {
            auto& q = TweenSystem::Get().sequences_[static_cast<std::uint32_t>(s->parent)];
            if (!q.started) TweenSystem::Get().Layout(q);
        }
    }
    return *this;
}

Tween Tween::SetTarget(const Object* target) const {
    if (auto* s = TweenSystem::Get().Live(*this)) {
        s->target = target;
        // A target that is also the owner needs no second handle, as Reachable checks the owner
        // anyway.
        s->targetLife = target && target != s->owner.object() ? Ref<const Object>(target) : Ref<const Object>();
    }
    return *this;
}

Tween Tween::OnComplete(Action callback) const {
    if (auto* s = TweenSystem::Get().Live(*this)) {
        // The flag must change together with the Action, because EndCycles looks at the flag alone
        // to decide whether to call.
        s->hasCompleteCallback = static_cast<bool>(callback);
        s->cold->onComplete = std::move(callback);
    }
    return *this;
}

Tween Tween::OnStepComplete(Action callback) const {
    if (auto* s = TweenSystem::Get().Live(*this)) {
        s->hasStepCallback = static_cast<bool>(callback);
        s->cold->onStepComplete = std::move(callback);
    }
    return *this;
}

Tween Tween::SetUpdate(bool ignoreTimeScale) const {
    // Has no effect on a tween inside a sequence, where the sequence's own setting decides which
    // delta is used.
    if (auto* s = TweenSystem::Get().Live(*this)) s->ignoreTimeScale = ignoreTimeScale;
    return *this;
}

void Tween::Kill(bool complete) const {
    TweenSystem& system = TweenSystem::Get();
    if (!system.Live(*this)) return;
    // On a child this ends the child alone; its stretch of the timeline stays as an empty pause.
    if (complete) system.CompleteTween(index_);
    else system.KillTween(index_);
}

bool Tween::IsActive() const { return TweenSystem::Get().Live(*this) != nullptr; }

float Tween::duration() const {
    auto* s = TweenSystem::Get().Live(*this);
    return s ? s->duration : 0.0f;
}

int Tween::loops() const {
    auto* s = TweenSystem::Get().Live(*this);
    // 0 stands for a dead handle, as a live tween has at least 1 or, when endless, -1.
    return s ? s->loops : 0;
}

int Tween::completedLoops() const {
    auto* s = TweenSystem::Get().Live(*this);
    return s ? s->completedLoops : 0;
}

const Object* Tween::target() const {
    auto* s = TweenSystem::Get().Live(*this);
    return s ? s->target : nullptr;
}

Ease Tween::ease() const {
    auto* s = TweenSystem::Get().Live(*this);
    return s ? s->ease : Ease::OutQuad;
}

// ---- Sequence ---------------------------------------------------------------

namespace {
// Gives the slot if steps may still be added. A dead handle yields null quietly, a started
// sequence null with a warning; in both cases the caller leaves the sequence unchanged.
detail::SequenceSlot* Editable(const Sequence& sequence) {
    detail::SequenceSlot* q = TweenSystem::Get().Live(sequence);
    if (q && q->started) {
        Log::Warning("[Tween] A sequence that has started takes no more steps.");
        return nullptr;
    }
    return q;
}
}  // namespace

Sequence Sequence::Append(Tween tween) const {
    if (auto* q = Editable(*this)) TweenSystem::Get().Append(*q, index_, tween);
    return *this;
}

Sequence Sequence::AppendInterval(float interval) const {
    if (auto* q = Editable(*this)) {
        detail::SequenceItem item;
        item.type = detail::SequenceItem::Type::Interval;
        // A negative gap would pull later steps back over earlier ones, and the timeline is built
        // without overlaps.
        item.duration = std::max(interval, 0.0f);
        TweenSystem::Get().PushItem(*q, std::move(item));
    }
    return *this;
}

Sequence Sequence::AppendCallback(Action callback) const {
    if (auto* q = Editable(*this)) {
        detail::SequenceItem item;
        item.type = detail::SequenceItem::Type::Callback;
        // The step's duration stays 0, so it sits at the end of the step before it and does not
        // delay the next.
        item.callback = std::move(callback);
        TweenSystem::Get().PushItem(*q, std::move(item));
    }
    return *this;
}

Sequence Sequence::SetLoops(int loops, LoopType type) const {
    if (auto* q = TweenSystem::Get().Live(*this)) {
        // No new layout is needed here, since the stored duration is that of one cycle.
        q->loops = loops == 0 ? 1 : (loops < 0 ? -1 : loops);
        q->loopType = type;
    }
    return *this;
}

Sequence Sequence::SetTarget(const Object* target) const {
    // Used as a key for kills by target; unlike a tween's, its lifetime is not watched.
    if (auto* q = TweenSystem::Get().Live(*this)) q->target = target;
    return *this;
}

Sequence Sequence::OnComplete(Action callback) const {
    if (auto* q = TweenSystem::Get().Live(*this)) q->onComplete = std::move(callback);
    return *this;
}

Sequence Sequence::OnStepComplete(Action callback) const {
    if (auto* q = TweenSystem::Get().Live(*this)) q->onStepComplete = std::move(callback);
    return *this;
}

Sequence Sequence::SetUpdate(bool ignoreTimeScale) const {
    if (auto* q = TweenSystem::Get().Live(*this)) q->ignoreTimeScale = ignoreTimeScale;
    return *this;
}

void Sequence::Kill(bool complete) const {
    TweenSystem& system = TweenSystem::Get();
    if (!system.Live(*this)) return;
    if (complete) system.CompleteSequence(index_);
    else system.KillSequence(index_);
}

bool Sequence::IsActive() const { return TweenSystem::Get().Live(*this) != nullptr; }

float Sequence::duration() const {
    auto* q = TweenSystem::Get().Live(*this);
    // The length of one cycle, without the sequence's own loops but with those of its children.
    return q ? q->duration : 0.0f;
}

int Sequence::completedLoops() const {
    auto* q = TweenSystem::Get().Live(*this);
    return q ? q->completedLoops : 0;
}

const Object* Sequence::target() const {
    auto* q = TweenSystem::Get().Live(*this);
    return q ? q->target : nullptr;
}

// ---- Tweens -----------------------------------------------------------------

Tween Tweens::To(Ref<Object> owner, std::function<float()> getter, std::function<void(float)> setter, float endValue,
                 float duration) {
    return TweenSystem::Get().NewFloat(std::move(owner), std::move(getter), std::move(setter), endValue, duration);
}

Tween Tweens::To(Ref<Object> owner, std::function<Vector3()> getter, std::function<void(Vector3)> setter,
                 Vector3 endValue, float duration) {
    return TweenSystem::Get().NewVector(std::move(owner), std::move(getter), std::move(setter), endValue, duration);
}

Tween Tweens::ToTransform(Transform& transform, detail::Channel channel, Vector3 endValue, float duration) {
    return TweenSystem::Get().NewTransform(transform, channel, endValue, duration);
}

::engine::tween::Sequence Tweens::Sequence() { return TweenSystem::Get().NewSequence(); }

Tween Tweens::DelayedCall(float delay, Action callback, bool ignoreTimeScale) {
    return TweenSystem::Get().NewDelayedCall(delay, std::move(callback), ignoreTimeScale);
}

// Returns how many free-standing tweens and sequences were ended, a sequence counting as one
// however many children it has.
int Tweens::Kill(const Object* target, bool complete) { return TweenSystem::Get().KillMatching(target, false, complete); }

int Tweens::KillAll(bool complete) { return TweenSystem::Get().KillMatching(nullptr, true, complete); }

// Can only enlarge the pools; asking for less than the current size does nothing. Worth calling
// before a burst of tweens, to avoid growth and its warning in the middle of play.
void Tweens::SetCapacity(int tweens, int sequences) { TweenSystem::Get().EnsureCapacity(tweens, sequences); }

int Tweens::tweenCapacity() { return static_cast<int>(TweenSystem::Get().tweens_.size()); }

int Tweens::sequenceCapacity() { return static_cast<int>(TweenSystem::Get().sequences_.size()); }

int Tweens::activeTweens() { return TweenSystem::Get().liveTweens_; }

int Tweens::activeSequences() { return TweenSystem::Get().liveSequences_; }

bool Tweens::safeMode() { return TweenSystem::Get().safeMode_; }

void Tweens::set_safeMode(bool on) { TweenSystem::Get().safeMode_ = on; }

// Negative deltas count as 0. The scaled one drives tweens and sequences by default, the unscaled
// one those set to ignore the time scale.
void Tweens::Update(float scaledDelta, float unscaledDelta) { TweenSystem::Get().Update(scaledDelta, unscaledDelta); }

void Tweens::Reset() { TweenSystem::Get().Reset(); }

}  // namespace engine::tween
