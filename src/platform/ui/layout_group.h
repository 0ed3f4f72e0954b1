// VerticalLayoutGroup: stacks the active children of a widget from the top
// down, centred across, `spacing` canvas units apart, starting `paddingTop`
// below the top edge. Each child keeps its own size; its anchors and pivot
// are set to the top centre. Laid out once per frame (late), so rows added
// in code this frame are in place when the frame is drawn.
#pragma once

#include "platform/object.h"

namespace ink {

class VerticalLayoutGroup : public Component {
  public:
    const char* TypeName() const override { return "VerticalLayoutGroup"; }

    float spacing = 0.0f;     // canvas units between rows
    float paddingTop = 0.0f;  // canvas units above the first row

    // Places the children now.
    void Layout();
    // Height the rows take (padding included), canvas units.
    float ContentHeight() const;

    void LateUpdate() override { Layout(); }
};

}  // namespace ink
