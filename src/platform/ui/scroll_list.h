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

#include "platform/assets.h"
#include "platform/object.h"

namespace ink {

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

    void ReloadData();                                // re-reads the source, keeps the scroll position when possible
    void JumpToDataIndex(int i);                      // scrolls so row i is at the top
    float scrollPosition() const { return scroll_; }  // canvas units from the top
    void SetScrollPosition(float y);
    float contentHeight() const;
    float maxScroll() const;                      // the largest scroll position
    float velocity() const { return velocity_; }  // canvas units per second (fling)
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
    float scroll_ = 0.0f;
    float velocity_ = 0.0f;
    bool dragging_ = false;
    bool tracking_ = false;  // the pointer went down on the list
    Vec2 lastPointer_;
    Vec2 pressPointer_;
    bool loaded_ = false;
    std::uint64_t dragEndFrame_ = 0;
};

}  // namespace ink
