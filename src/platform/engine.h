// Engine: owns the active scene, the clocks and the parts of the engine that
// live in the folders above this one (the physics world, the sound device's
// pause), and runs one frame at a time. One engine per process.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene.h"
#include "platform/screen.h"
#include "platform/time.h"

namespace ink {

// A part of the engine that sits in a folder above the engine's own (the
// physics world, the sound device): the engine reaches it only through this
// interface, so the kernel includes none of them. Each part registers once
// per process (INK_ENGINE_PART, next to the part); every Init makes each part
// anew, in the order of their names, after the clocks, the input and the
// assets' root were reset, and Shutdown destroys them after the scene, in
// the reverse order.
class EnginePart {
  public:
    virtual ~EnginePart() = default;
    // Once per fixed step, after every component's FixedUpdate (seconds).
    virtual void FixedStep(float /*seconds*/) {}
    // The game began (true) or stopped (false) standing still.
    virtual void StandingStillChanged(bool /*still*/) {}
};

struct EngineConfig {
    bool headless = true;                    // fixed 1/60 s frame clock, no window
    std::uint64_t seed = 0;                  // seeds Random
    std::string assetsDir;                   // "" = find assets/ beside the executable or in the source tree
    int screenWidth = Screen::kDesignWidth;  // view pixels
    int screenHeight = Screen::kDesignHeight;
    bool developer = false;  // developer shortcuts on (the game's --dev switch)
};

// Handle of a scene loading in the background (activation held back until
// allowSceneActivation is set).
struct AsyncSceneLoad {
    std::string sceneName;
    float progress = 0.0f;  // 0..0.9 while loading, 1 when done
    bool allowSceneActivation = true;
    bool isDone = false;
};

class Engine {
  public:
    static Engine& Get();

    bool Init(const EngineConfig& config);
    void Shutdown();
    bool initialized() const { return initialized_; }
    const EngineConfig& config() const { return config_; }

    // Runs one frame. `realDelta` is the measured frame time in seconds; the
    // headless clock ignores it and uses exactly 1/60 s.
    void Frame(float realDelta = Time::kDesignFrameSeconds);
    // Runs frames until `gameSeconds` of scaled time have passed (headless).
    void RunFor(float gameSeconds);

    Scene& scene() { return *scene_; }

    // --- parts ---
    using PartMaker = std::unique_ptr<EnginePart> (*)();
    // Registers a part under a unique name; false when the name was taken.
    static bool RegisterPart(const char* name, PartMaker make);

    // --- scenes ---
    using SceneBuilder = std::function<void(Scene&)>;
    void RegisterScene(const std::string& name, SceneBuilder builder);
    bool HasScene(const std::string& name) const;
    // Switches at the end of the current frame; returns false for an unknown scene.
    bool LoadScene(const std::string& name);
    // Loads in the background; activation waits for allowSceneActivation.
    std::shared_ptr<AsyncSceneLoad> LoadSceneAsync(const std::string& name);
    // Switches now (start-up and tests).
    bool LoadSceneNow(const std::string& name);
    const std::string& activeSceneName() const { return scene_->name(); }
    std::uint64_t sceneLoadCount() const { return sceneLoads_; }

    // --- hooks of other layers ---
    std::function<void()> onRender;          // draws the frame (null when nothing is drawn)
    std::function<void()> onPollDevice;      // feeds device input at the start of a frame
    std::function<void(float)> onLateFrame;  // tweens and other per-frame systems after LateUpdate
    // Called with the name of the scene about to replace the current one,
    // before anything of the current one is torn down.
    std::function<void(const std::string&)> onBeforeSceneSwitch;

    // --- application ---
    void RequestQuit();  // Escape, window close: runs OnApplicationQuit, then the loop ends
    bool quitRequested() const { return quitRequested_; }
    // The game put away (the window minimised, the page hidden, the system's
    // background) and brought back: told to every component
    // (OnApplicationPause), and the game stands still while it is away.
    void SetPaused(bool paused);
    bool paused() const { return paused_; }
    // The window's focus. Without it the game stands still as well, but
    // nothing is told to the components: a look at another window is not
    // leaving the game (no advert greets the player's return).
    void SetFocused(bool focused);
    bool focused() const { return focused_; }
    // Put away or without focus. A frame that starts standing still only
    // reads the device (so the game can come back), keeps the web requests
    // moving and draws: the game clock, real time, physics, Start, Update,
    // routines, tweens and sound wait, and carry on where they were when the
    // game comes back. The frame the game comes back in runs with no time
    // passed, and the next one with at most one design frame, whatever time
    // the game spent away.
    bool standingStill() const { return paused_ || !focused_; }

    // Runs `fn` on the main thread in the next frame, after the web requests
    // have been polled (continuations of asynchronous work). Dropped by
    // Shutdown.
    void Post(std::function<void()> fn) { posted_.push_back(std::move(fn)); }

    // Next unique object/component ordering numbers.
    std::uint64_t NextId() { return ++nextId_; }

  private:
    std::vector<std::function<void()>> posted_;
    Engine();
    ~Engine();
    void SwitchScene(const std::string& name);
    void RunFixedSteps();
    void StillChanged(bool wasStill);

    EngineConfig config_;
    bool initialized_ = false;
    std::unique_ptr<Scene> scene_;
    std::vector<std::unique_ptr<EnginePart>> parts_;  // this run's, in the order of their names
    std::map<std::string, SceneBuilder> builders_;
    std::string pendingScene_;
    std::shared_ptr<AsyncSceneLoad> pendingAsync_;
    bool quitRequested_ = false;
    bool quitBroadcast_ = false;
    bool paused_ = false;
    bool focused_ = true;
    bool cameBack_ = false;  // stood still since the last frame that ran
    // The game came back during a frame that began away: what the device
    // reported in it (the press that brought the window back) is the next
    // frame's input.
    bool inputCarried_ = false;
    std::uint64_t nextId_ = 0;
    std::uint64_t sceneLoads_ = 0;
};

}  // namespace ink

// Registers `Type` (an EnginePart with a default constructor) as a part of
// every engine run: INK_ENGINE_PART(PhysicsPart);
#define INK_ENGINE_PART(Type)                                           \
    static const bool kEnginePart_##Type = ::ink::Engine::RegisterPart( \
        #Type, [] { return std::unique_ptr<::ink::EnginePart>(std::make_unique<Type>()); })
