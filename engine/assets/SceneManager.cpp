#include "engine/assets/SceneManager.h"

#include <future>
#include <optional>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Os.h"
#include "engine/core/World.h"

namespace engine {
namespace {
struct PendingLoad {
    std::string name;
    std::string path;
    std::shared_ptr<AsyncOperation> operation;     // null for a plain LoadScene
    std::future<reflect::Json> file;               // async loads read the file in the background
};

// The world's scenes: a new world has the first scene handle and no load pending.
struct State final : WorldExtension {
    SceneManager::Scene active{1, ""};
    int nextHandle = 2;
    std::vector<PendingLoad> pending;
};
State& S() { return World::Get().Extension<State>(); }
// How the process runs (a fixed frame time or not), the same for every world.
bool g_deterministic = false;

// Building comes first because it throws on a broken scene, while the old objects are still
// untouched. The new objects are adopted under a fresh handle, so destroying by the old handle
// cannot reach them.
void Replace(const std::string& name, const std::string& path, const reflect::Json& json) {
    std::vector<std::unique_ptr<GameObject>> objects = Assets::BuildScene(path, json);
    World& world = World::Get();
    world.DestroySceneObjects(S().active.handle);
    S().active = {S().nextHandle++, name};
    world.set_activeSceneHandle(S().active.handle);
    world.Adopt(std::move(objects), S().active.handle);
}

void ProcessPending();

void InstallHook() { World::Get().hooks().sceneLoads = ProcessPending; }

void ProcessPending() {
    auto& pending = S().pending;
    for (std::size_t i = 0; i < pending.size();) {
        PendingLoad& load = pending[i];
        if (load.operation) {
            if (g_deterministic) load.file.wait();
            // Without threads the read is deferred: it runs here, on the frame
            // that takes it.
            if (load.file.wait_for(std::chrono::seconds(0)) == std::future_status::timeout) {
                ++i;
                continue;
            }
            load.operation->SetProgress(0.9f);
            if (!load.operation->allowSceneActivation) {
                ++i;
                continue;
            }
        }
        PendingLoad taken = std::move(load);
        pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(i));
        // A broken scene must not leave half a world running: the error goes up.
        reflect::Json json = taken.operation ? taken.file.get() : Assets::ReadJsonFile(taken.path);
        Replace(taken.name, taken.path, json);
        if (taken.operation) {
            taken.operation->MarkDone();
        }
    }
}
}  // namespace

void SceneManager::LoadSceneNow(const std::string& name) {
    const std::string path = Assets::ScenePath(name);
    Replace(name, path, Assets::ReadJsonFile(path));
    InstallHook();
}

void SceneManager::LoadScene(const std::string& name) {
    const std::string path = Assets::ScenePath(name);
    InstallHook();
    S().pending.push_back({name, path, nullptr, {}});
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    const std::string path = Assets::ScenePath(name);
    InstallHook();
    auto operation = std::make_shared<AsyncOperation>();
    operation->SetSceneName(name);
    S().pending.push_back({name, path, operation, std::async(os::CanStartThreads() ? std::launch::async : std::launch::deferred, [path] { return Assets::ReadJsonFile(path); })});
    return operation;
}

void SceneManager::set_deterministicLoads(bool on) { g_deterministic = on; }

SceneManager::Scene SceneManager::GetActiveScene() { return S().active; }

}  // namespace engine
