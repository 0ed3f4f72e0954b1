/*
 * Shows a short message by instantiating the toast template under the canvas and filling in its
 * text. SpawnToast returns null after a logged warning when a step fails. Start then runs ShowIE,
 * which waits, fades the graphics and ends in OnEnd, where the toast destroys its own object.
 */
#include "core/toast_message.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/game_layers.h"
#include "platform/assets.h"
#include "platform/engine.h"
#include "platform/localization.h"
#include "platform/log.h"
#include "platform/render/font.h"
#include "platform/time.h"
#include "platform/ui/graphic.h"

namespace game {

INK_COMPONENT(ToastMessage, "ToastMessage") {
    r.Field("_content", &ToastMessage::_content);
    r.Field("holdSeconds", &ToastMessage::holdSeconds);
    r.Field("fadeSeconds", &ToastMessage::fadeSeconds);
    r.Method("OnEnd", &ToastMessage::OnEnd);
}

ToastMessage* ToastMessage::SpawnToast(const std::string& content) {
    ink::Scene& scene = ink::Engine::Get().scene();
    ink::GameObject* canvas = scene.FindWithTag(Tags::Canvas);
    if (!canvas) {
        ink::Log::Warning("Toast \"" + content + "\" not shown: no object tagged \"Canvas\"");
        return nullptr;
    }
    if (!ink::Assets::Exists(kTemplatePath)) {
        ink::Log::Warning("Toast \"" + content + "\" not shown: no template \"" + kTemplatePath + "\"");
        return nullptr;
    }
    // Built under the canvas with the template's own layout.
    ink::GameObject* go = ink::Assets::Instantiate(kTemplatePath, canvas);
    if (!go) {
        ink::Log::Warning("Toast \"" + content + "\" not shown: the template \"" + kTemplatePath + "\" did not load");
        return nullptr;
    }
    auto* toast = go->GetComponent<ToastMessage>();
    if (!toast) {
        ink::Log::Warning(std::string("Toast \"") + content + "\" not shown: the template \"" + kTemplatePath +
                          "\" has no ToastMessage");
        // The instance already sits under the canvas, and without its component nothing would ever
        // remove it.
        scene.Destroy(go);
        return nullptr;
    }
    if (toast->_content) {
        toast->_content->text = content;
        // Captions made in code are in the player's language: its font.
        toast->_content->font = ink::Font::ForCurrentLanguage();
    }
    return toast;
}

void ToastMessage::Start() { StartRoutine(ShowIE()); }

ink::Routine ToastMessage::ShowIE() {
    co_await ink::WaitRealSeconds{holdSeconds};
    std::vector<std::pair<ink::Ref<ink::Graphic>, float>> graphics;
    std::vector<ink::Graphic*> found;
    gameObject()->GetComponentsInChildren<ink::Graphic>(found, true);
    // Each graphic's own alpha is kept as the starting point, so half-transparent parts fade in
    // proportion. The references are checked again every frame because a graphic may be destroyed
    // during the fade.
    for (ink::Graphic* g : found) graphics.emplace_back(g, g->color.a);
    float elapsed = 0.0f;
    while (elapsed < fadeSeconds) {
        co_await ink::NextFrame{};
        elapsed += ink::Time::unscaledDeltaTime();
        // With a fade of 0.5 s, after 0.25 s the factor is 0.5, so an alpha of 0.8 shows as 0.4.
        float keep = fadeSeconds > 0.0f ? std::max(0.0f, 1.0f - elapsed / fadeSeconds) : 0.0f;
        for (auto& [g, alpha] : graphics)
            if (g) g->color.a = alpha * keep;
    }
    OnEnd();
}

void ToastMessage::OnEnd() { gameObject()->scene()->Destroy(gameObject()); }

}  // namespace game
