#pragma once
// Loading scenes by name. A load replaces every object of the loaded scenes
// except those marked to survive scene loads. LoadScene takes effect after
// the destruction phase of the current frame; LoadSceneAsync reads the file
// in the background and holds the activation back until allowed. The
// scenes and the pending loads are the world's.

#include <atomic>
#include <memory>
#include <string>

#include "engine/reflect/Type.h"

namespace engine {

class AsyncOperation {
public:
    // 0 to 0.9 while reading; 0.9 while the activation is held back; 1 when done.
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool allowSceneActivation = true;
    const std::string& sceneName() const { return name_; }

    // The scene manager's side.
    void SetProgress(float progress) { progress_ = progress; }
    void MarkDone() {
        progress_ = 1.0f;
        done_ = true;
    }
    void SetSceneName(std::string name) { name_ = std::move(name); }

private:
    std::string name_;
    float progress_ = 0.0f;
    bool done_ = false;
};

class SceneManager {
public:
    struct Scene {
        int handle = -1;
        std::string name;
    };

    // Loads at once (start-up, tests). Raises reflect::ReadError for a broken
    // file. Every form raises it at once for a name that is not a plain
    // relative path inside the assets folder.
    static void LoadSceneNow(const std::string& name);
    static void LoadScene(const std::string& name);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    // In deterministic runs (a fixed frame time) an async load's background
    // read is awaited at the first scene-load phase after the request, so
    // the number of frames a load takes never depends on the machine.
    static void set_deterministicLoads(bool on);
    static Scene GetActiveScene();
};

}  // namespace engine
