/*
 * Scrolls a view by finger and fling, either over a data-driven list that recycles its cells or
 * over one fixed content object. On Update both components pass their view and scroll limit to the
 * shared ScrollDrag, which turns pointer input into a scroll position, and then Layout applies it.
 * In the list, ReloadData first builds a table of row tops and heights; Layout looks up the
 * visible rows in it, moves cells between the active and pooled lists and asks the data source to
 * fill newly shown ones. Row counts and heights are read only in ReloadData, so call it again when
 * they change.
 */
#include "platform/ui/scroll_list.h"

#include <algorithm>
#include <cmath>

#include "platform/assets.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/time.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace ink {

INK_COMPONENT(ScrollList, "ScrollList") {
    r.Field("cellPrefab", &ScrollList::cellPrefab);
    r.Field("spacing", &ScrollList::spacing);
    r.Field("decelerationRate", &ScrollList::decelerationRate);
    r.Field("paddingTop", &ScrollList::paddingTop);
    r.Field("paddingBottom", &ScrollList::paddingBottom);
}

namespace {
constexpr float kDragThreshold = 12.0f;  // canvas units the finger moves before a press becomes a drag
constexpr float kStopSpeed = 1.0f;       // canvas units per second
}  // namespace

INK_COMPONENT(ScrollView, "ScrollView") {
    r.Field("content", &ScrollView::content);
    r.Field("decelerationRate", &ScrollView::decelerationRate);
}

bool ScrollDrag::dragging() const { return drag || (dragEndFrame != 0 && dragEndFrame == Time::frameCount()); }

void ScrollDrag::Update(RectTransform& rt, GameObject* owner, float maxS, float decelerationRate) {
    float dt = Time::unscaledDeltaTime();
    Vec2 p = Input::mousePosition();
    // View pixels → the view's own layout units.
    Rect l;
    Affine2D m;
    rt.Resolve(l, m);
    Canvas* cv = rt.canvas();
    float toCanvas = cv ? 1.0f / cv->ScaleToScreen() : 1.0f;
    Affine2D inv = m.Inverse();
    // Deltas go through the map as vectors, so its translation drops out and a scaled or turned
    // view still scrolls along its own y axis.
    auto toLayout = [&](Vec2 screenDelta) { return inv.ApplyVector(screenDelta * toCanvas); };

    if (Input::GetMouseButtonDown() && rt.ContainsScreenPoint(p) && UI::PressBelongsTo(owner, p)) {
        tracking = true;
        drag = false;
        pressPointer = lastPointer = p;
        velocity = 0.0f;
    }
    if (tracking) {
        Vec2 d = toLayout(p - lastPointer);
        // The threshold is measured from the press point, but scrolling adds just this frame's
        // move, so the distance covered before the drag began is not caught up.
        if (!drag && std::fabs(toLayout(p - pressPointer).y) > kDragThreshold) drag = true;
        if (drag) {
            scroll -= d.y;
            float inst = dt > 0.0f ? -d.y / dt : 0.0f;
            // Blends toward the current finger speed to even out jitter: at 60 frames per second
            // the new value weighs about 0.17, and from 0.1 s per frame on it replaces the old
            // one.
            velocity = Lerp(velocity, inst, std::min(1.0f, dt * 10.0f));
        }
        lastPointer = p;
        if (Input::GetMouseButtonUp() || !Input::GetMouseButton()) {
            tracking = false;
            if (drag)
                dragEndFrame = Time::frameCount();
            else
                velocity = 0.0f;
            drag = false;
        }
    } else if (velocity != 0.0f) {
        scroll += velocity * dt;
        // The rate is per second, so raising it to dt makes the slowdown independent of frame
        // rate: at 0.135 a speed of 1000 drops to about 367 after half a second and 135 after one.
        velocity *= std::pow(std::clamp(decelerationRate, 0.0f, 1.0f), dt);
        if (std::fabs(velocity) < kStopSpeed) velocity = 0.0f;
    }
    if (scroll < 0.0f || scroll > maxS) {
        scroll = std::clamp(scroll, 0.0f, maxS);
        if (!tracking) velocity = 0.0f;
    }
}

bool ScrollList::dragging() const { return drag_.dragging(); }

float ScrollList::ViewHeight() const {
    auto* rt = GetComponent<RectTransform>();
    if (!rt) return 0.0f;
    Rect l;
    Affine2D m;
    rt->Resolve(l, m);
    return l.h;
}

float ScrollList::contentHeight() const {
    if (sizes_.empty()) return paddingTop + paddingBottom;
    return offsets_.back() + sizes_.back() + paddingBottom;
}

float ScrollList::maxScroll() const { return std::max(0.0f, contentHeight() - ViewHeight()); }

void ScrollList::SetScrollPosition(float y) {
    drag_.scroll = std::clamp(y, 0.0f, maxScroll());
    drag_.velocity = 0.0f;
    Layout();
}

void ScrollList::JumpToDataIndex(int i) {
    if (!loaded_) ReloadData();
    if (offsets_.empty()) return;
    i = std::clamp(i, 0, static_cast<int>(offsets_.size()) - 1);
    SetScrollPosition(offsets_[static_cast<std::size_t>(i)]);
}

void ScrollList::ReloadData() {
    for (const Visible& v : active_) {
        v.cell->SetActive(false);
        pool_.push_back(v.cell);
    }
    active_.clear();
    offsets_.clear();
    sizes_.clear();
    if (dataSource) {
        int n = std::max(0, dataSource->GetNumberOfCells());
        offsets_.reserve(static_cast<std::size_t>(n));
        sizes_.reserve(static_cast<std::size_t>(n));
        float y = paddingTop;
        for (int i = 0; i < n; ++i) {
            float h = std::max(0.0f, dataSource->GetCellSize(i));
            // Tops are measured from the content's start: padding 10, heights of 100 and spacing 5
            // give 10, 115, 220.
            offsets_.push_back(y);
            sizes_.push_back(h);
            y += h + spacing;
        }
    }
    loaded_ = true;
    // The new data may be shorter, so the old position is pulled back into range before cells are
    // placed.
    drag_.scroll = std::clamp(drag_.scroll, 0.0f, maxScroll());
    Layout();
}

std::vector<ScrollList::Visible> ScrollList::VisibleCells() const {
    std::vector<Visible> out = active_;
    std::sort(out.begin(), out.end(), [](const Visible& a, const Visible& b) { return a.dataIndex < b.dataIndex; });
    return out;
}

GameObject* ScrollList::TakeCell() {
    if (!pool_.empty()) {
        GameObject* c = pool_.back();
        pool_.pop_back();
        c->SetActive(true);
        return c;
    }
    GameObject* c = nullptr;
    if (cellFactory)
        c = cellFactory(gameObject());
    else if (!cellPrefab.empty())
        c = Assets::Instantiate(cellPrefab, gameObject());
    if (!c) {
        Log::Error("ScrollList '" + gameObject()->name() + "': no cell template to make a cell from");
        return nullptr;
    }
    // A factory may have left its cell elsewhere; cells must be children of the list because
    // Layout's offsets are relative to it.
    if (c->parent() != gameObject()) c->SetParent(gameObject(), false);
    if (!c->GetComponent<RectTransform>()) {
        auto* rt = c->AddComponent<RectTransform>();
        rt->anchorMin.x = 0.0f;
        rt->anchorMax.x = 1.0f;
        rt->sizeDelta.x = 0.0f;
    }
    return c;
}

void ScrollList::Layout() {
    if (!loaded_) return;
    float viewH = ViewHeight();
    float top = drag_.scroll, bottom = drag_.scroll + viewH;
    auto visible = [&](int i) {
        float o = offsets_[static_cast<std::size_t>(i)];
        return o + sizes_[static_cast<std::size_t>(i)] > top && o < bottom;
    };
    // Rows that left the view give their cells back.
    for (std::size_t k = active_.size(); k-- > 0;) {
        if (!visible(active_[k].dataIndex)) {
            active_[k].cell->SetActive(false);
            pool_.push_back(active_[k].cell);
            active_.erase(active_.begin() + static_cast<std::ptrdiff_t>(k));
        }
    }
    if (!offsets_.empty() && dataSource) {
        // The last row starting at or above the view's top is the first candidate: with tops 10,
        // 115, 220 and a scroll of 120 the search stops at 2 and yields row 1. It needs tops in
        // rising order. A scroll above the first top gives -1, raised to 0.
        int first = static_cast<int>(std::upper_bound(offsets_.begin(), offsets_.end(), top) - offsets_.begin()) - 1;
        first = std::max(first, 0);
        for (int i = first; i < static_cast<int>(offsets_.size()) && offsets_[static_cast<std::size_t>(i)] < bottom;
             ++i) {
            if (!visible(i)) continue;
            bool shown =
                std::any_of(active_.begin(), active_.end(), [i](const Visible& v) { return v.dataIndex == i; });
            if (shown) continue;
            GameObject* cell = TakeCell();
            // Without a cell the remaining rows stay empty in this pass; the next Layout tries
            // again.
            if (!cell) break;
            active_.push_back({cell, i});
            // The source fills a cell once, when it takes on a row; later passes only move and
            // size it.
            dataSource->SetCellView(cell, i);
        }
    }
    for (const Visible& v : active_) {
        auto* rt = v.cell->GetComponent<RectTransform>();
        if (!rt) continue;
        rt->anchorMin.y = 0.0f;
        rt->anchorMax.y = 0.0f;
        rt->pivot.y = 0.0f;
        rt->anchoredPosition.y = offsets_[static_cast<std::size_t>(v.dataIndex)] - drag_.scroll;
        rt->sizeDelta.y = sizes_[static_cast<std::size_t>(v.dataIndex)];
    }
}

void ScrollList::Update() {
    // If nothing was loaded yet, the first frame with a source loads it, so callers need not call
    // ReloadData themselves.
    if (!loaded_ && dataSource) ReloadData();
    auto* rt = GetComponent<RectTransform>();
    if (!rt) return;
    drag_.Update(*rt, gameObject(), maxScroll(), decelerationRate);
    Layout();
}

float ScrollView::maxScroll() const {
    auto* rt = GetComponent<RectTransform>();
    auto* c = content ? content->GetComponent<RectTransform>() : nullptr;
    if (!rt || !c) return 0.0f;
    Rect l;
    Affine2D m;
    rt->Resolve(l, m);
    return std::max(0.0f, c->sizeDelta.y - l.h);
}

void ScrollView::SetScrollPosition(float y) {
    drag_.scroll = std::clamp(y, 0.0f, maxScroll());
    drag_.velocity = 0.0f;
    Layout();
}

void ScrollView::Layout() {
    // Scrolling down by 200 moves the content up to y = -200.
    if (auto* c = content ? content->GetComponent<RectTransform>() : nullptr) c->anchoredPosition.y = -drag_.scroll;
}

void ScrollView::Update() {
    auto* rt = GetComponent<RectTransform>();
    if (!rt) return;
    drag_.Update(*rt, gameObject(), maxScroll(), decelerationRate);
    Layout();
}

}  // namespace ink
