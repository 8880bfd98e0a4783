#pragma once

#include "Commands/CommandBase.h"

namespace Commands {

// Shows the home screen with the level and unblocks input half a second later.
class DoStartHome : public ::Commands::CommandBase {
    PARCEL_TYPE(DoStartHome, ::Commands::CommandBase)
public:
    static void Describe(engine::reflect::Fields<DoStartHome>&) {}

protected:
    void OnCreate() override;

private:
    void Execute();
};

}  // namespace Commands
