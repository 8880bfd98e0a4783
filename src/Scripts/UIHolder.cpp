/*
 * Binds the screens to their field names and, after the base's own set-up, publishes this holder;
 * one created later takes the earlier one's place.
 */
#include "Scripts/UIHolder.h"

void UIHolder::Describe(engine::reflect::Fields<UIHolder>& f) {
    f("homeUI", &UIHolder::homeUI)("playUI", &UIHolder::playUI)("faiUI", &UIHolder::faiUI)(
        "completeUI", &UIHolder::completeUI)("tintUI", &UIHolder::tintUI)("settingsUI", &UIHolder::settingsUI)(
        "leaderboardUI", &UIHolder::leaderboardUI)("pauseUI", &UIHolder::pauseUI)("quitUI", &UIHolder::quitUI);
}

void UIHolder::OnCreate() {
    UIHolderBase::OnCreate();
    instance_ = this;
}

PARCEL_REGISTER_TYPE(UIHolder)
