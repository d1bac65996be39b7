/*
 * Supplies the record and component that scene files in the tests are built from. Their describe
 * functions publish fields and operations under names that the JSON uses, and Holder counts the
 * calls it receives so a test can see which events arrived. Register the types before loading a
 * file that names them.
 */
#pragma once
// Component and record types the scene-file tests register.
#include "engine/core/SceneEvent.h"
#include "engine/core/TypeBuilder.h"
#include "engine/scene/Assets.h"
#include "engine/scene/SceneLoader.h"

#include <memory>
#include <string>
#include <vector>

namespace scenetest {

// A plain record loaded from its own JSON file. Its note and next fields point to further assets,
// so records can form chains.
struct Tuning {
    int level = 1;
    std::vector<std::string> words;
    std::shared_ptr<engine::TextAsset> note;
    std::shared_ptr<Tuning> next;
    static void describe(engine::TypeBuilder<Tuning>& t) {
        t.field("level", &Tuning::level);
        t.field("words", &Tuning::words);
        t.field("note", &Tuning::note);
        t.field("next", &Tuning::next);
    }
};

class Holder : public engine::Component {
public:
    int count = 0;
    std::string label;
    float speed = 1.0f;
    engine::Ref<engine::SceneObject> target;
    engine::Ref<Holder> other;
    std::shared_ptr<Tuning> tuning;
    std::shared_ptr<engine::Prefab> prefab;
    engine::SceneEvent<int> onValue;
    engine::SceneEvent<> onPing;

    // The members from here on are not described as fields, so scene data cannot set them; they
    // record what happened at run time.
    int pings = 0;
    std::vector<int> added;
    std::vector<std::string> startedSeen; // filled at start: names of other Holders already awake

    void AddCount(int n) {
        // count keeps the sum and added keeps each argument in order, so calls with 5 and 100 stay
        // distinguishable from one call with 105.
        count += n;
        added.push_back(n);
    }
    void Ping() { ++pings; }
    void SetLabel(std::string s) { label = std::move(s); }
    void SetTarget(engine::Ref<engine::SceneObject> o) { target = o; }

    static void describe(engine::TypeBuilder<Holder>& t) {
        t.base<engine::Component>();
        t.field("count", &Holder::count);
        t.field("label", &Holder::label);
        t.field("speed", &Holder::speed).check([](const Holder& h, std::string& why) {
            // Zero fails as well as negative values, and so does NaN, since the comparison is then
            // false. The text in why ends up in the load error.
            if (h.speed > 0) return true;
            why = "must be greater than 0";
            return false;
        });
        t.field("target", &Holder::target);
        t.field("other", &Holder::other);
        t.field("tuning", &Holder::tuning);
        t.field("prefab", &Holder::prefab);
        t.field("onValue", &Holder::onValue);
        t.field("onPing", &Holder::onPing);
        t.op("AddCount", &Holder::AddCount);
        t.op("Ping", &Holder::Ping);
        t.op("SetLabel", &Holder::SetLabel);
        t.op("SetTarget", &Holder::SetTarget);
    }

protected:
    void awake() override { awoke = true; }

public:
    bool awoke = false;
};

inline void registerSceneTestTypes() {
    engine::registerRecord<Tuning>("Test.Tuning");
    engine::registerComponent<Holder>("Test.Holder");
}

} // namespace scenetest
