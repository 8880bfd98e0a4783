/*
 * Builds small canvas trees in the test world, runs the overlay draw and checks the list of quads
 * it returns: their order, colour, rectangle, material and texture. Where order or presence is at
 * stake, the images have different widths, so a quad's width tells which image it came from. Every
 * Draw() reads the components as they stand, so a test changes a field and draws again to see the
 * effect.
 */
#include "UITestSupport.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"

namespace {

using engine::Color;
using engine::Vector2;
using ui_test::UITest;

// The object must already carry an Image, as the pointer is dereferenced straight away.
engine::Image& Img(engine::GameObject* go) { return *go->GetComponent<engine::Image>(); }

TEST_F(UITest, CanvasGroupAlphasMultiplyDownTheTree) {
    auto* canvas = MakeCanvas();
    auto* outer = MakeRect(canvas, "Outer");
    outer->AddComponent<engine::CanvasGroup>()->set_alpha(0.5f);
    auto* inner = MakeImage(outer, "Inner");
    inner->AddComponent<engine::CanvasGroup>()->set_alpha(0.5f);
    Img(inner).color = Color(1, 0, 0, 0.8f);
    auto* leaf = MakeImage(inner, "Leaf");
    auto* sibling = MakeImage(canvas, "Sibling");  // outside both groups

    auto quads = Draw();
    ASSERT_EQ(quads.size(), 3u);
    // Outer has no graphic and adds no quad, so Inner comes first, at 0.8 * 0.5 * 0.5 = 0.2.
    EXPECT_FLOAT_EQ(quads[0].color.a, 0.8f * 0.25f);  // its own object's group counts too
    EXPECT_EQ(quads[0].color.r, 1.0f);
    EXPECT_FLOAT_EQ(quads[1].color.a, 0.25f);
    EXPECT_FLOAT_EQ(quads[2].color.a, 1.0f);

    // A disabled group no longer dims; alpha is kept within 0..1.
    outer->GetComponent<engine::CanvasGroup>()->set_enabled(false);
    inner->GetComponent<engine::CanvasGroup>()->set_alpha(7.0f);
    quads = Draw();
    ASSERT_EQ(quads.size(), 3u);
    // Only Inner's group still counts for Leaf, and its 7 is held to 1; unclamped, Leaf would come
    // out at 7.
    EXPECT_FLOAT_EQ(quads[1].color.a, 1.0f);
    (void)leaf;
    (void)sibling;
}

TEST_F(UITest, CanvasesDrawBySortingOrderAndChildrenInOrder) {
    auto* front = MakeCanvas("Front", 1);
    auto* back = MakeCanvas("Back", 0);
    auto* tie = MakeCanvas("Tie", 1);  // same order as Front, made later: drawn after it
    auto* frontImage = MakeImage(front, "F", {10, 10});
    auto* backParent = MakeImage(back, "B", {20, 20});
    MakeImage(backParent, "B.child", {30, 30});
    MakeImage(back, "B2", {40, 40});
    MakeImage(tie, "T", {50, 50});
    (void)frontImage;

    std::vector<float> widths;
    for (const auto& q : Draw()) widths.push_back(q.rect.width);
    // Back has the lowest order and goes first, each parent before its child and the child before
    // the next sibling: 20, 30, 40. Front (10) and Tie (50) follow.
    EXPECT_EQ(widths, (std::vector<float>{20, 30, 40, 10, 50}));

    // The order is changed after the canvases were made and drawn once, so a sort kept from the
    // first draw would fail here.
    front->GetComponent<engine::Canvas>()->sortingOrder = -1;
    widths.clear();
    for (const auto& q : Draw()) widths.push_back(q.rect.width);
    EXPECT_EQ(widths, (std::vector<float>{10, 20, 30, 40, 50}));
}

TEST_F(UITest, OnlyActiveEnabledGraphicsOfActiveCanvasesDraw) {
    auto* canvas = MakeCanvas();
    auto* hiddenParent = MakeImage(canvas, "HiddenParent", {10, 10});
    MakeImage(hiddenParent, "UnderHidden", {11, 11});
    auto* disabled = MakeImage(canvas, "Disabled", {12, 12});
    auto* nested = MakeRect(canvas, "Nested");
    nested->AddComponent<engine::Canvas>();
    MakeImage(nested, "InNested", {13, 13});
    MakeImage(canvas, "Plain", {14, 14});
    auto* other = MakeCanvas("Other");
    MakeImage(other, "OnOther", {15, 15});

    EXPECT_EQ(Draw().size(), 6u);  // a nested canvas draws in place, once

    hiddenParent->SetActive(false);
    Img(disabled).set_enabled(false);
    nested->GetComponent<engine::Canvas>()->set_enabled(false);
    other->SetActive(false);
    auto quads = Draw();
    ASSERT_EQ(quads.size(), 1u);
    // Only Plain is left. UnderHidden, InNested and OnOther vanish although nothing on them was
    // changed: an inactive ancestor or a disabled canvas is enough.
    EXPECT_EQ(quads[0].rect.width, 14.0f);

    engine::World::Get().DestroyImmediate(canvas);
    EXPECT_TRUE(Draw().empty());
}

TEST_F(UITest, ImageQueuesItsRectangleColourMaterialAndSprite) {
    auto* canvas = MakeCanvas();
    auto* go = MakeImage(canvas, "Img", {200, 100}, {10, 20});
    auto& image = Img(go);
    engine::Material material;
    material.shader = "UI";
    material.SetFloat("_Brightness", 0.5f);
    image.material = &material;
    image.color = Color(0.2f, 0.4f, 0.6f, 1.0f);
    engine::Texture2D texture(4, 4);
    image.set_texture(&texture);

    auto quads = Draw();
    ASSERT_EQ(quads.size(), 1u);
    // The centre is the screen's (540, 960) moved by (10, 20); half the size taken off gives the
    // corner (450, 930).
    EXPECT_EQ(quads[0].rect, (engine::Rect{450, 930, 200, 100}));
    EXPECT_EQ(quads[0].color, image.color);
    EXPECT_EQ(quads[0].material, &material);
    EXPECT_EQ(quads[0].texture, &texture);

    // A sprite file that cannot be read draws plain, with one error.
    LogCapture log;
    // Cleared first, so that the texture set above cannot stand in for the sprite.
    image.set_texture(nullptr);
    image.sprite = "Textures/DoesNotExist.png";
    EXPECT_EQ(Draw()[0].texture, nullptr);
    EXPECT_EQ(Draw()[0].texture, nullptr);
    EXPECT_EQ(log.Errors(), 1);
    // The cache outlives the image, so it is emptied to keep this sprite path from affecting later
    // tests.
    engine::Image::ClearSpriteCache();
}

}  // namespace
