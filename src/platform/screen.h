// The game view: a 9:16 portrait area, 1080 x 1920 design pixels. In a window
// it is letterboxed; its pixel size is what Screen reports.
#pragma once

namespace ink::Screen {

constexpr int kDesignWidth = 1080;
constexpr int kDesignHeight = 1920;

int width();
int height();
float aspect();  // width / height
void SetSize(int w, int h);

}  // namespace ink::Screen
