#pragma once
// Callbacks with identity. Two callbacks are equal when they call the same
// function on the same object: a callback bound to a member function carries
// the object and the member; a callback made from a function pointer carries
// the pointer; a callback made from any other function object gets a fresh
// identity that its copies share. Registries that cancel "every call that
// fires this callback" compare by this identity.
//
// A callback bound to a member of an engine Object (a component, a scene
// object, an asset) also keeps the object's life token: invoked once the
// object has been destroyed it does nothing, and the hooks and delayed calls
// that hold it drop it. Hooks are static and outlive every scene, so this is
// what keeps a subscriber that never unsubscribed from being called after it
// is gone. Identity is unchanged by it: the same member on the same object,
// live or dead. Callbacks bound to other classes call their object as is.

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/LifeToken.h"

namespace engine {

class Object;

struct CallbackIdentity {
    const void* object = nullptr;
    std::array<unsigned char, 16> function{};
    const std::type_info* type = nullptr;
    std::uint64_t serial = 0;  // non-zero for function objects without a natural identity

    bool operator==(const CallbackIdentity& other) const {
        return object == other.object && function == other.function && serial == other.serial &&
               (type == other.type || (type && other.type && *type == *other.type));
    }
};

namespace detail {
std::uint64_t NextCallbackSerial();
std::uint64_t CurrentWorldGeneration();  // World::generation(), for the hooks below
}

template <class Signature>
class Callback;

template <class R, class... Args>
class Callback<R(Args...)> {
public:
    Callback() = default;
    Callback(std::nullptr_t) {}

    // A member function bound to an object.
    template <class C, class M>
    Callback(C* object, M C::*member)
        : fn_([object, member](Args... args) -> R { return (object->*member)(std::forward<Args>(args)...); }) {
        static_assert(sizeof(member) <= sizeof(id_.function), "member pointer too large");
        id_.object = object;
        std::memcpy(id_.function.data(), &member, sizeof(member));
        id_.type = &typeid(M C::*);
        // Object's own constructor makes the token before any constructor of
        // a derived class runs, so a callback bound in one is tracked too.
        if constexpr (std::is_base_of_v<Object, C>) {
            if (object) life_ = object->lifeToken();
        }
    }

    // A plain function pointer.
    Callback(R (*function)(Args...)) : fn_(function) {
        std::memcpy(id_.function.data(), &function, sizeof(function));
        id_.type = &typeid(function);
    }

    // Any other function object (a lambda): a fresh identity.
    template <class F, class = std::enable_if_t<std::is_invocable_r_v<R, F&, Args...> &&
                                               !std::is_same_v<std::decay_t<F>, Callback> &&
                                               !std::is_pointer_v<std::decay_t<F>>>>
    Callback(F function) : fn_(std::move(function)) {
        id_.serial = detail::NextCallbackSerial();
    }

    explicit operator bool() const { return static_cast<bool>(fn_); }
    // Does nothing (returns R()) once the bound Object has been destroyed.
    R operator()(Args... args) const {
        if (expired()) {
            if constexpr (std::is_void_v<R>) return;
            else return R();
        }
        return fn_(std::forward<Args>(args)...);
    }
    // True when bound to a member of an Object that has been destroyed.
    bool expired() const { return life_ && !life_->object; }

    bool operator==(const Callback& other) const {
        if (!fn_ || !other.fn_) return !fn_ && !other.fn_;
        return id_ == other.id_;
    }
    const CallbackIdentity& identity() const { return id_; }

private:
    std::function<R(Args...)> fn_;
    CallbackIdentity id_;
    std::shared_ptr<LifeToken> life_;  // set for members of an Object only
};

// A multicast list of callbacks: an event hook (held statically by an Events
// holder) or a per-instance callback list. Invoking it calls every callback
// present at the moment of the call, in the order they were added.
// Callbacks whose object has been destroyed are dropped when the list is
// next added to or invoked, so a hook never grows with dead subscribers.
// A callback added while an earlier world was the current one (see
// World::generation) is dropped the same way: the world it was added for
// is gone, and with it whatever the callback reached.
template <class... Args>
class Event {
public:
    using Handler = Callback<void(Args...)>;

    Event& operator+=(Handler handler) {
        DropExpired();
        handlers_.push_back({std::move(handler), detail::CurrentWorldGeneration()});
        return *this;
    }
    // Removes the last callback equal to handler, as a multicast delegate does.
    Event& operator-=(const Handler& handler) {
        DropExpired();
        for (auto it = handlers_.rbegin(); it != handlers_.rend(); ++it) {
            if (it->handler == handler) {
                handlers_.erase(std::next(it).base());
                break;
            }
        }
        return *this;
    }
    bool empty() const {
        DropOtherWorlds();
        return handlers_.empty();
    }
    std::size_t size() const {
        DropOtherWorlds();
        return handlers_.size();
    }
    void Clear() { handlers_.clear(); }

    void Invoke(Args... args) const {
        DropExpired();
        const std::vector<Entry> snapshot = handlers_;
        for (const Entry& entry : snapshot) entry.handler(args...);
    }
    void operator()(Args... args) const { Invoke(args...); }

private:
    struct Entry {
        Handler handler;
        std::uint64_t world;  // the world generation it was added under
    };
    void DropExpired() const {
        const std::uint64_t world = detail::CurrentWorldGeneration();
        std::erase_if(handlers_, [world](const Entry& entry) { return entry.world != world || entry.handler.expired(); });
    }
    void DropOtherWorlds() const {
        const std::uint64_t world = detail::CurrentWorldGeneration();
        std::erase_if(handlers_, [world](const Entry& entry) { return entry.world != world; });
    }
    // Mutable so that a const hook can still drop its dead callbacks.
    mutable std::vector<Entry> handlers_;
};

using Action = Callback<void()>;

// Calls a callback, when one is set, on a copy of it: the call may assign a
// new callback to the field it was reached through.
inline void CallIfSet(const Action& callback) {
    if (!callback) return;
    const Action copy = callback;
    copy();
}

}  // namespace engine
