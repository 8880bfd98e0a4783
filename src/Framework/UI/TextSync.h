#pragma once
// Mirrors one label in another: each frame `text` takes `targetText`'s text.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/TextLabel.h"

namespace Framework::UI {

class TextSync : public engine::Component {
    PARCEL_TYPE(TextSync, ::engine::Component)
public:
    engine::Ref<engine::TextLabel> text;        // written
    engine::Ref<engine::TextLabel> targetText;  // read

    static void Describe(engine::reflect::Fields<TextSync>& f);

protected:
    void OnUpdate() override;
};

}  // namespace Framework::UI
