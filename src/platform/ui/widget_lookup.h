// Finding interface widgets by object name, for scripted taps.
#pragma once

#include <optional>
#include <string>

#include "platform/math.h"

namespace ink {

class GameObject;

// The first active object of that name (creation order) that is a widget of
// an enabled canvas; null when there is none.
GameObject* FindWidget(const std::string& objectName);
// The view-pixel centre of that widget, where a tap on it lands. Falls back
// to an active world object of that name seen by the main camera. Empty
// when nothing of that name is shown.
std::optional<Vec2> FindWidgetScreenCenter(const std::string& objectName);

}  // namespace ink
