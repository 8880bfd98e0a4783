#pragma once

#include "Commands/CommandBase.h"

namespace Commands {

// Subscribed for completeness; nothing raises its hook and it does nothing.
class DoContinueGame : public ::Commands::CommandBase {
    PARCEL_TYPE(DoContinueGame, ::Commands::CommandBase)
public:
    static void Describe(engine::reflect::Fields<DoContinueGame>&) {}

protected:
    void OnCreate() override;

private:
    void Execute();
};

}  // namespace Commands
