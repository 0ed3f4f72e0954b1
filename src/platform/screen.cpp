/*
 * Holds the view size in pixels, starting at the design size; SetSize raises a side below 1 to 1.
 */
#include "platform/screen.h"

namespace ink::Screen {

namespace {
int g_w = kDesignWidth;
int g_h = kDesignHeight;
}  // namespace

int width() { return g_w; }
int height() { return g_h; }
float aspect() { return g_h > 0 ? static_cast<float>(g_w) / static_cast<float>(g_h) : 1.0f; }
void SetSize(int w, int h) {
    g_w = w > 0 ? w : 1;
    g_h = h > 0 ? h : 1;
}

}  // namespace ink::Screen
