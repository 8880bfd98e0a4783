#pragma once

#include "Commands/CommandBase.h"
#include "Scripts/CompleteUI.h"

namespace Commands::UI::Complete {

// The continue button: the next level (wrapping to the first), reset and home.
class OnContinueButtonClicked : public ::Commands::CommandBase {
    PARCEL_TYPE(OnContinueButtonClicked, ::Commands::CommandBase)
public:
    static void Describe(engine::reflect::Fields<OnContinueButtonClicked>&) {}

protected:
    void OnCreate() override;

private:
    engine::Routine Execute();
    void Handle();
};

}  // namespace Commands::UI::Complete
