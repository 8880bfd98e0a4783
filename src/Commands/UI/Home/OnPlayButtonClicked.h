#pragma once

#include "Commands/CommandBase.h"
#include "Scripts/HomeUI.h"

namespace Commands::UI::Home {

// The play button: home fades out, then the run starts.
class OnPlayButtonClicked : public ::Commands::CommandBase {
    PARCEL_TYPE(OnPlayButtonClicked, ::Commands::CommandBase)
public:
    static void Describe(engine::reflect::Fields<OnPlayButtonClicked>&) {}

protected:
    void OnCreate() override;

private:
    engine::Routine Execute();
    void Handle();
};

}  // namespace Commands::UI::Home
