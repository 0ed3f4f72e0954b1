/*
 * Points the object's Image at the translated asset path, keeping the current picture when the
 * translation is missing or empty.
 */
#include "platform/ui/localized_image.h"

#include "platform/assets.h"
#include "platform/ui/image.h"

namespace ink {

INK_COMPONENT(LocalizedImage, "LocalizedImage") { r.Field("Term", &LocalizedImage::Term); }

void LocalizedImage::UpdateTranslation(const Translation* translation) {
    if (!translation || translation->text.empty()) return;
    Image* img = GetComponent<Image>();
    if (!img) return;
    img->texturePath = translation->text;
    // A run-time texture would win over the new path.
    img->texture.reset();
    OnPictureSet();
}

}  // namespace ink
