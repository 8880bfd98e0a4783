#pragma once

namespace engine {

class Object;

// Shared by an object and every handle to it; cleared when the object dies.
struct LifeToken {
    Object* object = nullptr;
};

}  // namespace engine
