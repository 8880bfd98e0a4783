#pragma once
// The local social service's achievements screen: a panel over a dimmed
// game, drawn with the immediate-mode GUI, that lists each achievement with
// its progress and closes with its "Close" button or the back key. While it
// is enabled the game's input is blocked (engine::Input), so a click on the
// screen never reaches the game below.
//
// The panel is laid out for a screen kLayoutHeight GUI units high and scaled
// to the real one, so it reads the same on a phone and on a desktop window.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/platform/SocialLocal.h"
#include "engine/render/Camera.h"

namespace engine {

class Texture2D;

class SocialAchievementsScreen : public Component {
    PARCEL_TYPE(SocialAchievementsScreen, ::engine::Component)
public:
    static constexpr float kLayoutHeight = 600.0f;
    static constexpr const char* kTitle = "Achievements";
    static constexpr const char* kCloseLabel = "Close";
    static constexpr const char* kEmptyText = "No achievements yet.";

    SocialAchievementsScreen();
    ~SocialAchievementsScreen() override;

    // What the screen shows; set by the service when it opens the screen.
    std::string userName;
    std::vector<AchievementProgress> achievements;

    // Destroys the screen's object; the game's input is given back at once.
    void Close();

    // Screen boxes (pixels, origin top-left) of the last GUI pass.
    Rect panelRect() const { return panel_; }
    Rect closeButtonRect() const { return closeButton_; }

    // The line shown under an achievement's id: "Unlocked" when complete,
    // else its progress in whole percent ("42%").
    static std::string StatusText(const AchievementProgress& achievement);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;
    void OnGui() override;
    void OnDestroy() override;

private:
    void Fill(Rect pixels, Color color);

    std::unique_ptr<Texture2D> white_;
    Rect panel_;
    Rect closeButton_;
    float contentHeight_ = 0.0f;  // GUI units, measured in the last pass
};

}  // namespace engine
