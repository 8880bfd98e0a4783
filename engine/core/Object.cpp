/*
 * Numbers each object from one process-wide counter and ties its life token to its lifetime, so
 * handles stop resolving on destruction.
 */
#include "engine/core/Object.h"

namespace engine {
namespace {
std::uint64_t g_nextId = 1;
}

Object::Object() : id_(g_nextId++), life_(std::make_shared<LifeToken>()) { life_->object = this; }

Object::~Object() { life_->object = nullptr; }

}  // namespace engine
