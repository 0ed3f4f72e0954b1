// Pictures of the game drawn without a window: PNG screenshots of what a
// player would see, and pictures of the scene made at run time for screens
// to show (a level's thumbnail).
//
// Everything is drawn by the same RenderSystem as the window, into the
// shared canvas: the open window's canvas when there is one, otherwise a
// software canvas kept for the whole run, so that textures made here can be
// drawn by the same canvas later.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/draw_context.h"
#include "platform/host/render_system.h"

namespace ink {

class Canvas2D;
class RenderTexture;

// The canvas that run-time pictures belong to (never null once a window is
// open or after the first call; null only when SDL cannot make a renderer).
Canvas2D* SharedCanvas();
// The window registers its canvas here (null when it closes).
void SetWindowCanvas(Canvas2D* canvas);

// The active scene as the player sees it, width x height pixels (0xRRGGBBAA).
bool RenderSceneToPixels(std::vector<std::uint32_t>& rgba, int width = 1080, int height = 1920,
                         const RenderOptions& options = {});
bool RenderSceneToPng(const std::string& path, int width = 1080, int height = 1920);
// A picture of the active scene to show in an Image or RawImage (null on failure).
std::shared_ptr<RenderTexture> RenderSceneToTexture(int width, int height, const RenderOptions& options = {});

}  // namespace ink
