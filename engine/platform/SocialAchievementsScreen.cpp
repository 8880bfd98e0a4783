#include "engine/platform/SocialAchievementsScreen.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/FontAsset.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"

namespace engine {
namespace {

// Canvas units on the 1080 x 1920 reference.
constexpr float kPanelWidth = 960.0f;
// A row's lines: its title, how to earn it, and its state or count (with a
// bar beside a count), inside a margin at the top and the bottom.
constexpr float kRowMargin = 6.0f;
constexpr float kTitleLine = 76.0f;
constexpr float kHowLine = 124.0f;  // two lines, for the longer translations
constexpr float kStatusLine = 66.0f;
constexpr float kRowHeight = kRowMargin + kTitleLine + kHowLine + kStatusLine + kRowMargin;
constexpr float kRowGap = 8.0f;
constexpr float kTitleHeight = 190.0f;
constexpr float kPlayerHeight = 70.0f;
constexpr float kCloseHeight = 130.0f;
constexpr float kCloseArea = 210.0f;  // the close button and the space around it
constexpr float kMaxPanelHeight = 1900.0f;  // inside the 1920 of the reference height
constexpr int kSortingOrder = 1000;   // over the game's canvases
constexpr float kStatusShare = 0.5f;  // the most of its line a row's state or count takes
constexpr float kStatusGap = 36.0f;   // between a count and its bar

// The game's panel look: a dark face, gold title, light text.
const Color kBackdrop(0.0f, 0.0f, 0.0f, 0.6f);
const Color kPanel(0.11f, 0.13f, 0.2f, 0.97f);
const Color kTitleColor(1.0f, 0.82f, 0.35f, 1.0f);
const Color kRowUnlocked(0.2f, 0.24f, 0.36f, 1.0f);
const Color kRowLocked(0.14f, 0.15f, 0.2f, 1.0f);
const Color kText(1.0f, 1.0f, 1.0f, 1.0f);
const Color kTextLocked(0.66f, 0.68f, 0.74f, 1.0f);
const Color kHowTo(0.8f, 0.83f, 0.9f, 1.0f);
const Color kUnlocked(0.45f, 0.88f, 0.5f, 1.0f);
const Color kBarBack(0.3f, 0.32f, 0.4f, 1.0f);
const Color kCloseRim(0.3f, 0.32f, 0.4f, 1.0f);
const Color kCloseFace(0.45f, 0.48f, 0.58f, 1.0f);

GameObject& Child(GameObject& parent, const std::string& name, Vector2 anchorMin, Vector2 anchorMax, Vector2 position,
                  Vector2 size, Vector2 pivot = {0.5f, 0.5f}) {
    GameObject* object = World::Get().CreateGameObject(name, &parent.transform());
    auto* rect = object->AddComponent<RectTransform>();
    rect->anchorMin = anchorMin;
    rect->anchorMax = anchorMax;
    rect->pivot = pivot;
    rect->set_anchoredPosition(position);
    rect->set_sizeDelta(size);
    return *object;
}

Image& Fill(GameObject& object, Color color, bool raycastTarget = false) {
    auto* image = object.AddComponent<Image>();
    image->color = color;
    image->raycastTarget = raycastTarget;
    return *image;
}

// The width a label's text takes on one line at its largest size, in canvas
// units; the label is left as it was.
float OneLineWidth(TextLabel& label) {
    const bool autoSizing = label.enableAutoSizing, wrapping = label.enableWordWrapping;
    const float size = label.fontSize;
    label.enableAutoSizing = false;
    label.enableWordWrapping = false;
    label.fontSize = label.fontSizeMax;
    label.Rebuild();
    const float scale = label.GetComponent<RectTransform>()->canvasScale();
    const float width = static_cast<float>(label.textLayout().width) / (scale > 0.0f ? scale : 1.0f);
    label.enableAutoSizing = autoSizing;
    label.enableWordWrapping = wrapping;
    label.fontSize = size;
    return width;
}

// "<done> / <goal> parcels" with its marks filled in.
std::string Format(std::string format, int done, int goal) {
    for (const auto& [mark, value] : {std::pair<std::string, int>{"<done>", done}, {"<goal>", goal}})
        for (std::size_t at = format.find(mark); at != std::string::npos; at = format.find(mark, at))
            format.replace(at, mark.size(), std::to_string(value));
    return format;
}

}  // namespace

std::string SocialAchievementsScreen::StatusText(const AchievementProgress& achievement) {
    if (achievement.completed()) return "Unlocked";
    // Rounded down: 99.6 % is not yet shown as done.
    const int percent = static_cast<int>(std::floor(std::clamp(achievement.percent, 0.0, 100.0)));
    return std::to_string(percent) + "%";
}

std::vector<SocialAchievementsScreen::Entry> SocialAchievementsScreen::Entries() const {
    const auto kept = [&](const std::string& id) -> const AchievementProgress* {
        for (const AchievementProgress& a : achievements)
            if (a.id == id) return &a;
        return nullptr;
    };
    std::vector<Entry> out;
    for (const AchievementDescription& d : descriptions) {
        Entry e;
        e.id = d.id;
        e.title = d.title.empty() ? d.id : d.title;
        e.howTo = d.howTo;
        const AchievementProgress* progress = kept(d.id);
        e.percent = progress ? progress->percent : 0.0;
        e.unlocked = progress && progress->completed();
        e.counted = d.goal > 1 && !e.unlocked;
        if (e.unlocked) {
            e.status = look.unlocked;
        } else if (d.goal > 1) {
            // Rounded down, as a count never shows more than was done.
            const int done = static_cast<int>(std::floor(e.percent * d.goal / 100.0 + 1e-6));
            e.status = Format(d.progressFormat.empty() ? "<done> / <goal>" : d.progressFormat, done, d.goal);
        } else {
            e.status = look.locked;
        }
        out.push_back(std::move(e));
    }
    for (const AchievementProgress& a : achievements) {
        const bool described = std::any_of(descriptions.begin(), descriptions.end(),
                                           [&](const AchievementDescription& d) { return d.id == a.id; });
        if (described) continue;
        Entry e;
        e.id = e.title = a.id;
        e.percent = a.percent;
        e.unlocked = a.completed();
        e.counted = !e.unlocked;
        e.status = e.unlocked ? look.unlocked : StatusText(a);
        out.push_back(std::move(e));
    }
    return out;
}

void SocialAchievementsScreen::OnEnable() { Input::set_gameInputBlocked(true); }
void SocialAchievementsScreen::OnDisable() { Input::set_gameInputBlocked(false); }
void SocialAchievementsScreen::OnDestroy() { Input::set_gameInputBlocked(false); }

void SocialAchievementsScreen::Close() {
    Input::set_gameInputBlocked(false);
    World::Get().Destroy(&gameObject());
}

void SocialAchievementsScreen::OnStart() { Build(); }

void SocialAchievementsScreen::Build() {
    GameObject& canvas = Child(gameObject(), "Canvas", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    canvas.AddComponent<Canvas>()->sortingOrder = kSortingOrder;
    scaler_ = canvas.AddComponent<CanvasScaler>();
    scaler_->referenceResolution = {1080.0f, 1920.0f};

    Ref<FontAsset> font;
    if (!look.font.empty()) {
        try {
            font = &Assets::DataAs<FontAsset>("Fonts/" + look.font);
        } catch (const std::exception& e) {
            Log::Warning("[SocialAchievementsScreen] No font '" + look.font + "'; the default one is used: " + e.what());
        }
    }
    const bool rtl = look.rightToLeft;
    const auto label = [&](GameObject& object, const std::string& text, float size, Color color, TextAlignment align) {
        auto* l = object.AddComponent<TextLabel>();
        l->set_text(text);
        l->set_font(font);
        l->color = color;
        l->raycastTarget = false;
        l->alignment = align;
        l->enableAutoSizing = true;
        l->fontSizeMax = l->fontSize = size;
        l->fontSizeMin = std::min(size, 30.0f);
        return l;
    };
    const TextAlignment start = rtl ? TextAlignment::Right : TextAlignment::Left;
    const TextAlignment end = rtl ? TextAlignment::Left : TextAlignment::Right;
    const float side = rtl ? -1.0f : 1.0f;  // the start side's sign of x

    Fill(Child(canvas, "Backdrop", {0, 0}, {1, 1}, {0, 0}, {0, 0}), kBackdrop, true);
    const std::vector<Entry> entries = Entries();
    const float header = kTitleHeight + (userName.empty() ? 0.0f : kPlayerHeight);
    const float rows = entries.empty() ? kRowHeight : static_cast<float>(entries.size()) * (kRowHeight + kRowGap);
    const float height = std::min(header + rows + kCloseArea, kMaxPanelHeight);
    GameObject& panel = Child(canvas, "Panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {kPanelWidth, height});
    Fill(panel, kPanel);
    panel_ = panel.GetComponent<RectTransform>();

    label(Child(panel, "Title", {0.5f, 1}, {0.5f, 1}, {0, -kTitleHeight / 2}, {kPanelWidth - 80, 130}), look.title, 84,
          kTitleColor, TextAlignment::Center);
    if (!userName.empty())
        label(Child(panel, "Player", {0.5f, 1}, {0.5f, 1}, {0, -kTitleHeight - kPlayerHeight / 2 + 20},
                    {kPanelWidth - 80, kPlayerHeight}),
              userName, 46, kHowTo, TextAlignment::Center);

    if (entries.empty())
        label(Child(panel, "Empty", {0.5f, 1}, {0.5f, 1}, {0, -header - kRowHeight / 2}, {kPanelWidth - 80, 100}),
              look.empty, 50, kHowTo, TextAlignment::Center);
    // Rows that do not fit the tallest panel are left out, never drawn over the close button.
    const int fitting = static_cast<int>((height - header - kCloseArea) / (kRowHeight + kRowGap));
    for (int i = 0; i < static_cast<int>(entries.size()) && i < fitting; ++i) {
        const Entry& e = entries[static_cast<std::size_t>(i)];
        const float y = -header - (kRowHeight + kRowGap) * static_cast<float>(i) - kRowHeight / 2;
        GameObject& row = Child(panel, "Row " + e.id, {0.5f, 1}, {0.5f, 1}, {0, y}, {kPanelWidth - 60, kRowHeight});
        Fill(row, e.unlocked ? kRowUnlocked : kRowLocked);
        const float inner = kPanelWidth - 60 - 48;  // the row's width inside its margins
        const Color text = e.unlocked ? kText : kTextLocked;
        // Three lines: the title across the row; how to earn it; then the
        // state or count at the end, with the bar of a count filling the
        // rest. A title and a count side by side run into each other, or
        // both shrink, in the languages whose words are long.
        label(Child(row, "Title", {0.5f, 1}, {0.5f, 1}, {0, -kTitleLine / 2 - kRowMargin}, {inner, kTitleLine}), e.title,
              52, text, start);
        label(Child(row, "How", {0.5f, 1}, {0.5f, 1}, {0, -kRowMargin - kTitleLine - kHowLine / 2}, {inner, kHowLine}),
              e.howTo, 44, e.unlocked ? kHowTo : kTextLocked, start);
        const float statusY = kRowMargin + kStatusLine / 2;
        TextLabel& status = *label(Child(row, "Status", {0.5f, 0}, {0.5f, 0}, {0, statusY}, {inner * kStatusShare, kStatusLine}),
                                   e.status, 46, e.unlocked ? kUnlocked : text, end);
        // The state or count keeps the width it needs (and a little for the
        // rounding to whole pixels), up to a share of the line.
        const float statusWidth = std::min(OneLineWidth(status) + 4.0f, inner * kStatusShare);
        status.GetComponent<RectTransform>()->set_anchoredPosition({side * (inner - statusWidth) / 2, statusY});
        status.GetComponent<RectTransform>()->set_sizeDelta({statusWidth, kStatusLine});
        if (e.counted) {
            // A bar of the way done, filling from the start side.
            const float barWidth = inner - kStatusGap - statusWidth;
            GameObject& bar = Child(row, "Bar", {0.5f, 0}, {0.5f, 0}, {-side * (inner - barWidth) / 2, statusY},
                                    {barWidth, 16});
            Fill(bar, kBarBack);
            const float done = static_cast<float>(std::clamp(e.percent, 0.0, 100.0) / 100.0);
            if (done > 0.0f)
                Fill(Child(bar, "Done", {rtl ? 1.0f - done : 0.0f, 0}, {rtl ? 1.0f : done, 1}, {0, 0}, {0, 0}), kUnlocked);
        }
    }

    GameObject& close = Child(panel, "Close Button", {0.5f, 0}, {0.5f, 0}, {0, kCloseArea / 2}, {420, kCloseHeight});
    Fill(close, kCloseRim, true);
    Fill(Child(close, "Face", {0, 0}, {1, 1}, {0, 6}, {-24, -30}), kCloseFace);
    label(Child(close, "Caption", {0, 0}, {1, 1}, {0, 0}, {-30, -16}), look.close, 64, kText, TextAlignment::Center);
    closeButton_ = close.GetComponent<RectTransform>();
}

std::vector<TextLabel*> SocialAchievementsScreen::labels() const {
    return gameObject().GetComponentsInChildren<TextLabel>();
}

namespace {
// A RectTransform's screen box with the origin at the top left.
Rect TopLeft(const RectTransform* rect) {
    if (!rect) return {};
    const Rect r = rect->screenRect();
    return {r.x, static_cast<float>(Screen::height()) - r.y - r.height, r.width, r.height};
}
bool Contains(const Rect& r, Vector3 point) {
    return point.x >= r.x && point.x <= r.x + r.width && point.y >= r.y && point.y <= r.y + r.height;
}
}  // namespace

Rect SocialAchievementsScreen::panelRect() const { return TopLeft(panel_.get()); }
Rect SocialAchievementsScreen::closeButtonRect() const { return TopLeft(closeButton_.get()); }

void SocialAchievementsScreen::OnUpdate() {
    if (scaler_) {
        // As the game's canvases fit: the height on wide screens, the width on narrow ones.
        const float aspect = Screen::height() > 0 ? static_cast<float>(Screen::width()) / Screen::height() : 1.0f;
        scaler_->matchWidthOrHeight = aspect >= 0.5625f ? 1.0f : 0.0f;
    }
    if (Input::rawBackKeyDown()) return Close();
    // A click is a press and a release both on the close button.
    const Rect close = closeButton_ ? closeButton_->screenRect() : Rect{};
    if (Input::RawMouseButtonDown()) pressedOnClose_ = Contains(close, Input::rawMousePosition());
    if (Input::RawMouseButtonUp()) {
        const bool click = pressedOnClose_ && Contains(close, Input::rawMousePosition());
        pressedOnClose_ = false;
        if (click) Close();
    }
}

}  // namespace engine
