// ScrollList: a vertical list that shows many data rows with few cell objects.
// A data source gives the number of rows, each row's height and fills a cell
// for a data index; cells scrolled out of view are reused for rows scrolled
// in. Drag to scroll, release to fling.
//
// The list's own RectTransform is the view; cells become its children,
// stretched to its width, and are clipped to it when drawn. Only the rows
// that intersect the view have cells, so the list makes at most as many
// cells as fit the view plus one or two, however many rows there are.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/asset_fields.h"
#include "platform/object.h"

namespace ink {

class RectTransform;

// The finger's vertical scrolling shared by ScrollList and ScrollView: a
// press inside the view that belongs to it (no button of another widget
// above), moved more than a few canvas units up or down, becomes a drag that
// scrolls; releasing flings on at the finger's speed, slowing down.
struct ScrollDrag {
    float scroll = 0.0f;    // canvas units from the top
    float velocity = 0.0f;  // canvas units per second (fling)
    bool drag = false;
    bool tracking = false;  // the pointer went down on the view
    Vec2 lastPointer;
    Vec2 pressPointer;
    std::uint64_t dragEndFrame = 0;

    // True while a drag scrolls (and on the frame it ends), so that a press
    // on a button inside is not taken as a tap.
    bool dragging() const;
    // One frame of input for the view `rt` of `owner`; keeps scroll within
    // 0..maxScroll.
    void Update(RectTransform& rt, GameObject* owner, float maxScroll, float decelerationRate);
};

class ScrollListDataSource {
  public:
    virtual ~ScrollListDataSource() = default;
    virtual int GetNumberOfCells() = 0;
    virtual float GetCellSize(int dataIndex) = 0;  // canvas units
    // Fills `cell` (an instance of the list's cell template) for dataIndex.
    virtual void SetCellView(GameObject* cell, int dataIndex) = 0;
};

class ScrollList : public Component {
  public:
    const char* TypeName() const override { return "ScrollList"; }

    Prefab cellPrefab;                // template of one cell
    float spacing = 0.0f;             // between cells, canvas units
    float decelerationRate = 0.135f;  // fraction of fling speed left after 1 s
    float paddingTop = 0.0f;          // space above the first row, canvas units
    float paddingBottom = 0.0f;       // space below the last row
    ScrollListDataSource* dataSource = nullptr;
    // Makes one cell under `parent` when set (lists built in code);
    // otherwise cells are instances of cellPrefab.
    std::function<GameObject*(GameObject* parent)> cellFactory;

    void ReloadData();            // re-reads the source, keeps the scroll position when possible
    void JumpToDataIndex(int i);  // scrolls so row i is at the top
    float scrollPosition() const { return drag_.scroll; }  // canvas units from the top
    void SetScrollPosition(float y);
    float contentHeight() const;
    float maxScroll() const;                           // the largest scroll position
    float velocity() const { return drag_.velocity; }  // canvas units per second (fling)
    // True while a drag scrolls the list (and on the frame it ends), so that
    // a press on a cell's button is not taken as a tap.
    bool dragging() const;
    // Visible cells and the rows they show (for tests).
    struct Visible {
        GameObject* cell;
        int dataIndex;
    };
    std::vector<Visible> VisibleCells() const;
    int cellObjectCount() const { return static_cast<int>(pool_.size() + active_.size()); }
    int rowCount() const { return static_cast<int>(sizes_.size()); }

    void Update() override;

  private:
    void Layout();
    float ViewHeight() const;
    GameObject* TakeCell();
    std::vector<float> offsets_;  // top of each row
    std::vector<float> sizes_;
    std::vector<Visible> active_;
    std::vector<GameObject*> pool_;
    ScrollDrag drag_;
    bool loaded_ = false;
};

// ScrollView: a vertical view over a fixed set of children, for panels whose
// rows are all made in advance (the skin shop's slots). The view's own
// RectTransform is the window; `content`, a child anchored at the view's top,
// holds the rows and is moved up and down; it is clipped to the view when
// drawn. The content's height is its RectTransform's sizeDelta.y.
class ScrollView : public Component {
  public:
    const char* TypeName() const override { return "ScrollView"; }

    Ref<GameObject> content;
    float decelerationRate = 0.135f;  // fraction of fling speed left after 1 s

    float scrollPosition() const { return drag_.scroll; }
    void SetScrollPosition(float y);
    float maxScroll() const;
    bool dragging() const { return drag_.dragging(); }

    void Update() override;

  private:
    void Layout();
    ScrollDrag drag_;
};

}  // namespace ink
