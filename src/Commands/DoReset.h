#pragma once

#include "Commands/CommandBase.h"

namespace Commands {

// Puts the play field back: controller, screens, input blocked, packages gone, the level rebuilt at the end of the frame.
class DoReset : public ::Commands::CommandBase {
    PARCEL_TYPE(DoReset, ::Commands::CommandBase)
public:
    static void Describe(engine::reflect::Fields<DoReset>&) {}

protected:
    void OnCreate() override;

private:
    void Execute();
};

}  // namespace Commands
