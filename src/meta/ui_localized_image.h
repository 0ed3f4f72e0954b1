// UILocalizedImage: a picture that changes with the language (its phrase's
// translation is the picture's asset path). After the picture is set, the
// image takes the picture's own size in pixels as its size.
#pragma once

#include "platform/ui/localized_image.h"

namespace game {

class UILocalizedImage : public ink::LocalizedImage {
  public:
    const char* TypeName() const override { return "UILocalizedImage"; }
    void OnPictureSet() override;
};

}  // namespace game
