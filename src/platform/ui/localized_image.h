// LocalizedImage: a picture that follows the language. Its phrase's
// translation is the asset path of the picture for the current language,
// set on the Image of the same object.
#pragma once

#include "platform/localization.h"

namespace ink {

class LocalizedImage : public Localize {
  public:
    const char* TypeName() const override { return "LocalizedImage"; }
    void UpdateTranslation(const Translation* translation) override;
    // Called after the picture was set.
    virtual void OnPictureSet() {}
};

}  // namespace ink
