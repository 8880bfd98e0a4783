#pragma once

#include "Commands/CommandBase.h"

namespace Commands {

// The truck reached the finish: reports the completion, lets the truck drive off, flashes white and shows the complete screen.
class OnGameCleared : public ::Commands::CommandBase {
    PARCEL_TYPE(OnGameCleared, ::Commands::CommandBase)
public:
    static void Describe(engine::reflect::Fields<OnGameCleared>&) {}

protected:
    void OnCreate() override;

private:
    engine::Routine Execute();
    void Handle();
};

}  // namespace Commands
