/*
 * Reads the picture's PNG for its width and height and makes the rectangle that size, so a 320 x
 * 90 picture gets a sizeDelta of {320, 90}.
 */
#include "meta/ui_localized_image.h"

#include "platform/assets.h"
#include "platform/log.h"
#include "platform/render/image_io.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

namespace game {

INK_COMPONENT(UILocalizedImage, "UILocalizedImage") { r.Field("Term", &UILocalizedImage::Term); }

void UILocalizedImage::OnPictureSet() {
    ink::Image* img = GetComponent<ink::Image>();
    auto* rt = GetComponent<ink::RectTransform>();
    if (!img || !rt) return;
    // The picture's native size: its pixels, one canvas unit each.
    std::vector<std::uint32_t> pixels;
    int w = 0, h = 0;
    // The decoded pixels are not used further. When the read fails, the rectangle keeps its
    // earlier size.
    if (!ink::LoadPng(ink::PictureFile(img->texturePath), pixels, w, h) || w <= 0 || h <= 0) {
        ink::Log::Warning("UILocalizedImage: cannot read the picture " + img->texturePath);
        return;
    }
    rt->sizeDelta = {static_cast<float>(w), static_cast<float>(h)};
}

}  // namespace game
