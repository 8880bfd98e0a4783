// The renderer of headless runs: it draws nothing. A headless run has no
// picture, so by default it plans nothing either; with planDraws it plans
// every pass (so statistics and the renderables' collection behave as with a
// device).

#include "engine/render/Overlay.h"
#include "engine/render/PlannedRenderer.h"

namespace engine {
namespace {

class NullRenderer final : public PlannedRenderer {
public:
    // Plans as the OpenGL renderer with its default options would.
    explicit NullRenderer(const NullRendererOptions& options)
        : PlannedRenderer(GlRendererOptions{}.maxShadowMapSize), options_(options) {}
    const char* name() const override { return "null"; }
    void RenderFrame() override {
        if (options_.planDraws) {
            PlannedRenderer::RenderFrame();
            return;
        }
        Overlay::Clear();  // whatever was queued directly goes with the frame
    }
    bool ReadPixels(int& width, int& height, std::vector<Color32>& pixels) override {
        width = height = 0;
        pixels.clear();
        return false;
    }

protected:
    void DrawShadows(const PassPlan&, const FrameLighting&) override {}
    void DrawCamera(const Camera&, const PassPlan&, const FrameLighting&) override {}
    void DrawOverlay(const OverlayPlan&) override {}
    void DrawGui() override {}

private:
    NullRendererOptions options_;
};

}  // namespace

std::unique_ptr<Renderer> CreateNullRenderer(const NullRendererOptions& options) {
    return std::make_unique<NullRenderer>(options);
}

}  // namespace engine
