// The renderer of headless runs: it plans every pass (so statistics and the
// renderables' collection behave as with a device) and draws nothing.

#include "engine/render/PlannedRenderer.h"

namespace engine {
namespace {

class NullRenderer final : public PlannedRenderer {
public:
    NullRenderer() : PlannedRenderer(2048) {}
    const char* name() const override { return "null"; }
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
};

}  // namespace

std::unique_ptr<Renderer> CreateNullRenderer() { return std::make_unique<NullRenderer>(); }

}  // namespace engine
