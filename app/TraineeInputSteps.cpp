/*
 * Turns the input steps of a script into injected head and controller poses, button holds, touches
 * and mouse events, so a run is driven the way a person would drive it. Factories read and check a
 * step's arguments while the script is being read, and the steps they return look objects up by
 * name only once they run. Shared helpers resolve a name to an active object and then to a world
 * centre or a screen point, or hand back the reason they could not. Clicks and drags are small
 * state machines that advance one stage per update, because the world has to run a frame between
 * hover, press, move and release. Whatever a step holds down is let go in its end as well, so a
 * step cut short leaves nothing pressed.
 */
#include "app/TraineeInputSteps.h"

#include "app/ScriptedTrainee.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/ScriptedInput.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderers.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiInput.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace vrs {

namespace {

using engine::SceneObject;
using engine::ScriptedInput;
using engine::World;
using engine::XRButton;
using engine::XRNode;

// World seconds, counted from the start of the step, so the hover and press frames use up part of
// it.
constexpr double kDefaultClickTimeout = 1.0;

std::string inQuotes(std::string_view s) {
    return "'" + std::string(s) + "'";
}

// Records a problem on the arguments instead of throwing; the 0 returned then is only a
// placeholder, since a recorded error rejects the script. The fallback covers a missing key only:
// a present value of the wrong type is still an error.
double number(StepArgs& a, const std::string& key, std::optional<double> fallback = std::nullopt) {
    const Json* v = a.value(key);
    if (!v) {
        if (fallback) return *fallback;
        a.fail("missing argument " + inQuotes(key));
        return 0;
    }
    if (!v->is_number()) {
        a.fail(inQuotes(key) + " must be a number");
        return 0;
    }
    return v->get<double>();
}

glm::vec3 vec3(StepArgs& a, const std::string& key, std::optional<glm::vec3> fallback = std::nullopt) {
    const Json* v = a.value(key);
    if (!v) {
        if (fallback) return *fallback;
        a.fail("missing argument " + inQuotes(key));
        return {};
    }
    // The size test has to come before the element tests: indexing a shorter constant array is
    // undefined.
    if (!v->is_array() || v->size() != 3 || !(*v)[0].is_number() || !(*v)[1].is_number() ||
        !(*v)[2].is_number()) {
        a.fail(inQuotes(key) + " must be a list of three numbers");
        return {};
    }
    return {(*v)[0].get<float>(), (*v)[1].get<float>(), (*v)[2].get<float>()};
}

// One of a few names (required when fallback is empty); fails the step with the names listed.
template <class T>
T choice(StepArgs& a, const std::string& key, const std::vector<std::pair<std::string, T>>& names,
         const std::string& fallback) {
    // Without a fallback the argument goes through the required reader, which reports it when
    // missing.
    std::string given = fallback.empty() ? a.string(key) : a.string(key, fallback);
    std::string list;
    // The list for the message grows as names are passed over, so it is complete exactly when
    // nothing matched.
    for (auto& [name, value] : names) {
        if (name == given) return value;
        list += (list.empty() ? "\"" : ", \"") + name + "\"";
    }
    a.fail(inQuotes(key) + " must be one of " + list);
    // A placeholder once the error is recorded; it needs names to hold at least one entry.
    return names.front().second;
}

XRNode hand(StepArgs& a) {
    return choice<XRNode>(a, "hand", {{"left", XRNode::LeftHand}, {"right", XRNode::RightHand}}, "right");
}

const char* nodeName(XRNode n) {
    switch (n) {
    case XRNode::Head:
        return "head";
    case XRNode::LeftHand:
        return "left controller";
    case XRNode::RightHand:
        return "right controller";
    }
    return "device";
}

// The first active object of that path or name; why when there is none.
SceneObject* activeObject(World& w, const std::string& path, std::string& why) {
    // The search returns inactive objects too, which is what lets the messages tell a missing
    // object from an inactive one.
    auto found = findScriptObjects(w, path);
    if (found.empty()) {
        why = "object " + inQuotes(path) + " is missing";
        return nullptr;
    }
    // With several objects of the same name an inactive one is skipped, so the script acts on the
    // first that is active in its hierarchy.
    for (auto* o : found)
        if (o->activeInHierarchy()) return o;
    why = "object " + inQuotes(path) + " is inactive";
    return nullptr;
}

// A 3D object's centre: its mesh's, else its collider's, else its position.
glm::vec3 objectCentre(SceneObject& o) {
    auto* renderer = o.getComponent<engine::MeshRenderer>();
    auto* filter = o.getComponent<engine::MeshFilter>();
    // Bounds are in the mesh's own space, so the centre goes through the object's transform. A
    // disabled renderer shows nothing to point at, and the collider is tried instead.
    if (renderer && renderer->isActiveAndEnabled() && filter && filter->sharedMesh)
        return o.transform().transformPoint(filter->sharedMesh->bounds.center);
    for (auto* c : o.getComponents<engine::Collider>())
        if (c->isActiveAndEnabled()) return o.transform().transformPoint(c->center());
    return o.transform().position();
}

// Where the mouse goes for an object: a UI element's centre through its canvas (pixels on an
// overlay, through the event camera otherwise), else the object's centre through the main camera.
std::optional<glm::vec2> screenPointOf(World& w, SceneObject& o, bool uiOnly, std::string& why) {
    engine::RectTransform* rt = o.rectTransform();
    engine::Canvas* canvas = rt ? o.getComponentInParent<engine::Canvas>() : nullptr;
    std::optional<glm::vec3> screen;
    if (canvas) {
        // Enabled state, render mode and event camera are all taken from the root canvas, so an
        // element on a nested canvas is judged by the canvas at the top.
        engine::Canvas* root = canvas->rootCanvas();
        if (!root->isActiveAndEnabled()) {
            why = inQuotes(o.name()) + " is on a disabled canvas";
            return std::nullopt;
        }
        engine::Camera* cam = root->eventCamera();
        if (root->renderMode == engine::RenderMode::WorldSpace && !cam) {
            why = inQuotes(o.name()) + " is on a world-space canvas without an event camera";
            return std::nullopt;
        }
        glm::vec2 c = rt->rect().center();
        glm::vec3 centre = rt->transformPoint({c.x, c.y, 0.0f});
        // Without a camera the canvas coordinates already are pixels. The z of 1 is made up so
        // that such a point gets past the behind-the-camera test below.
        screen = cam ? cam->worldToScreenPoint(centre) : glm::vec3(centre.x, centre.y, 1.0f);
    } else if (uiOnly) {
        why = inQuotes(o.name()) + " is not a UI element on a canvas";
        return std::nullopt;
    } else {
        engine::Camera* cam = engine::Camera::main(w);
        if (!cam) {
            why = "there is no main camera to see " + inQuotes(o.name()) + " through";
            return std::nullopt;
        }
        screen = cam->worldToScreenPoint(objectCentre(o));
    }
    auto& size = engine::Screen::of(w);
    // Tested before the screen edges, because a point behind the camera can still project to
    // coordinates inside the screen.
    if (screen->z <= 0) {
        why = inQuotes(o.name()) + " is behind the camera";
        return std::nullopt;
    }
    // The edges count as on screen: at a width of 1920, x = 1920 is accepted and 1920.5 is
    // refused.
    if (screen->x < 0 || screen->y < 0 || screen->x > static_cast<float>(size.width) ||
        screen->y > static_cast<float>(size.height)) {
        why = fmt::format("'{}' is off screen (at {:.0f}, {:.0f} on a {}x{} screen)", o.name(), screen->x,
                          screen->y, size.width, size.height);
        return std::nullopt;
    }
    return glm::vec2(*screen);
}

// A hold of the scripted input devices.
std::unique_ptr<ScriptStep> holdStep(std::function<void(ScriptedInput&, bool down)> press, double hold) {
    // Adapts a press written against the scripted devices to HoldStep, which passes only the
    // world. The device wrapper is built anew for each call, because no world exists yet when the
    // factory runs.
    return std::make_unique<HoldStep>(
        [press = std::move(press)](engine::World& w, bool down) {
            ScriptedInput in(w);
            press(in, down);
        },
        hold);
}

// Sets a tracked pose in begin, so a first step's pose is there in the first frame.
class PoseStep : public ScriptStep {
public:
    bool injectsInput() const override { return true; }
    PoseStep(XRNode node, glm::vec3 position, glm::vec3 euler)
        : node_(node), position_(position), rotation_(engine::quatFromEuler(euler)) {}
    // There is no matching end, so the pose stays set after the step until something else changes
    // it.
    void begin(StepContext& ctx) override { ScriptedInput(ctx.world).setPose(node_, position_, rotation_); }
    // Passes without waiting for a frame, so consecutive pose steps and a press after them all
    // take effect in the same next frame.
    StepResult update(StepContext&) override { return StepResult::passed(); }

private:
    XRNode node_;
    glm::vec3 position_;
    glm::quat rotation_;
};

// Acts on its first check, once the scene it points into has loaded; passes or fails at once.
class ActOnceStep : public ScriptStep {
public:
    bool injectsInput() const override { return true; }
    using Act = std::function<StepResult(StepContext&)>;
    explicit ActOnceStep(Act act) : act_(std::move(act)) {}
    // The function runs on every update, so it must return passed or failed; a running result
    // would repeat the action after the next frame.
    StepResult update(StepContext& ctx) override { return act_(ctx); }

private:
    Act act_;
};

StepResult aim(StepContext& ctx, const std::string& object, XRNode node) {
    std::string why;
    SceneObject* o = activeObject(ctx.world, object, why);
    if (!o) return StepResult::failed(why);
    // A false result means there is no direction to turn to, as the device already sits on the
    // target point.
    if (!ScriptedInput(ctx.world).aimAt(node, objectCentre(*o)))
        return StepResult::failed(fmt::format("the {} is at the centre of '{}'", nodeName(node), object));
    return StepResult::passed();
}

StepResult moveMouseToObject(StepContext& ctx, const std::string& object) {
    std::string why;
    SceneObject* o = activeObject(ctx.world, object, why);
    if (!o) return StepResult::failed(why);
    // Not restricted to UI, so the mouse can also be moved over a 3D object seen by the main
    // camera.
    auto p = screenPointOf(ctx.world, *o, false, why);
    if (!p) return StepResult::failed(why);
    ScriptedInput(ctx.world).moveMouseTo(*p);
    return StepResult::passed();
}

// Hovers the element for a frame, presses for a frame, releases, then waits for the click to be
// dispatched, by the event system or by the 3D pointer that picked it, and judges where it went.
class ClickStep : public ScriptStep {
public:
    // Messages written during any of the click's frames stay available, so a waitLog right after
    // it can match a line that the click handler logged before this step passed.
    bool injectsInput() const override { return true; }
    ClickStep(std::string object, double timeout) : object_(std::move(object)), timeout_(timeout) {}

    // Each update does one stage: the first moves the mouse, the second presses, the third
    // releases, and from the fourth on it looks for the recorded click. With 0.05 s frames those
    // fall at 0, 0.05, 0.1 and 0.15 s, so a time-out of 0.1 leaves just one look.
    StepResult update(StepContext& ctx) override {
        ScriptedInput in(ctx.world);
        switch (phase_) {
        case Phase::Move:
            return move(ctx, in);
        case Phase::Press:
            in.setMouseButton(0, true);
            // Remembered so that end lets go of the button if the step is cut short before the
            // release stage.
            down_ = true;
            phase_ = Phase::Release;
            return StepResult::running();
        case Phase::Release:
            release(ctx);
            phase_ = Phase::Wait;
            return StepResult::running();
        case Phase::Wait:
            break;
        }
        // Looked at before the time-out, so a click that arrives in the very frame the time runs
        // out still counts. Only the first recorded click is judged.
        if (!clicks_->empty()) return judge(clicks_->front());
        if (ctx.elapsed(timeout_)) return StepResult::failed(noClick(ctx.world));
        return StepResult::running();
    }

    // Runs after a pass, a failure or an early stop, in whatever stage the step was. The observers
    // exist only once the move succeeded, hence the checks on the tokens.
    void end(StepContext& ctx) override {
        release(ctx);
        auto& observers = engine::ClickObservers::of(ctx.world);
        if (uiToken_) observers.uiClick.remove(*uiToken_);
        if (objectToken_) observers.objectClick.remove(*objectToken_);
        uiToken_.reset();
        objectToken_.reset();
    }

private:
    enum class Phase { Move, Press, Release, Wait };
    struct Click {
        const SceneObject* address = nullptr; // the receiver, compared only: it may be gone by the judging
        // Copied when the click arrives, because the message may be needed after the receiver has
        // been destroyed.
        std::string name;
        bool interactable = true; // as it was when the click arrived, before handlers ran
        bool picked = false;      // a 3D pointer's: it goes to the marked object at or above the hit
    };

    // All checks come before the mouse is moved and the observers are added, so a move that fails
    // has changed nothing in the world.
    StepResult move(StepContext& ctx, ScriptedInput& in) {
        if (!engine::UiInput::of(ctx.world).readsInput())
            return StepResult::failed(
                "the UI does not read the Input service, so no mouse click can reach it");
        std::string why;
        SceneObject* o = activeObject(ctx.world, object_, why);
        if (!o) return StepResult::failed(why);
        auto p = screenPointOf(ctx.world, *o, true, why);
        if (!p) return StepResult::failed(why);
        target_ = o;
        // Resolved as the event system resolves a press: the element or the nearest parent with a handler.
        handler_ = engine::events::getEventHandler<engine::IPointerClickHandler>(o);
        // By address too: a click that loads another scene at once has destroyed both before the judging.
        reachable_.clear();
        // The order matters to judge: entry 0 is the handler, which may be null, entry 1 is the
        // element itself, and the rest are its parents going up. For a Label in a Button on a
        // Panel the list is Button, Label, Button, Panel and so on.
        reachable_.push_back(handler_.get());
        for (SceneObject* up = o; up; up = up->parent())
            reachable_.push_back(up);
        point_ = *p;
        in.moveMouseTo(point_);
        auto& observers = engine::ClickObservers::of(ctx.world);
        // Added before the press, so the click can't be missed. The lambda holds a copy of the
        // shared pointer and not this, so it doesn't depend on the step's lifetime.
        uiToken_ =
            observers.uiClick.add([clicks = clicks_](SceneObject& h, const engine::PointerEventData& d) {
                // Clicks of the other mouse buttons are ignored and don't count as the answer to
                // this one.
                if (d.button != engine::PointerButton::Left) return;
                bool interactable = true;
                // One active Selectable that refuses interaction is enough to mark the click as
                // without effect; disabled ones have no say.
                for (auto* s : h.getComponents<engine::Selectable>())
                    if (s->isActiveAndEnabled() && !s->isInteractable()) interactable = false;
                clicks->push_back({&h, h.name(), interactable});
            });
        // A 3D pointer's click reaches its receivers whether or not a button there is interactable.
        objectToken_ = observers.objectClick.add([clicks = clicks_](SceneObject& h) {
            clicks->push_back({&h, h.name(), true, true});
        });
        phase_ = Phase::Press;
        return StepResult::running();
    }

    StepResult judge(const Click& c) const {
        const SceneObject* h = c.address;
        // Both entries exist, because judging happens only after a successful move, which stores
        // the handler and at least the element. The null test keeps a missing handler from
        // matching.
        bool reached = h && (h == reachable_[0] || h == reachable_[1]);
        // Parents count only for a 3D pointer's click. With a Label in a Button on a Panel, a UI
        // click received by the Panel fails, while a picked one received by the Panel passes.
        for (std::size_t i = 2; c.picked && !reached && i < reachable_.size(); ++i)
            reached = h == reachable_[i];
        if (!reached)
            return StepResult::failed(fmt::format("the click went to '{}', not '{}'", c.name, object_));
        // Can apply only to UI clicks, since those of a 3D pointer are recorded as interactable.
        if (!c.interactable)
            return StepResult::failed(
                fmt::format("'{}' got the click but is not interactable, so it did nothing", c.name));
        return StepResult::passed();
    }

    // Builds the time-out message, narrowing the cause down to a missing event system, an empty
    // spot or whatever covers the element.
    std::string noClick(World& w) const {
        std::string at = fmt::format("({:.0f}, {:.0f})", point_.x, point_.y);
        if (!engine::EventSystem::current(w))
            return fmt::format("no click reached '{}' within {} s: there is no enabled event system", object_,
                               timeout_);
        // The raycast is made now, at the time-out, with the point the mouse was sent to, so it
        // names what is on top at this moment and not at the press.
        std::vector<engine::RaycastResult> hits;
        engine::EventSystem::raycastAll(w, point_, hits);
        std::string top = hits.empty() ? "nothing was under the pointer at " + at
                                       : inQuotes(hits.front().gameObject->name()) + " was on top at " + at;
        return fmt::format("no click reached '{}' within {} s: {}", object_, timeout_, top);
    }

    // Called from the release stage and again from end; the flag makes the second call do nothing,
    // so a button pressed by a later step isn't let go.
    void release(StepContext& ctx) {
        if (!down_) return;
        down_ = false;
        ScriptedInput(ctx.world).setMouseButton(0, false);
    }

    std::string object_;
    double timeout_;
    Phase phase_ = Phase::Move;
    engine::Ref<SceneObject> target_, handler_;
    // The handler, then the target and its parents, as they were when the pointer moved there.
    std::vector<const SceneObject*> reachable_;
    glm::vec2 point_{0.0f};
    bool down_ = false;
    std::optional<engine::CallbackToken> uiToken_, objectToken_;
    // Shared with the observer, so an entry left behind by a trainee dropped mid-step stays harmless.
    std::shared_ptr<std::vector<Click>> clicks_ = std::make_shared<std::vector<Click>>();
};

// Puts its fingers (side by side, 40 px apart) or the held left mouse button down at the start
// point, moves them evenly by (dx, dy) over the seconds, one move per frame, and lifts them in the
// frame after the last move.
class DragStep : public ScriptStep {
public:
    // Exactly one of the two is used: a point wins when it is set, otherwise the object is looked
    // up at the press.
    struct Start {
        std::optional<glm::vec2> point;
        std::string object;
    };
    bool injectsInput() const override { return true; }
    DragStep(Start start, glm::vec2 delta, double seconds, std::optional<int> fingers)
        : start_(std::move(start)), delta_(delta), seconds_(seconds), fingers_(fingers) {}

    // With seconds 0.5, 0.1 s frames and dx 100, the first update presses, the next five place the
    // pointer at 20, 40, 60, 80 and 100 from the start, the sixth lifts and the seventh passes.
    StepResult update(StepContext& ctx) override {
        // Passed once the world has read the lift, so the next step sees what the release did.
        if (lifted_) return StepResult::passed();
        // The press waits for the first update instead of begin, because an object's position is
        // needed and its scene must have loaded.
        if (!down_) return press(ctx);
        // A duration of 0 would divide by zero; it counts as complete instead, so the whole
        // distance is covered in one move.
        double t = seconds_ > 0 ? engine::ticksToSeconds(ctx.elapsedTicks()) / seconds_ : 1.0;
        // Tests the value left by the previous update, which gives the world one frame with the
        // pointer at the end point before the lift.
        if (moved_ >= 1.0) {
            lift(ctx);
            lifted_ = true;
            return StepResult::running();
        }
        // Capped so that a long frame doesn't overshoot: at t = 1.3 the pointer still lands
        // exactly on the end point.
        moved_ = std::min(t, 1.0);
        // Worked out from the start point each time, not added to the last position, so rounding
        // doesn't build up.
        place(ctx, from_ + delta_ * static_cast<float>(moved_));
        return StepResult::running();
    }

    // Lifts only if still down, so after a finished drag this does nothing.
    void end(StepContext& ctx) override { lift(ctx); }

private:
    StepResult press(StepContext& ctx) {
        if (start_.point) {
            from_ = *start_.point;
        } else {
            std::string why;
            SceneObject* o = activeObject(ctx.world, start_.object, why);
            if (!o) return StepResult::failed(why);
            auto p = screenPointOf(ctx.world, *o, false, why);
            if (!p) return StepResult::failed(why);
            from_ = *p;
        }
        // A phone is dragged with a finger; the other platforms with the mouse.
        count_ = fingers_ ? *fingers_ : (isPhoneId(ctx.world.platform()) ? 1 : 0);
        down_ = true;
        // The mouse has to be at the start point before its button goes down, or the drag would
        // begin wherever it was before. For fingers this call is itself the touch down.
        place(ctx, from_);
        if (count_ == 0) ScriptedInput(ctx.world).setMouseButton(0, true);
        return StepResult::running();
    }

    void place(StepContext& ctx, glm::vec2 p) {
        ScriptedInput in(ctx.world);
        if (count_ == 0) {
            in.moveMouseTo(p);
            return;
        }
        // Three fingers at x = 100 touch at 100, 140 and 180, and keep that spacing as they move.
        for (int f = 0; f < count_; ++f)
            in.touch(f, p + glm::vec2(40.0f * static_cast<float>(f), 0.0f));
    }

    // Undoes exactly what press put down, using the same count: the mouse button for 0, otherwise
    // each finger by its index.
    void lift(StepContext& ctx) {
        if (!down_) return;
        down_ = false;
        ScriptedInput in(ctx.world);
        if (count_ == 0) in.setMouseButton(0, false);
        for (int f = 0; f < count_; ++f)
            in.releaseTouch(f);
    }

    // Compares the whole platform id, with case; any other id gets the mouse unless the script
    // gives a finger count.
    static bool isPhoneId(std::string_view id) { return id == "Cardboard" || id == "iOS"; }

    Start start_;
    glm::vec2 delta_;
    double seconds_;
    // Empty when the script leaves the choice to the platform; 0 asks for the mouse even on a
    // phone.
    std::optional<int> fingers_;
    // Settled at the press; 0 stands for the mouse.
    int count_ = 0;
    glm::vec2 from_{0.0f};
    // Share of the distance covered so far, from 0 to 1.
    double moved_ = 0.0;
    bool down_ = false;
    // Needed beside down_, which is false both before the press and after the lift; without it the
    // update after the lift would press again.
    bool lifted_ = false;
};

// The "hand" argument is read only when no node is given. A headPose with "hand" is therefore
// rejected for an unread key.
std::unique_ptr<ScriptStep> poseStep(StepArgs& a, std::optional<XRNode> node) {
    XRNode n = node ? *node : hand(a);
    glm::vec3 position = vec3(a, "position");
    glm::vec3 rotation = vec3(a, "rotation", glm::vec3(0.0f));
    return std::make_unique<PoseStep>(n, position, rotation);
}

// With a fixed button "name" is never read, so giving it to trigger or grip rejects the script.
// Without one it is required, as the empty fallback shows.
std::unique_ptr<ScriptStep> xrHoldStep(StepArgs& a, std::optional<XRButton> button) {
    XRNode n = hand(a);
    XRButton b = button ? *button
                        : choice<XRButton>(a, "name",
                                           {{"primary", XRButton::Primary},
                                            {"secondary", XRButton::Secondary},
                                            {"menu", XRButton::Menu},
                                            {"primary2DAxisClick", XRButton::Primary2DAxisClick}},
                                           "");
    // Even at 0 the press lasts one frame, because HoldStep lets go only after a frame has seen
    // it.
    double hold = a.seconds("hold", 0);
    return holdStep(
        [n, b](ScriptedInput& in, bool down) {
            // Trigger and grip travel fully, so their analogue values follow the button.
            if (b == XRButton::Trigger)
                in.setTrigger(n, down ? 1.0f : 0.0f);
            else if (b == XRButton::Grip)
                in.setGrip(n, down ? 1.0f : 0.0f);
            else
                in.setButton(n, b, down);
        },
        hold);
}

} // namespace

// Has to run before a script using these steps is read, since that is when the factories are
// called. Running it again just replaces the same names.
void registerInputSteps() {
    // Key names are checked by the second function while the script is read, so a misspelt key
    // rejects the script instead of failing in the middle of a run.
    ScriptedTrainee::setKeyInjector(KeyInjector{
        [](World& w, const std::string& key, bool down) { ScriptedInput(w).setKey(key, down); },
        [](const std::string& key) { return engine::keyFromName(key) != engine::KeyCode::None; }});

    ScriptedTrainee::registerStep("headPose", [](StepArgs& a) { return poseStep(a, XRNode::Head); });
    ScriptedTrainee::registerStep("controllerPose", [](StepArgs& a) { return poseStep(a, std::nullopt); });
    ScriptedTrainee::registerStep("aim", [](StepArgs& a) -> std::unique_ptr<ScriptStep> {
        std::string object = a.string("object");
        XRNode n = choice<XRNode>(
            a, "with", {{"head", XRNode::Head}, {"left", XRNode::LeftHand}, {"right", XRNode::RightHand}},
            "head");
        // The name and node are captured by value, because the arguments are gone by the time the
        // step runs.
        return std::make_unique<ActOnceStep>([object, n](StepContext& ctx) { return aim(ctx, object, n); });
    });
    ScriptedTrainee::registerStep("trigger", [](StepArgs& a) { return xrHoldStep(a, XRButton::Trigger); });
    ScriptedTrainee::registerStep("grip", [](StepArgs& a) { return xrHoldStep(a, XRButton::Grip); });
    ScriptedTrainee::registerStep("button", [](StepArgs& a) { return xrHoldStep(a, std::nullopt); });

    ScriptedTrainee::registerStep("mouseMove", [](StepArgs& a) -> std::unique_ptr<ScriptStep> {
        if (a.has("object")) {
            if (a.has("x") || a.has("y")) a.fail("give either \"x\" and \"y\" or \"object\"");
            std::string object = a.string("object");
            return std::make_unique<ActOnceStep>(
                [object](StepContext& ctx) { return moveMouseToObject(ctx, object); });
        }
        // Both coordinates are read even if one is bad, so a single rejection reports every
        // problem with them.
        glm::vec2 p(number(a, "x"), number(a, "y"));
        return std::make_unique<ActOnceStep>([p](StepContext& ctx) {
            ScriptedInput(ctx.world).moveMouseTo(p);
            return StepResult::passed();
        });
    });
    ScriptedTrainee::registerStep("mouseButton", [](StepArgs& a) -> std::unique_ptr<ScriptStep> {
        const Json* v = a.value("button");
        int button = 0;
        // The type is tested first, since converting a string or list to int would throw.
        if (v && (!v->is_number_integer() || v->get<int>() < 0 || v->get<int>() > 2))
            a.fail("'button' must be 0, 1 or 2");
        else if (v)
            button = v->get<int>();
        double hold = a.seconds("hold", 0);
        return holdStep([button](ScriptedInput& in, bool down) { in.setMouseButton(button, down); }, hold);
    });
    ScriptedTrainee::registerStep("touch", [](StepArgs& a) -> std::unique_ptr<ScriptStep> {
        glm::vec2 p(number(a, "x"), number(a, "y"));
        double hold = a.seconds("hold", 0);
        return holdStep(
            [p](ScriptedInput& in, bool down) {
                // The touch stays at its one point for the whole hold; moving a finger is what
                // drag is for.
                if (down)
                    in.touch(0, p);
                else
                    in.releaseTouch(0);
            },
            hold);
    });
    ScriptedTrainee::registerStep("drag", [](StepArgs& a) -> std::unique_ptr<ScriptStep> {
        DragStep::Start start;
        if (a.has("object")) {
            if (a.has("x") || a.has("y")) a.fail("give either \"x\" and \"y\" or \"object\"");
            start.object = a.string("object");
        } else {
            start.point = glm::vec2(number(a, "x"), number(a, "y"));
        }
        // Both default to 0, which makes the step a press held in place for its duration.
        glm::vec2 delta(number(a, "dx", 0.0), number(a, "dy", 0.0));
        double seconds = a.seconds("seconds", 0.5);
        std::optional<int> fingers;
        if (const Json* v = a.value("fingers")) {
            // A rejected count leaves fingers empty, which doesn't matter because the recorded
            // error stops the script from running.
            if (!v->is_number_integer() || v->get<int>() < 0 || v->get<int>() > 5)
                a.fail("'fingers' must be a whole number from 0 (the mouse) to 5");
            else
                fingers = v->get<int>();
        }
        return std::make_unique<DragStep>(std::move(start), delta, seconds, fingers);
    });
    ScriptedTrainee::registerStep("click", [](StepArgs& a) -> std::unique_ptr<ScriptStep> {
        std::string object = a.string("object");
        // Takes an object only, no coordinates, because judging needs an element to compare the
        // click's receiver with.
        return std::make_unique<ClickStep>(object, a.seconds("timeout", kDefaultClickTimeout));
    });
}

} // namespace vrs
