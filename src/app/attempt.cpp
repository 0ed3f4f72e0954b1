/*
 * Plays one level without a window and reports how it went. OpenLevelScene starts the engine and
 * loads the scene; PlayAttempt feeds it the stroke or tap as timed pointer events, steps frames
 * until RunRecorder holds a result or time runs out, and reads the outcome before shutting down.
 * Engine, store and recorder are shared by the process, so attempts must follow one another.
 */
#include "app/attempt.h"

#include "app/app.h"
#include "app/game_start.h"
#include "app/input_script.h"
#include "app/run_recorder.h"
#include "core/game_constant.h"
#include "level/drawing_manager.h"
#include "level/game_controller.h"
#include "platform/audio/audio_device.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/store.h"
#include "platform/time.h"

namespace game {

bool OpenLevelScene(int level, std::uint64_t seed, const std::string& assetsDir) {
    GameStart start;
    start.engine.headless = true;
    start.engine.seed = seed;
    start.engine.assetsDir = assetsDir;
    StartGame(start);
    ink::Engine& engine = ink::Engine::Get();
    // Must come after StartGame, which opens the new in-memory store. The saved index is
    // zero-based: level 1 is stored as 0.
    ink::Store::SetInt(GameConstant::CURRENT_LEVEL, level - 1);
    if (engine.LoadSceneNow("Level")) return true;
    StopGame(true);
    return false;
}

AttemptOutcome PlayAttempt(const AttemptSetup& setup) {
    ink::Engine& engine = ink::Engine::Get();
    AttemptOutcome out;
    if (!OpenLevelScene(setup.level, setup.seed, setup.assetsDir)) return out;

    InputScript script;
    if (!setup.stroke.empty()) {
        for (const ScriptEvent& e : TraceStroke(setup.stroke, setup.drawAt, setup.pace)) script.Add(e);
    } else if (setup.tap) {
        ScriptEvent e;
        e.kind = ScriptEvent::Kind::TapAt;
        e.t = setup.drawAt;
        e.pos = kBareTapPoint;
        script.Add(e);
    }
    // No stroke lookup is needed, as the script never holds a Draw event. The hook refers to the
    // local script, so it is cleared before returning.
    engine.onPollDevice = [&] { script.Feed(InputScript::Now(), {}); };

    // Adding 0.5 rounds to the nearest whole frame; zero seconds runs none.
    const int maxFrames = static_cast<int>(setup.seconds * ink::Time::kDesignFrameRate + 0.5f);
    for (int f = 0; f < maxFrames; ++f) {
        engine.Frame();
        ++out.frames;
        RunRecorder::Get().Observe();
        if (!RunRecorder::Get().results().empty()) break;
    }
    const auto& results = RunRecorder::Get().results();
    if (!results.empty()) {
        out.ended = true;
        out.won = results.front().won;
        out.stars = results.front().stars;
        out.endTime = results.front().time;
    } else {
        // Without a verdict, ended and won stay false.
        out.stars = RunRecorder::MeterStars();
        out.endTime = ink::Time::time();
    }
    out.points = RunRecorder::LinePoints();
    if (auto* dm = engine.scene().FindObjectOfType<DrawingManager>(true))
        if (ink::LineRenderer* lr = dm->pathLineRenderer.get())
            for (int i = 0; i < lr->positionCount(); ++i) out.line.push_back(lr->GetPosition(i).xy());
    out.bees = RunRecorder::BeesReleased();
    engine.onPollDevice = nullptr;
    StopGame(true);
    return out;
}

}  // namespace game
