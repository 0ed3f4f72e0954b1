// ScrollList: a vertical list that shows many data rows with few cell objects.
// A data source gives the number of rows, each row's height and fills a cell
// for a data index; cells scrolled out of view are reused for rows scrolled
// in. Drag to scroll, release to fling.
#pragma once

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
    Prefab cellPrefab;     // template of one cell
    float spacing = 0.0f;  // between cells, canvas units
    float decelerationRate = 0.135f;  // fraction of fling speed left after 1 s
    ScrollListDataSource* dataSource = nullptr;

    void ReloadData();            // re-reads the source, keeps the scroll position when possible
    void JumpToDataIndex(int i);  // scrolls so row i is at the top
    float scrollPosition() const { return scroll_; }  // canvas units from the top
    void SetScrollPosition(float y);
    float contentHeight() const;
    // Visible cells and the rows they show (for tests).
    struct Visible {
        GameObject* cell;
        int dataIndex;
    };
    std::vector<Visible> VisibleCells() const;
    int cellObjectCount() const { return static_cast<int>(pool_.size() + active_.size()); }

    void Update() override;

private:
    void Layout();
    std::vector<float> offsets_;  // top of each row
    std::vector<Visible> active_;
    std::vector<GameObject*> pool_;
    float scroll_ = 0.0f;
    float velocity_ = 0.0f;
    bool dragging_ = false;
    Vec2 lastPointer_;
};

}  // namespace ink
