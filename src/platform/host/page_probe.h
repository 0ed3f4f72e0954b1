// The page probe: what the page that runs the game in a browser (and the
// browser test that drives it) may ask the running game, each answer one
// JSON text. The page calls ink_probe(question) and ink_web_get(url), which
// the browser build exports; every other build answers the same questions
// through Ask, so the answers are tested natively too.
//
// The engine answers "web:ID": a request the page started with
// ink_web_get(url) through the game's own request path (in a browser, its
// fetch): null while under way, then {"ok", "status", "error", "bytes"}.
// Every other question goes to the game's answers (SetAnswers); null when
// nobody knows it. Reads only. Main thread only.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "platform/math.h"

namespace ink {

class Window;

namespace PageProbe {

// The game's own questions: the answer as JSON text, nullopt for a question
// it does not know.
using Answers = std::optional<std::string> (*)(const std::string& question);
void SetAnswers(Answers answers);
// The window whose view the page's points are measured in (null: none, and
// points are given in view pixels).
void SetWindow(const Window* window);
// A point of the game view as a point of the page: [x, y].
nlohmann::json ToPage(Vec2 view);

// Starts a GET for the page; the id to ask "web:ID" about.
double StartWebGet(const std::string& url);
// The answer to a question, as JSON text.
std::string Ask(const std::string& question);

}  // namespace PageProbe
}  // namespace ink
