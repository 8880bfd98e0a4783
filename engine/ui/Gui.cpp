#include "engine/ui/Gui.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <memory>

#include <imgui.h>

#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/CanvasPass.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {

// The atlas holds the font at a size that stays sharp when a GUI transform
// scales it up about three times (a tall phone laid out for 600 units).
constexpr float kAtlasFontPixels = 48.0f;
constexpr float kFontPixels = 16.0f;  // text height at scale 1
constexpr float kMargin = 4.0f;       // around the column, GUI units
constexpr float kSpacing = 4.0f;      // between elements
const ImVec2 kFramePadding(8.0f, 4.0f);
const ImVec2 kInnerSpacing(6.0f, 4.0f);
const char* const kFontFiles[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                  "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf"};

// The world's GUI: a new world builds it again at its first pass, with no
// pointer state carried over.
struct State final : WorldExtension {
    State() = default;
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    ~State() override {
        if (!context) return;
        ImGui::SetCurrentContext(context);
        if (inPass) {  // as EndFrame closes a pass
            ImGui::End();
            ImGui::Render();
        }
        ImGui::DestroyContext(context);
    }

    ImGuiContext* context = nullptr;
    std::unique_ptr<Texture2D> fontTexture;
    // Turns atlas pixels into GUI units: 16 / 48 = 1/3 for a font file, so a matrix scale of 3
    // draws glyphs at atlas size.
    float fontBaseScale = 1.0f;
    Matrix4 matrix{1.0f};
    Color color = Color::white();
    Vector2 cursor{kMargin, kMargin};  // next element's top-left, GUI units
    bool inPass = false;
    bool hasDrawData = false;
    int widget = 0;
    Rect lastItem;
    std::vector<GuiItem> items;
    // Pointer states still to hand to the GUI, one per frame: a press and a
    // release within one frame become "down" now and "up" next frame.
    std::array<bool, 4> pending{};
    int pendingCount = 0;
    bool mouseDown = false;
};

State& S() { return World::Get().Extension<State>(); }

void EnsureContext() {
    State& s = S();
    if (s.context) return;
    s.context = ImGui::CreateContext();
    ImGui::SetCurrentContext(s.context);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
    ImGui::StyleColorsDark();

    ImFont* font = nullptr;
    for (const char* file : kFontFiles) {
        std::error_code ec;
        if (!std::filesystem::exists(file, ec)) continue;
        font = io.Fonts->AddFontFromFileTTF(file, kAtlasFontPixels);
        if (font) break;
    }
    if (font) {
        s.fontBaseScale = kFontPixels / kAtlasFontPixels;
    } else {
        ImFontConfig config;
        config.SizePixels = 13.0f;
        io.Fonts->AddFontDefault(&config);
        s.fontBaseScale = kFontPixels / 13.0f;
    }
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    // Builds the atlas, so every font must be added before this point; the pixels belong to the
    // atlas and are copied out before ClearTexData frees them.
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    // Kept in the atlas's own row order (top row first), which is what the
    // GUI's texture coordinates expect of the device texture.
    s.fontTexture = std::make_unique<Texture2D>(width, height);
    std::vector<Color32> texels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (std::size_t i = 0; i < texels.size(); ++i)
        texels[i] = Color32(pixels[i * 4], pixels[i * 4 + 1], pixels[i * 4 + 2], pixels[i * 4 + 3]);
    s.fontTexture->SetPixels32(std::move(texels));
    s.fontTexture->Apply();
    io.Fonts->SetTexID(static_cast<ImTextureID>(s.fontTexture.get()));
    io.Fonts->ClearTexData();
}

// Reads the x scale from the length of the matrix's first column and uses it for both axes. The
// floor keeps the division in ~ElementScope finite when the matrix collapses to zero.
float Scale() {
    const Matrix4& m = S().matrix;
    const float sx = glm::length(Vector3(m[0]));
    return sx > 1e-4f ? sx : 1e-4f;
}

ImVec2 ToScreen(Vector2 gui) {
    const Vector4 p = S().matrix * Vector4(gui.x, gui.y, 0.0f, 1.0f);
    return ImVec2(p.x, p.y);
}

ImVec4 Tinted(ImGuiCol which) {
    const ImVec4 base = ImGui::GetStyle().Colors[which];
    const Color& c = S().color;
    return ImVec4(base.x * c.r, base.y * c.g, base.z * c.b, base.w * c.a);
}

// Places the next element at the layout cursor, in the current transform and colour.
class ElementScope {
public:
    ElementScope(GuiItem::Kind kind, const std::string& text) : kind_(kind), text_(text) {
        State& s = S();
        const float scale = Scale();
        // The running number keeps two elements with the same text apart. It restarts each pass,
        // so an element keeps its identity between frames only while the number of elements before
        // it stays the same.
        ImGui::PushID(s.widget++);
        ImGui::SetWindowFontScale(s.fontBaseScale * scale);
        ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(kFramePadding.x * scale, kFramePadding.y * scale));
        ImGui::PushStyleVar(ImGuiStyleVar_ItemInnerSpacing, ImVec2(kInnerSpacing.x * scale, kInnerSpacing.y * scale));
        ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, 3.0f * scale);
        static constexpr ImGuiCol kTinted[] = {ImGuiCol_Text,          ImGuiCol_Button,         ImGuiCol_ButtonHovered,
                                               ImGuiCol_ButtonActive,  ImGuiCol_FrameBg,        ImGuiCol_FrameBgHovered,
                                               ImGuiCol_FrameBgActive, ImGuiCol_CheckMark,      ImGuiCol_Border};
        // Tinted reads the live style, so a colour listed twice would be multiplied by the tint
        // twice.
        for (ImGuiCol c : kTinted) ImGui::PushStyleColor(c, Tinted(c));
        colors_ = static_cast<int>(std::size(kTinted));
        ImGui::SetCursorScreenPos(ToScreen(s.cursor));
    }
    ~ElementScope() {
        State& s = S();
        // ImGui reports the rectangle of the last item submitted, so each scope must wrap exactly
        // one widget.
        const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
        s.lastItem = Rect{min.x, min.y, max.x - min.x, max.y - min.y};
        s.items.push_back(GuiItem{kind_, text_, s.lastItem, on});
        // The rectangle is in pixels and the cursor in GUI units: at scale 2, a 48-pixel element
        // moves the cursor by 48 / 2 + 4 = 28.
        s.cursor.y += (max.y - min.y) / Scale() + kSpacing;
        ImGui::PopStyleColor(colors_);
        ImGui::PopStyleVar(3);
        ImGui::PopID();
    }

    bool on = false;  // a toggle's state as drawn

private:
    int colors_ = 0;
    GuiItem::Kind kind_;
    // Only a reference: the string must outlive the scope, as the widget functions' parameters do.
    const std::string& text_;
};

}  // namespace

Matrix4 Gui::matrix() { return S().matrix; }
void Gui::set_matrix(const Matrix4& matrix) { S().matrix = matrix; }
Color Gui::color() { return S().color; }
void Gui::set_color(Color color) { S().color = color; }
Rect Gui::lastItemRect() { return S().lastItem; }
const std::vector<GuiItem>& Gui::items() { return S().items; }

// Returns the first match in the order drawn, or null. The pointer may go stale once another
// element is added or the next pass clears the list.
const GuiItem* Gui::FindItem(const std::string& text) {
    for (const GuiItem& item : S().items)
        if (item.text == text) return &item;
    return nullptr;
}
bool Gui::inPass() { return S().inPass; }
bool Gui::hasDrawData() { return S().hasDrawData; }

void Gui::BeginFrame() {
    State& s = S();
    if (s.inPass) EndFrame();
    s.hasDrawData = false;
    s.matrix = Matrix4(1.0f);
    s.color = Color::white();
    s.cursor = Vector2(kMargin, kMargin);
    s.widget = 0;
    s.lastItem = Rect{};
    s.items.clear();  // keeps its capacity: no allocation per pass once the GUI has been seen
    const int width = Screen::width(), height = Screen::height();
    // With no screen area, inPass stays false and so the whole pass, widgets included, is skipped.
    if (width <= 0 || height <= 0) return;

    EnsureContext();
    ImGui::SetCurrentContext(s.context);
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
    io.DeltaTime = std::max(Time::unscaledDeltaTime(), 1e-4f);

    // Raw reads: the GUI draws the modal screens that block the game's input.
    const Vector3 pointer = Input::rawMousePosition();
    // Input counts y from the bottom, ImGui from the top: at height 800, y = 200 becomes 600.
    io.MousePos = ImVec2(pointer.x, static_cast<float>(height) - pointer.y);
    const bool down = Input::RawMouseButtonDown(), held = Input::RawMouseButton();
    auto queue = [&s](bool state) {
        if (s.pendingCount < static_cast<int>(s.pending.size())) s.pending[s.pendingCount++] = state;
    };
    // A click within one frame reads as down but no longer held. With nothing queued, true is
    // taken now and false stays for the next frame.
    if (down && !held) {
        queue(true);
        queue(false);
    } else {
        queue(held);
    }
    // At most three states remain after each pop, so the queue above always had room for at least
    // one and this entry is valid.
    s.mouseDown = s.pending[0];
    std::rotate(s.pending.begin(), s.pending.begin() + 1, s.pending.end());
    --s.pendingCount;
    io.MouseDown[0] = s.mouseDown;

    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(io.DisplaySize);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    ImGui::Begin("##gui", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus |
                     ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoScrollWithMouse);
    ImGui::PopStyleVar(2);
    s.inPass = true;
}

void Gui::EndFrame() {
    State& s = S();
    if (!s.inPass) return;
    s.inPass = false;
    ImGui::SetCurrentContext(s.context);
    ImGui::End();
    ImGui::Render();
    s.hasDrawData = true;
}

void Gui::DrawTexture(Rect rect, const Texture2D& texture) {
    if (!inPass()) return;
    // Only two corners are transformed; ordering them with min and max below keeps a mirrored
    // matrix from giving an inverted rectangle. The draw list keeps just the texture's address, so
    // the texture must live until the GUI is drawn.
    const ImVec2 a = ToScreen({rect.x, rect.y});
    const ImVec2 b = ToScreen({rect.x + rect.width, rect.y + rect.height});
    const Color& c = S().color;
    // The texture's bottom row is v = 0; GUI rectangles run top-down.
    ImGui::GetWindowDrawList()->AddImage(static_cast<ImTextureID>(const_cast<Texture2D*>(&texture)),
                                         ImVec2(std::min(a.x, b.x), std::min(a.y, b.y)),
                                         ImVec2(std::max(a.x, b.x), std::max(a.y, b.y)), ImVec2(0, 1), ImVec2(1, 0),
                                         ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a)));
}

void Gui::Label(const std::string& text) {
    if (!inPass()) return;
    ElementScope scope(GuiItem::Kind::Label, text);
    ImGui::TextUnformatted(text.c_str(), text.c_str() + text.size());
}

bool Gui::Button(const std::string& text) {
    if (!inPass()) return false;
    ElementScope scope(GuiItem::Kind::Button, text);
    return ImGui::Button(text.c_str());
}

bool Gui::Toggle(bool value, const std::string& text) {
    if (!inPass()) return value;
    ElementScope scope(GuiItem::Kind::Toggle, text);
    ImGui::Checkbox(text.c_str(), &value);
    // Set before the scope closes, since its destructor records the state in items.
    scope.on = value;
    return value;
}

// The renderer runs the GUI pass around the OnGui moments and draws what it leaves.
namespace {
// Filled during static initialisation, so the render pass can reach the GUI through plain hooks.
const bool kGuiPassFilled = [] {
    CanvasPass::beginGui = &Gui::BeginFrame;
    CanvasPass::endGui = &Gui::EndFrame;
    CanvasPass::hasGuiDrawData = &Gui::hasDrawData;
    return true;
}();
}  // namespace

}  // namespace engine
