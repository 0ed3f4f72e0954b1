#include "platform/engine.h"

#include <algorithm>
#include <cstring>

#include "platform/application.h"
#include "platform/assets.h"
#include "platform/input.h"
#include "platform/invariant.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/screen.h"
#include "platform/store.h"
#include "platform/time.h"
#include "platform/web.h"

namespace ink {

Engine& Engine::Get() {
    static Engine engine;
    return engine;
}

namespace {

// Every registered part, in the order of their names (a function-local
// static: parts register from static initialisers of other files).
struct PartEntry {
    const char* name;
    Engine::PartMaker make;
};

std::vector<PartEntry>& PartMakers() {
    static std::vector<PartEntry> makers;
    return makers;
}

}  // namespace

bool Engine::RegisterPart(const char* name, PartMaker make) {
    std::vector<PartEntry>& makers = PartMakers();
    auto at = std::find_if(makers.begin(), makers.end(),
                           [name](const PartEntry& e) { return std::strcmp(e.name, name) >= 0; });
    const bool fresh = at == makers.end() || std::strcmp(at->name, name) != 0;
    INK_INVARIANT(fresh, "two engine parts share a name");
    if (fresh) makers.insert(at, PartEntry{name, make});
    return fresh;
}

Engine::Engine() = default;
// Defined here because unique_ptr can destroy PhysicsWorld only where its full type is known, and
// engine.h merely declares it.
Engine::~Engine() = default;

bool Engine::Init(const EngineConfig& config) {
    if (initialized_) Shutdown();
    config_ = config;
    Time::Reset();
    Input::Reset();
    Random::Seed(config.seed);
    Screen::SetSize(config.screenWidth, config.screenHeight);
    if (!Assets::SetRoot(config.assetsDir)) Log::Warning("Engine: no assets directory found");
    for (const PartEntry& entry : PartMakers()) parts_.push_back(entry.make());
    scene_ = std::make_unique<Scene>("");
    quitRequested_ = quitBroadcast_ = paused_ = cameBack_ = inputCarried_ = false;
    focused_ = true;
    pendingScene_.clear();
    pendingAsync_.reset();
    sceneLoads_ = 0;
    initialized_ = true;
    return true;
}

void Engine::Shutdown() {
    if (!initialized_) return;
    if (scene_) scene_->Clear();
    scene_.reset();
    Web::CancelAll();
    posted_.clear();
    while (!parts_.empty()) parts_.pop_back();
    pendingScene_.clear();
    pendingAsync_.reset();
    onRender = nullptr;
    onPollDevice = nullptr;
    onLateFrame = nullptr;
    onBeforeSceneSwitch = nullptr;
    initialized_ = false;
}

void Engine::RegisterScene(const std::string& name, SceneBuilder builder) { builders_[name] = std::move(builder); }

bool Engine::HasScene(const std::string& name) const {
    return builders_.count(name) > 0 || Assets::Exists("Scenes/" + name);
}

bool Engine::LoadScene(const std::string& name) {
    if (!HasScene(name)) {
        Log::Error("Engine: scene '" + name + "' does not exist");
        return false;
    }
    pendingScene_ = name;
    return true;
}

std::shared_ptr<AsyncSceneLoad> Engine::LoadSceneAsync(const std::string& name) {
    auto op = std::make_shared<AsyncSceneLoad>();
    op->sceneName = name;
    if (!HasScene(name)) {
        Log::Error("Engine: scene '" + name + "' does not exist");
        // An unknown name gives a handle that is done with progress 0; a finished load has
        // progress 1.
        op->isDone = true;
        return op;
    }
    // Asset parsing is the slow part of a scene load: warm the cache now so
    // that activation is quick.
    if (Assets::Exists("Scenes/" + name)) Assets::Load("Scenes/" + name);
    op->progress = 0.0f;
    pendingAsync_ = op;
    return op;
}

bool Engine::LoadSceneNow(const std::string& name) {
    if (!HasScene(name)) {
        Log::Error("Engine: scene '" + name + "' does not exist");
        return false;
    }
    SwitchScene(name);
    return true;
}

void Engine::SwitchScene(const std::string& name) {
    if (onBeforeSceneSwitch) onBeforeSceneSwitch(name);
    // The new scene comes in under the finger: a press of the old one never reaches it.
    Input::Settle();
    auto next = std::make_unique<Scene>(name);
    scene_->MoveSurvivorsTo(*next);
    scene_->Clear();
    scene_ = std::move(next);
    ++sceneLoads_;
    auto it = builders_.find(name);
    if (it != builders_.end()) {
        it->second(*scene_);
    } else if (!Assets::BuildScene("Scenes/" + name, *scene_)) {
        Log::Error("Engine: scene '" + name + "' failed to build");
    }
}

void Engine::RunFixedSteps() {
    Time::State& t = Time::MutableState();
    t.accumulator += t.deltaTime;
    int steps = 0;
    // At most 8 steps a frame, so a long stall cannot spiral.
    while (t.accumulator >= t.fixedDeltaTime - 1e-9 && steps < 8) {
        t.inFixedStep = true;
        scene_->RunFixedUpdate();
        for (const auto& part : parts_) part->FixedStep(t.fixedDeltaTime);
        t.inFixedStep = false;
        t.accumulator -= t.fixedDeltaTime;
        ++steps;
    }
    if (steps == 8 && t.accumulator > t.fixedDeltaTime) t.accumulator = 0.0;
}

void Engine::Frame(float realDelta) {
    Time::State& t = Time::MutableState();
    const float wall = config_.headless ? Time::kDesignFrameSeconds : std::min(std::max(realDelta, 0.0f), 1.0f / 3.0f);
    // Time away is no game time: a frame that starts standing still moves no
    // clock, and the first one after a return at most one design frame (a
    // browser runs no frames at all while its page is hidden).
    const bool stillAtStart = standingStill();
    float unscaled = stillAtStart ? 0.0f : wall;
    if (!stillAtStart && cameBack_) unscaled = std::min(unscaled, Time::kDesignFrameSeconds);
    if (!stillAtStart) cameBack_ = false;
    t.unscaledDeltaTime = unscaled;
    t.deltaTime = unscaled * t.timeScale;
    t.time += t.deltaTime;
    t.realtime += unscaled;
    // The seconds the game clock did not keep up with the wall: away, or held
    // by the time scale (an input timeline goes on through them).
    t.stillTime += stillAtStart ? wall : std::max(0.0f, unscaled - t.deltaTime);

    if (!inputCarried_) Input::BeginFrame();
    inputCarried_ = false;
    if (onPollDevice) onPollDevice();
    // A frame that began away is no game frame, even when the game comes back
    // during it: a frame of no time would still run the game's per-frame
    // steps (a hive whose next bee is due at once releases it), so a level
    // put away would not carry on exactly where it was. The game goes on
    // from the next frame, with this frame's input.
    const bool still = stillAtStart;
    if (still && !standingStill()) inputCarried_ = true;
    Store::Poll();  // saves that wait for a busy file are tried again, never waited for (also while away)
    // A game that keeps running in the background keeps its web requests
    // moving while it stands still (a fetch left alone would time out).
    if (!still || Application::runInBackground()) {
        Web::Poll();  // finished web requests reach Update and routines in this frame
        if (!posted_.empty()) {
            std::vector<std::function<void()>> due;
            due.swap(posted_);  // what these post runs next frame
            for (auto& fn : due) fn();
        }
    }

    if (still) {
        // Still away: the picture stays as it was.
        if (onRender) onRender();
        if (quitRequested_ && !quitBroadcast_) {
            quitBroadcast_ = true;
            scene_->BroadcastApplicationQuit();
        }
        return;
    }
    t.frameCount += 1;

    scene_->RunStarts();
    RunFixedSteps();
    scene_->RunUpdate();
    scene_->RunRoutines();
    scene_->RunLateUpdate();
    if (onLateFrame) onLateFrame(unscaled);
    if (onRender) onRender();
    scene_->RunEndOfFrameRoutines();
    scene_->ProcessDestroyQueue();

    if (quitRequested_ && !quitBroadcast_) {
        quitBroadcast_ = true;
        scene_->BroadcastApplicationQuit();
    }

    if (pendingAsync_) {
        auto op = pendingAsync_;
        if (op->progress < 0.9f) op->progress = 0.9f;
        if (op->allowSceneActivation && pendingScene_.empty()) {
            pendingAsync_.reset();
            SwitchScene(op->sceneName);
            op->progress = 1.0f;
            op->isDone = true;
        }
    }
    if (!pendingScene_.empty()) {
        std::string name = std::move(pendingScene_);
        pendingScene_.clear();
        SwitchScene(name);
    }
}

void Engine::RunFor(float gameSeconds) {
    double end = Time::timeAsDouble() + gameSeconds;
    int guard = 0, frozen = 0;
    while (Time::timeAsDouble() < end - 1e-9 && !quitRequested_ && guard < 10000000) {
        const double before = Time::timeAsDouble();
        Frame();
        ++guard;
        // Frozen time (a time scale of 0, a game put away): don't spin forever.
        frozen = Time::timeAsDouble() == before ? frozen + 1 : 0;
        if (frozen > 600) break;
    }
}

void Engine::RequestQuit() { quitRequested_ = true; }

void Engine::SetPaused(bool paused) {
    if (paused_ == paused) return;
    const bool wasStill = standingStill();
    paused_ = paused;
    StillChanged(wasStill);
    if (scene_) scene_->BroadcastApplicationPause(paused);
}

void Engine::SetFocused(bool focused) {
    if (focused_ == focused) return;
    const bool wasStill = standingStill();
    focused_ = focused;
    StillChanged(wasStill);
}

void Engine::StillChanged(bool wasStill) {
    const bool still = standingStill();
    if (still == wasStill) return;
    if (!still) cameBack_ = true;
    // The sound waits with the game (a hidden page gets no frames to say so).
    for (const auto& part : parts_) part->StandingStillChanged(still);
}

}  // namespace ink
