#pragma once

#include "Commands/CommandBase.h"

namespace Commands {

// The run failed while playing: reports it, flashes red, shakes the camera and shows the fail screen.
class OnDied : public ::Commands::CommandBase {
    PARCEL_TYPE(OnDied, ::Commands::CommandBase)
public:
    static void Describe(engine::reflect::Fields<OnDied>&) {}

protected:
    void OnCreate() override;

private:
    engine::Routine Execute();
    void Handle();
};

}  // namespace Commands
