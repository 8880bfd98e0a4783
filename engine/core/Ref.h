#pragma once
// A live-object handle: a non-owning reference to an Object that reads as
// absent once the object has been destroyed. Cross-references between scene
// objects, components and assets are always Refs, never owning pointers.

#include <cstddef>
#include <memory>
#include <type_traits>

#include "engine/core/LifeToken.h"

namespace engine {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : token_(object ? object->lifeToken() : nullptr) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : token_(other.token()) {}

    T* get() const { return token_ && token_->object ? static_cast<T*>(token_->object) : nullptr; }
    // The object whatever its type, for code that only compares or checks liveness.
    Object* object() const { return token_ ? token_->object : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool alive() const { return get() != nullptr; }

    // True when the handle was set to an object, live or not.
    bool assigned() const { return token_ != nullptr; }
    void reset() { token_.reset(); }

    const std::shared_ptr<LifeToken>& token() const { return token_; }

    // Identity comparison: the same object, whether live or destroyed.
    template <class U>
    bool operator==(const Ref<U>& other) const { return token_ == other.token(); }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

    // Reads a Ref<Base> as a Ref<Derived> when the object is one (dynamic check).
    template <class U>
    Ref<U> as() const {
        return Ref<U>(dynamic_cast<U*>(object()));
    }

private:
    std::shared_ptr<LifeToken> token_;
};

}  // namespace engine
