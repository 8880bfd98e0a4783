#pragma once
// The local social service's achievements screen: a panel over a dimmed
// game, drawn on a canvas of its own in the game's look (the fonts and
// panel colours the game describes to the service), that lists every
// achievement the game described, each with how to get it and its progress,
// the locked ones greyed. It closes with its close button or the back key.
// While it is enabled the game's input is blocked (engine::Input), so a
// click on the screen never reaches the game below; the screen reads the
// pointer raw.
//
// The canvas is laid out on the game's reference of 1080 x 1920 units and
// scaled to the screen, as the game's own canvases are.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/platform/SocialLocal.h"
#include "engine/render/Camera.h"

namespace engine {

class CanvasScaler;
class RectTransform;
class TextLabel;

class SocialAchievementsScreen : public Component {
    PARCEL_TYPE(SocialAchievementsScreen, ::engine::Component)
public:
    // What the screen shows; set by the service when it opens the screen.
    std::string userName;  // the service's player name; not shown when empty
    std::vector<AchievementProgress> achievements;
    std::vector<AchievementDescription> descriptions;
    AchievementsScreenLook look;

    // Destroys the screen's object; the game's input is given back at once.
    void Close();

    // Screen boxes (pixels, origin top-left) as last laid out.
    Rect panelRect() const;
    Rect closeButtonRect() const;

    // One line of the screen: an achievement with its texts and progress.
    struct Entry {
        std::string id;
        std::string title;
        std::string howTo;
        std::string status;   // "Unlocked", "23 / 50 parcels", "Locked", or "42%"
        double percent = 0.0;
        bool unlocked = false;
        bool counted = false;  // its progress shows as a bar
    };
    // The described achievements in their order, with the kept progress;
    // then those the service keeps that were not described, by id.
    std::vector<Entry> Entries() const;
    // The labels of the rows as built (tests).
    std::vector<TextLabel*> labels() const;

    // The status of an achievement without a description: "Unlocked" when
    // complete, else its progress in whole percent ("42%").
    static std::string StatusText(const AchievementProgress& achievement);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    void Build();

    Ref<RectTransform> panel_;
    Ref<RectTransform> closeButton_;
    Ref<CanvasScaler> scaler_;
    bool pressedOnClose_ = false;
};

}  // namespace engine
