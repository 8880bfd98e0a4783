#pragma once

#include "Commands/CommandBase.h"
#include "Scripts/FailUI.h"

namespace Commands::UI::Fail {

// The retry button: reset and home with the same level.
class OnRetryButtonClicked : public ::Commands::CommandBase {
    PARCEL_TYPE(OnRetryButtonClicked, ::Commands::CommandBase)
public:
    static void Describe(engine::reflect::Fields<OnRetryButtonClicked>&) {}

protected:
    void OnCreate() override;

private:
    engine::Routine Execute();
    void Handle();
};

}  // namespace Commands::UI::Fail
