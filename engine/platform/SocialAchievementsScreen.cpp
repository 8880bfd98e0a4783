/*
 * Draws a list of achievements in a centred panel over the game and blocks the game's input while
 * it is enabled. OnGui works out a scale from the screen height, paints the backdrop and the panel
 * from the content height measured in the pass before, then lays out the rows and measures again.
 * Text and the button go through a scaled matrix, while filled boxes are given in pixels, so the
 * code switches between the two. The button and the back key both end in Close.
 */
#include "engine/platform/SocialAchievementsScreen.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Texture.h"
#include "engine/ui/Gui.h"

namespace engine {
namespace {

constexpr float kPanelWidth = 360.0f;   // GUI units, at most
constexpr float kPanelPadding = 12.0f;  // GUI units, inside the panel
constexpr float kBarOffset = 96.0f;     // GUI units from the panel's left edge to a progress bar
constexpr float kBarGap = 8.0f;         // GUI units, at least, between a status text and its bar
constexpr float kBarHeight = 8.0f;      // GUI units

const Color kBackdrop(0.0f, 0.0f, 0.0f, 0.6f);
const Color kPanel(0.11f, 0.13f, 0.17f, 0.97f);
const Color kTitleColor(1.0f, 0.82f, 0.35f, 1.0f);
const Color kUnlocked(0.45f, 0.85f, 0.45f, 1.0f);
const Color kInProgress(0.78f, 0.8f, 0.84f, 1.0f);
const Color kBarBack(0.28f, 0.3f, 0.35f, 1.0f);

}  // namespace

SocialAchievementsScreen::SocialAchievementsScreen() = default;

SocialAchievementsScreen::~SocialAchievementsScreen() = default;

std::string SocialAchievementsScreen::StatusText(const AchievementProgress& achievement) {
    if (achievement.completed()) return "Unlocked";
    // Rounded down: 99.6 % is not yet shown as done.
    const int percent = static_cast<int>(std::floor(std::clamp(achievement.percent, 0.0, 100.0)));
    return std::to_string(percent) + "%";
}

void SocialAchievementsScreen::OnEnable() { Input::set_gameInputBlocked(true); }
void SocialAchievementsScreen::OnDisable() { Input::set_gameInputBlocked(false); }
void SocialAchievementsScreen::OnDestroy() { Input::set_gameInputBlocked(false); }

void SocialAchievementsScreen::Close() {
    Input::set_gameInputBlocked(false);
    World::Get().Destroy(&gameObject());
}

void SocialAchievementsScreen::OnUpdate() {
    if (Input::rawBackKeyDown()) Close();
}

// Draws a plain box by stretching one white pixel, tinted with the color. It leaves the identity
// matrix and that color set, so a caller must set its own again before drawing text.
void SocialAchievementsScreen::Fill(Rect pixels, Color color) {
    if (!white_) {
        white_ = std::make_unique<Texture2D>(1, 1);
        white_->SetPixel(0, 0, Color32(255, 255, 255, 255));
        white_->Apply();
    }
    Gui::set_matrix(Matrix4(1.0f));
    Gui::set_color(color);
    Gui::DrawTexture(pixels, *white_);
}

void SocialAchievementsScreen::OnGui() {
    const float width = static_cast<float>(Screen::width()), height = static_cast<float>(Screen::height());
    if (width <= 0.0f || height <= 0.0f) return;
    const Matrix4 callerMatrix = Gui::matrix();
    const Color callerColor = Gui::color();

    const float scale = height / kLayoutHeight;
    // At 600 by 1200 pixels the scale is 2 and the width min(360, 300 - 24) = 276 units, or 552
    // pixels; at 2000 by 1200 it is the full 360.
    const float panelWidth = std::min(kPanelWidth, width / scale - 2.0f * kPanelPadding);
    // The height is the one measured in the last pass; the first pass guesses.
    const float contentHeight = contentHeight_ > 0.0f ? contentHeight_ : 160.0f;
    const float panelHeight = std::min(contentHeight + 2.0f * kPanelPadding, kLayoutHeight - 2.0f * kPanelPadding);
    panel_ = Rect{(width - panelWidth * scale) / 2.0f, (height - panelHeight * scale) / 2.0f, panelWidth * scale,
                  panelHeight * scale};

    Fill(Rect{0.0f, 0.0f, width, height}, kBackdrop);
    Fill(panel_, kPanel);

    const Vector2 origin(panel_.x + kPanelPadding * scale, panel_.y + kPanelPadding * scale);
    // Scales first and then moves: at scale 2 the layout point (10, 5) lands 20 pixels right of
    // origin and 10 below it.
    const Matrix4 layout = glm::scale(glm::translate(Matrix4(1.0f), Vector3(origin, 0.0f)), Vector3(scale, scale, 1.0f));
    Gui::set_matrix(layout);
    Gui::set_color(kTitleColor);
    Gui::Label(kTitle);
    Gui::set_color(kInProgress);
    Gui::Label("Signed in as " + userName);

    if (achievements.empty()) {
        Gui::set_color(Color::white());
        Gui::Label(kEmptyText);
    }
    const float barRight = panel_.x + panel_.width - kPanelPadding * scale;
    for (const AchievementProgress& achievement : achievements) {
        // Needed for each row, because the bar of the row before left the identity matrix.
        Gui::set_matrix(layout);
        Gui::set_color(Color::white());
        Gui::Label(achievement.id);
        Gui::set_color(achievement.completed() ? kUnlocked : kInProgress);
        Gui::Label(StatusText(achievement));
        // Must be read before another item is drawn; it places the bar beside this text.
        const Rect status = Gui::lastItemRect();
        // Bars line up, and never run into a status text longer than expected.
        const float barLeft = std::max(panel_.x + kBarOffset * scale, status.x + status.width + kBarGap * scale);
        if (barRight > barLeft) {
            const float barHeight = kBarHeight * scale;
            const Rect bar{barLeft, status.y + (status.height - barHeight) / 2.0f, barRight - barLeft, barHeight};
            // A bar 500 pixels wide at 25 percent is filled for 125; values outside 0 to 100
            // cannot overrun it.
            const float done = static_cast<float>(std::clamp(achievement.percent, 0.0, 100.0) / 100.0);
            Fill(bar, kBarBack);
            if (done > 0.0f) Fill(Rect{bar.x, bar.y, bar.width * done, bar.height}, kUnlocked);
        }
    }

    Gui::set_matrix(layout);
    Gui::set_color(Color::white());
    if (Gui::Button(kCloseLabel)) Close();
    closeButton_ = Gui::lastItemRect();
    // Measured from origin, so without padding: a button that ends 400 pixels down at scale 2
    // gives 200 units, and the next panel is 224 high.
    contentHeight_ = (closeButton_.y + closeButton_.height - origin.y) / scale;

    Gui::set_matrix(callerMatrix);
    Gui::set_color(callerColor);
}

}  // namespace engine
