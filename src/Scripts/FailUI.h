/*
 * Declares a screen that reports the wish to retry through an event instead of acting on it.
 */
#pragma once

#include "Framework/UI/UIButton.h"
#include "Framework/UI/UIComponent.h"
#include "engine/ui/TextLabel.h"

// The fail screen: the level number and the retry button.
class FailUI : public Framework::UI::UIComponent {
    PARCEL_TYPE(FailUI, ::Framework::UI::UIComponent)
public:
    struct Events {
        // Static, so one event serves all instances and can be raised without the button, as the
        // back key does.
        static inline engine::Event<> OnRetryButtonClicked;
    };

    engine::Ref<engine::TextLabel> levelText;
    engine::Ref<Framework::UI::UIButton> retryButton;

    static void Describe(engine::reflect::Fields<FailUI>& f);

    void set_level(int level);
    void Show() override;
    void Hide() override;

protected:
    void OnCreate() override;

private:
    void OnRetry();
};
