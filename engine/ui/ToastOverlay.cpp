#include "engine/ui/ToastOverlay.h"

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/Overlay.h"
#include "engine/render/Texture.h"
#include "engine/ui/FontAsset.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/text/TextLayout.h"
#include "engine/ui/text/TextRaster.h"

namespace engine {

namespace {

// Fade in and out at the ends of a toast's time.
constexpr float kFade = 0.15f;
// Side of the circle texture in texels; a box corner takes one quarter, 16 by 16, stretched to the
// corner's radius.
constexpr int kCornerTexture = 32;

struct Posted {
    ToastOverlay::Toast toast;
    std::uint64_t world;  // the world generation it was posted under
};
struct Handover {
    std::mutex mutex;
    std::vector<Posted> posted;
};

// Main thread only; the world's, so a new world shows no toast of the last one.
struct Shown final : WorldExtension {
    std::deque<ToastOverlay::Toast> queue;  // front: on screen
    bool frontStarted = false;
    // The drawn text of the front toast.
    std::unique_ptr<Texture2D> textTexture;
    std::string textureText;
    int texturePixelSize = 0, textureWrap = 0;
    int textWidth = 0, textHeight = 0;
    std::unique_ptr<Texture2D> corner;  // a filled circle: the box's rounded corners
    // Stays set once the font has failed, even after Clear(), so the error is logged once and
    // later toasts are boxes without text.
    bool fontFailed = false;
};

// Never destroyed: a UI thread may still post while the process exits.
Handover& TheHandover() {
    static Handover* handover = new Handover;
    return *handover;
}
Shown& TheShown() { return World::Get().Extension<Shown>(); }

// Toasts posted for an earlier world are dropped with it.
void TakeOver(Shown& shown) {
    const std::uint64_t world = World::generation();
    Handover& handover = TheHandover();
    std::lock_guard lock(handover.mutex);
    for (Posted& posted : handover.posted)
        if (posted.world == world) shown.queue.push_back(std::move(posted.toast));
    handover.posted.clear();
}

// Drops the toasts whose time is over. A successor starts when its predecessor ended, not at the
// time of the call, so a late call catches up: with two toasts of 2 s, the first started at 10, a
// call at 13 leaves the second with shownAt 12 and 1 s to go, and a call at 14.5 removes both.
void Retire(Shown& shown) {
    const float now = Time::unscaledTime();
    while (!shown.queue.empty()) {
        ToastOverlay::Toast& front = shown.queue.front();
        // A clock that went back (a new world) restarts the toast.
        if (!shown.frontStarted || front.shownAt > now) {
            front.shownAt = now;
            shown.frontStarted = true;
        }
        if (now < front.shownAt + front.duration) return;
        // Taken before pop_front(), which destroys the toast that front refers to.
        const float endedAt = front.shownAt + front.duration;
        shown.queue.pop_front();
        shown.frontStarted = !shown.queue.empty();
        if (shown.frontStarted) shown.queue.front().shownAt = endedAt;
    }
}

// 4.5% of the shorter screen side, at least 14: 1920 x 1080 gives 49, 320 x 240 gives 14 instead
// of 11.
int PixelSize() { return std::max(14, static_cast<int>(std::lround(std::min(Screen::width(), Screen::height()) * 0.045))); }

void RebuildText(Shown& shown, const std::string& text, int pixelSize, int wrap) {
    if (shown.textTexture && shown.textureText == text && shown.texturePixelSize == pixelSize && shown.textureWrap == wrap)
        return;
    // Set before the early returns because Layout() takes its padding from texturePixelSize even
    // when there is no text; the zero text size then leaves a box of padding alone.
    shown.textureText = text;
    shown.texturePixelSize = pixelSize;
    shown.textureWrap = wrap;
    shown.textWidth = shown.textHeight = 0;
    shown.textTexture.reset();
    if (shown.fontFailed || text.empty()) return;
    std::vector<text::TextSpan> spans(1);
    spans[0].text = text;
    try {
        Assets::DataAs<FontAsset>("Fonts/Default").AppendFallbackChain(spans[0].fonts);
    } catch (const std::exception& e) {
        shown.fontFailed = true;
        Log::Error(std::string("[ToastOverlay] No font for toasts: ") + e.what());
        return;
    }
    const text::TextLayout layout = text::LayOut(spans, pixelSize, wrap);
    if (layout.width <= 0 || layout.height <= 0) return;
    shown.textWidth = layout.width;
    shown.textHeight = layout.height;
    shown.textTexture = std::make_unique<Texture2D>(layout.width, layout.height);
    shown.textTexture->SetPixels32(text::Rasterize(layout, layout.width, layout.height,
                                                   text::HorizontalAlignment::Center, text::VerticalAlignment::Middle));
    shown.textTexture->Apply();
}

// Built at first use and then kept; Clear() leaves it in place.
const Texture2D& Corner(Shown& shown) {
    if (!shown.corner) {
        const int n = kCornerTexture;
        std::vector<Color32> pixels(static_cast<std::size_t>(n * n));
        const float r = n / 2.0f;
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                // Measured from the texel's centre to the circle's centre. With r = 16, the texel
                // at x 0, y 16 is about 15.51 away, so its coverage is 0.49 and its alpha 125.
                const float d = std::hypot(x + 0.5f - r, y + 0.5f - r);
                const float coverage = std::clamp(r - d, 0.0f, 1.0f);  // one pixel of smooth edge
                pixels[static_cast<std::size_t>(x + y * n)] =
                    Color32(255, 255, 255, static_cast<std::uint8_t>(std::lround(coverage * 255)));
            }
        shown.corner = std::make_unique<Texture2D>(n, n);
        shown.corner->SetPixels32(std::move(pixels));
        shown.corner->Apply();
    }
    return *shown.corner;
}

// The buttons on screen (active raycast targets that take a press), in
// pixels from the bottom left: a toast must not cover them. An element over
// nearly the whole screen (an input blocker) is no button.
std::vector<Rect> Buttons() {
    std::vector<Rect> out;
    const float screen = static_cast<float>(Screen::width()) * static_cast<float>(Screen::height());
    for (const Graphic* graphic : FindObjectsOfType<Graphic>()) {
        if (!graphic->raycastTarget || !graphic->isActiveAndEnabled()) continue;
        if (!graphic->gameObject().GetComponent<IPointerDownHandler>()) continue;
        const RectTransform* rect = graphic->rectTransform();
        if (!rect) continue;
        const Rect r = rect->screenRect();
        if (r.width * r.height < 0.8f * screen) out.push_back(r);
    }
    return out;
}

// Layout of the front toast: the text's size plus padding, centred, a
// little above the bottom; moved up or down, as little as it takes, to
// stand clear of every button.
ToastOverlay::Box Layout(const Shown& shown) {
    const float pixel = static_cast<float>(shown.texturePixelSize);
    const float width = static_cast<float>(shown.textWidth) + 2.0f * pixel;
    const float height = static_cast<float>(shown.textHeight) + 1.2f * pixel;
    const float screenHeight = static_cast<float>(Screen::height());
    const float x = (static_cast<float>(Screen::width()) - width) * 0.5f;
    const float preferred = screenHeight * 0.1f;
    std::vector<Rect> buttons = Buttons();
    // Only the buttons the toast's column crosses matter.
    std::erase_if(buttons, [&](const Rect& b) { return b.x >= x + width || b.x + b.width <= x; });
    const float gap = 0.5f * pixel;
    const auto clear = [&](float y) {
        if (y < 0.0f || y + height > screenHeight) return false;
        return std::none_of(buttons.begin(), buttons.end(),
                            [&](const Rect& b) { return y < b.y + b.height + gap && b.y < y + height + gap; });
    };
    float best = preferred;
    if (!clear(preferred)) {
        float distance = -1.0f;
        for (const Rect& b : buttons)
            for (float y : {b.y + b.height + gap, b.y - gap - height})
                if (clear(y) && (distance < 0.0f || std::abs(y - preferred) < distance)) {
                    distance = std::abs(y - preferred);
                    best = y;
                }
    }
    return {x, best, width, height};
}

void DrawRoundedBox(Shown& shown, const ToastOverlay::Box& box, float radius, Color color) {
    const Texture2D& corner = Corner(shown);
    // Limited to half of each side so that opposite corners cannot overlap. A box of 98 x 58.8
    // with radius 49 gets 29.4, which leaves its middle row without height, and such quads are
    // skipped below.
    const float r = std::min({radius, box.width * 0.5f, box.height * 0.5f});
    const float xs[4] = {box.x, box.x + r, box.x + box.width - r, box.x + box.width};
    const float ys[4] = {box.y, box.y + r, box.y + box.height - r, box.y + box.height};
    // The texture's quarters for the corners, its middle line for edges and centre.
    const float us[4] = {0.0f, 0.5f, 0.5f, 1.0f};
    // The nine quads meet at their edges without overlapping; an overlap would blend the
    // translucent colour twice and show as a darker strip.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            OverlayQuad quad;
            quad.rect = Rect{xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row]};
            if (quad.rect.width <= 0.0f || quad.rect.height <= 0.0f) continue;
            quad.texture = &corner;
            quad.uv = Rect{us[col], us[row], us[col + 1] - us[col], us[row + 1] - us[row]};
            quad.color = color;
            Overlay::Draw(quad);
        }
}

void Draw() {
    const ToastOverlay::Toast* toast = ToastOverlay::Showing();
    if (!toast) return;
    Shown& shown = TheShown();
    const float age = Time::unscaledTime() - toast->shownAt;
    // The nearer end of the toast's time sets the fade: with a duration of 2, age 0.075 gives 0.5,
    // age 1 gives 1 and age 1.95 about 0.33. A toast shorter than 0.3 s never becomes fully
    // opaque.
    const float alpha = std::clamp(std::min(age, toast->duration - age) / kFade, 0.0f, 1.0f);
    // The toast pointer is not used after this call, because ShowingBox() runs Retire() again,
    // which may remove the toast.
    const ToastOverlay::Box box = ToastOverlay::ShowingBox();
    DrawRoundedBox(shown, box, static_cast<float>(shown.texturePixelSize), Color(0.2f, 0.2f, 0.2f, 0.92f * alpha));
    if (!shown.textTexture) return;
    OverlayQuad text;
    text.rect = Rect{box.x + (box.width - static_cast<float>(shown.textWidth)) * 0.5f,
                     box.y + (box.height - static_cast<float>(shown.textHeight)) * 0.5f,
                     static_cast<float>(shown.textWidth), static_cast<float>(shown.textHeight)};
    text.texture = shown.textTexture.get();
    text.color = Color(1.0f, 1.0f, 1.0f, alpha);
    Overlay::Draw(text);
}

}  // namespace

void ToastOverlay::Post(std::string text, float duration) {
    Handover& handover = TheHandover();
    const std::uint64_t world = World::generation();
    std::lock_guard lock(handover.mutex);
    handover.posted.push_back(Posted{Toast{std::move(text), duration, 0.0f}, world});
}

// Main thread only. The pointer refers into the queue and lasts until the toast is retired or
// cleared; toasts added behind it do not move it.
const ToastOverlay::Toast* ToastOverlay::Showing() {
    Shown& shown = TheShown();
    TakeOver(shown);
    Retire(shown);
    return shown.queue.empty() ? nullptr : &shown.queue.front();
}

std::size_t ToastOverlay::Waiting() {
    Shown& shown = TheShown();
    TakeOver(shown);
    Retire(shown);
    // The front toast is on screen, not waiting: three in the queue give 2. The empty case is
    // separate because the unsigned size would wrap around.
    return shown.queue.empty() ? 0 : shown.queue.size() - 1;
}

ToastOverlay::Box ToastOverlay::ShowingBox() {
    const Toast* toast = Showing();
    if (!toast) return {};
    Shown& shown = TheShown();
    const int pixelSize = PixelSize();
    // The wrap width leaves room for the side padding, so text filling it makes a box 80% of the
    // screen wide: at 1920 x 1080, 1536 - 98 = 1438 for the text.
    RebuildText(shown, toast->text, pixelSize, static_cast<int>(Screen::width() * 0.8f) - 2 * pixelSize);
    return Layout(shown);
}

void ToastOverlay::EnsureOverlayProducer() {
    // A second registration would draw the toast twice per pass, doubling its translucent box.
    static bool installed = false;
    if (installed) return;
    installed = true;
    // Producers draw in the order they were added: the canvases go first so
    // that the toast lies over them.
    ui_detail::UISystem::EnsureOverlayProducer();
    Overlay::AddProducer(Draw);
}

}  // namespace engine
