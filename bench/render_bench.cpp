// Drawing speed: the player's stroke is re-tessellated every frame while it
// is drawn (thousands of points), and a busy frame is a few hundred shapes,
// the stroke and the HUD's labels on a 1080 x 1920 phone screen.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/canvas2d.h"
#include "platform/render/font.h"
#include "platform/render/tessellate.h"

namespace {

using namespace ink;

// A long hand-drawn-looking stroke: loops and wiggles over the whole screen.
std::vector<Vec2> LongStroke(int n, float width, float height) {
    // Needs n of at least 2, since the step divides by n - 1; the first point has t = 0 and the
    // last t = 1.
    std::vector<Vec2> pts;
    pts.reserve(n);
    for (int i = 0; i < n; ++i) {
        float t = static_cast<float>(i) / (n - 1);
        // At 1080 x 1920 the base x runs from 108 to 972 and the sine moves it by up to 40 either
        // way; y stays within 576 of the middle, 384 to 1536, so the whole stroke is on the
        // screen.
        pts.push_back({width * (0.1f + 0.8f * t) + 40.0f * std::sin(t * 90.0f),
                       height * 0.5f + height * 0.3f * std::sin(t * 17.0f) * std::cos(t * 3.0f)});
    }
    return pts;
}

void BM_TessellateStroke(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    // The points are made before the timed loop, so only the tessellation is measured.
    std::vector<Vec2> pts = LongStroke(n, 1080, 1920);
    StrokeStyle style;
    style.startWidth = 14;
    style.endWidth = 26;
    Mesh2D mesh;
    for (auto _ : state) {
        // Without clearing, each pass would add to the last one's mesh, and the vertex and
        // triangle counters below would count many strokes instead of one.
        mesh.Clear();
        TessellatePolyline(mesh, pts, style);
        // Keeps the compiler from dropping work whose result is not used otherwise.
        benchmark::DoNotOptimize(mesh.vertices.data());
    }
    state.counters["vertices"] = static_cast<double>(mesh.vertices.size());
    state.counters["triangles"] = mesh.TriangleCount();
    // An item is one input point, so the rate can be compared between the stroke lengths.
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_TessellateStroke)->Arg(200)->Arg(2000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_TessellateShapes(benchmark::State& state) {
    Mesh2D mesh;
    for (auto _ : state) {
        mesh.Clear();
        for (int i = 0; i < 100; ++i) {
            Vec2 c{static_cast<float>(i * 10), static_cast<float>(i * 7)};
            // The radius runs from 20 to 79 and starts again at i = 60, so circles of many sizes
            // are covered.
            TessellateCircle(mesh, c, 20.0f + i % 60, {1, 0, 0, 1});
            TessellateRoundedBox(mesh, c, {120, 60}, 16, 0, {0, 1, 0, 1});
            TessellateBox(mesh, c, {80, 40}, i * 3.0f, {0, 0, 1, 1});
        }
        benchmark::DoNotOptimize(mesh.vertices.data());
    }
    // 100 rounds of three shapes each; change the 300 together with the loop above.
    state.SetItemsProcessed(state.iterations() * 300);
}
BENCHMARK(BM_TessellateShapes)->Unit(benchmark::kMicrosecond);

// One full frame on the headless (software) canvas at phone resolution:
// 300 shapes, a 2,000-point stroke and 30 text labels.
void BM_Frame1080x1920(benchmark::State& state) {
    auto canvas = Canvas2D::CreateOffscreen(1080, 1920);
    auto font = Font::LoadGameFont(std::string(INK_SOURCE_ASSETS) + "/fonts");
    // Both pointers are used unchecked below, so a missing one ends the run with an error before
    // the timed loop starts.
    if (!canvas || !font) {
        state.SkipWithError("no canvas or font");
        return;
    }
    std::vector<Vec2> stroke = LongStroke(2000, 1080, 1920);
    StrokeStyle ink;
    ink.startWidth = 14;
    ink.endWidth = 26;
    ink.startColor = ink.endColor = Color::Hex(0x1E1E24);
    const std::vector<std::string> labels = {"Level 12", "0:07", "Score 12,345", "Hold on, pup!", "Retry"};
    for (auto _ : state) {
        canvas->BeginFrame(Color::Hex(0xBDEBFF));
        for (int i = 0; i < 300; ++i) {
            // The multipliers share no factor with their moduli, so the centres scatter without
            // repeating an x or a y: i = 11 gives 67 + 40 = 107 across and 283 + 40 = 323 down.
            // They stay within 40 to 1039 and 40 to 1879.
            Vec2 c{static_cast<float>(40 + (i * 97) % 1000), static_cast<float>(40 + (i * 193) % 1840)};
            Color col = Color::Hex(0x335577 + static_cast<unsigned>(i) * 0x010305u);
            // The kinds alternate, 60 of each in a frame, so no two neighbours in drawing order
            // are the same kind.
            switch (i % 5) {
                case 0:
                    canvas->FillCircle(c, 20.0f + i % 60, col);
                    break;
                case 1:
                    canvas->FillBox(c, {80, 40}, i * 7.0f, col);
                    break;
                case 2:
                    canvas->FillRoundedBox(c, {120, 60}, 16, 0, col);
                    break;
                case 3:
                    canvas->FillCapsule(c, c + Vec2{60, 30}, 14, col);
                    break;
                default:
                    canvas->FillArc(c, 20, 40, 0, 270, col);
                    break;
            }
        }
        canvas->DrawPolyline(stroke, ink);
        TextStyle text;
        text.size = 44;
        text.color = Color::Hex(0x2B2D42);
        for (int i = 0; i < 30; ++i) {
            // Ten of the thirty labels have an outline, so both ways of drawing text are in the
            // frame.
            text.outlineWidth = i % 3 == 0 ? 4.0f : 0.0f;
            // Labels step through three columns at x = 60, 400 and 740, one row of 60 lower each
            // time: i = 4 draws "Retry" at 400, 300.
            canvas->DrawText(*font, labels[i % labels.size()], {60.0f + (i % 3) * 340.0f, 60.0f + i * 60.0f}, text);
        }
        canvas->EndFrame();
    }
    state.counters["drawCalls"] = canvas->Stats().drawCalls;
    state.counters["triangles"] = canvas->Stats().triangles;
}
BENCHMARK(BM_Frame1080x1920)->Unit(benchmark::kMillisecond);

void BM_TextLayout(benchmark::State& state) {
    auto font = Font::LoadGameFont(std::string(INK_SOURCE_ASSETS) + "/fonts");
    if (!font) {
        state.SkipWithError("no font");
        return;
    }
    TextStyle style;
    style.size = 40;
    // The sentence laid out below carries bold and colour tags, so the time includes handling
    // markup as well as wrapping at 600.
    style.richText = true;
    style.wrapWidth = 600;
    for (auto _ : state) {
        TextLayout layout = font->Layout(
            "Draw <b>one line</b> to keep the <color=#FF5A5A>dog</color> safe from the "
            "bees until the clock runs out!",
            style);
        benchmark::DoNotOptimize(layout.glyphs.data());
    }
}
BENCHMARK(BM_TextLayout)->Unit(benchmark::kMicrosecond);

}  // namespace
