#pragma once

#include "Commands/CommandBase.h"

namespace Commands {

// The game has launched: level 1, reset, home.
class OnGameLaunched : public ::Commands::CommandBase {
    PARCEL_TYPE(OnGameLaunched, ::Commands::CommandBase)
public:
    static void Describe(engine::reflect::Fields<OnGameLaunched>&) {}

protected:
    void OnCreate() override;

private:
    void Execute();
};

}  // namespace Commands
