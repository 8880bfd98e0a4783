#pragma once

#include "Commands/CommandBase.h"

namespace Commands {

// Starts a run: reports the level start, shows the play screen and sets the truck driving half a second later.
class DoStartGame : public ::Commands::CommandBase {
    PARCEL_TYPE(DoStartGame, ::Commands::CommandBase)
public:
    static void Describe(engine::reflect::Fields<DoStartGame>&) {}

protected:
    void OnCreate() override;

private:
    engine::Routine Execute();
    void Handle();
};

}  // namespace Commands
