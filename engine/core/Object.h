#pragma once
// Base of everything a scene or an asset store owns: scene objects, their
// components and data assets. Each object carries a life token that handles
// (Ref) read, so a reference to a destroyed object reads as absent.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/LifeToken.h"
#include "engine/core/Fields.h"
#include "engine/reflect/Type.h"

namespace engine {

class Object : public reflect::Reflected {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& name() const { return name_; }
    virtual void set_name(std::string name) { name_ = std::move(name); }
    std::uint64_t instanceId() const { return id_; }

    // True once Destroy has been asked for; the object still exists until the
    // end of the frame.
    bool destroyRequested() const { return destroyRequested_; }

    const std::shared_ptr<LifeToken>& lifeToken() const { return life_; }

protected:
    friend class World;
    std::string name_;
    bool destroyRequested_ = false;  // itself or an ancestor object was destroyed
    bool destroyDirect_ = false;     // Destroy was called on this very object

private:
    std::uint64_t id_;
    std::shared_ptr<LifeToken> life_;
};

}  // namespace engine
