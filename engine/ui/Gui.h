#pragma once
// The immediate-mode GUI that components draw in their OnGui(): labels,
// buttons, toggles and textured rectangles, laid out in one automatic
// vertical column that starts again at the top of each GUI pass.
//
// GUI coordinates are pixels with the origin at the top-left and y down. The
// GUI transform (matrix) takes them to the screen: with a uniform scale s,
// positions, sizes and text all grow s times, so a layout made for a screen
// 600 units high fills a 1200-pixel screen at set_matrix(scale(2, 2, 1)).
// The colour tints everything drawn after it is set. Both are reset to
// identity and white at the start of each pass.
//
// The pointer is engine::Input's primary pointer; a button reports its click
// in the frame the pointer is released over it (after being pressed over it).
// Without a renderer (headless) the GUI still lays out and reacts to the
// pointer; nothing is drawn. The GUI is the world's: it is torn down with
// the world and built again at the next world's first pass.

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Camera.h"

namespace engine {

class Texture2D;

// An element laid out in a GUI pass: its caption, its screen box (pixels,
// origin top-left, y down) and, for a toggle, its state when drawn.
struct GuiItem {
    enum class Kind { Label, Button, Toggle };
    Kind kind = Kind::Label;
    std::string text;
    Rect rect;
    bool on = false;
};

class Gui {
public:
    static Matrix4 matrix();
    static void set_matrix(const Matrix4& matrix);
    static Color color();
    static void set_color(Color color);

    // Stretches the texture over the rectangle (GUI coordinates). Does not
    // move the automatic layout.
    static void DrawTexture(Rect rect, const Texture2D& texture);
    static void Label(const std::string& text);
    static bool Button(const std::string& text);       // true in the frame it was clicked
    static bool Toggle(bool value, const std::string& text);  // the new value

    // The screen box (pixels, origin top-left, y down) of the last element laid out.
    static Rect lastItemRect();
    // The elements of the current pass so far, or of the last pass between
    // passes, in layout order (automation and tests find widgets by caption).
    static const std::vector<GuiItem>& items();
    // The first element of items() with that caption, or null.
    static const GuiItem* FindItem(const std::string& text);

    // The frame loop's GUI phase (the renderer installs these); outside a
    // pass the elements do nothing (buttons are not clicked, toggles keep
    // their value).
    static void BeginFrame();
    static void EndFrame();
    static bool inPass();
    // True when the last pass produced draw lists for a renderer to draw.
    static bool hasDrawData();
};

}  // namespace engine
