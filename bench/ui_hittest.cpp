// UI hit testing over 500 buttons on a screen-space canvas, each with a label (1000 graphics).
#include "engine/EngineTypes.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

#include <benchmark/benchmark.h>

using namespace engine;

namespace {

// Times UI hit testing over a grid of labelled buttons, first by calling raycastAll directly and
// then through whole world steps with a scripted pointer. Both benchmarks build their own Panel,
// whose constructor makes the event system, pointer and canvas and then runs the layout. They move
// the tested point in each iteration, so the queries fall on different buttons and on the gaps
// between them.
struct Panel {
    World world;
    EventSystem* es = nullptr;
    ScriptedPointer* pointer = nullptr;
    Panel() {
        engine::registerEngineTypes();
        Scene& s = world.createScene("Bench");
        SceneObject& eo = s.createObject("EventSystem");
        es = &eo.addComponent<EventSystem>();
        eo.addComponent<StandaloneInputModule>();
        pointer = &UiInput::of(world).useScriptedPointer();
        SceneObject& canvas = s.createObject("Canvas", nullptr, true);
        canvas.addComponent<Canvas>();
        // 25 columns by 20 rows of 48x30 buttons with 3 px gaps.
        for (int i = 0; i < 500; ++i) {
            SceneObject& b = s.createObject("Button" + std::to_string(i), &canvas, true);
            RectTransform& rt = *b.rectTransform();
            // With anchors and pivot all at zero, sizeDelta is the plain size and the anchored
            // position is the offset between the corners of button and canvas.
            rt.anchorMin = rt.anchorMax = rt.pivot = {0, 0};
            rt.sizeDelta = {48, 30};
            // The steps are size plus gap, 48 + 3 and 30 + 3. Button 57 is in column 7, row 2, at
            // (357, 66). The row relies on integer division before the cast.
            rt.setAnchoredPosition({static_cast<float>(i % 25) * 51.0f, static_cast<float>(i / 25) * 33.0f});
            b.addComponent<Image>();
            b.addComponent<Button>();
            SceneObject& label = s.createObject("Label", &b, true);
            RectTransform& lr = *label.rectTransform();
            // Anchors from 0 to 1 with no extra size stretch the label over its whole button.
            lr.anchorMin = {0, 0};
            lr.anchorMax = {1, 1};
            lr.sizeDelta = {0, 0};
            label.addComponent<Text>().text = "OK";
        }
        // The direct benchmark never steps the world, so the layout has to be worked out here
        // before its first query.
        Canvas::updateAllLayouts(world);
    }
};

void BM_RaycastAll500Buttons(benchmark::State& state) {
    Panel p;
    std::vector<RaycastResult> hits;
    int i = 0;
    for (auto _ : state) {
        // The remainders keep the point inside the grid, 25 * 51 by 20 * 33. At i = 35 it is (20,
        // 535), which lies in column 0, row 16: button 400.
        glm::vec2 at{static_cast<float>((i * 37) % 1275), static_cast<float>((i * 53) % 660)};
        p.es->raycastAll(at, hits);
        benchmark::DoNotOptimize(hits.data());
        ++i;
    }
    state.SetLabel("1000 graphics");
}
BENCHMARK(BM_RaycastAll500Buttons);

// A whole event-system update: layout pass, hit test, enter/exit dispatch.
void BM_PointerFrame500Buttons(benchmark::State& state) {
    Panel p;
    int i = 0;
    for (auto _ : state) {
        p.pointer->moveTo({static_cast<float>((i * 37) % 1275), static_cast<float>((i * 53) % 660)});
        p.world.step();
        ++i;
    }
}
BENCHMARK(BM_PointerFrame500Buttons);

} // namespace

BENCHMARK_MAIN();
