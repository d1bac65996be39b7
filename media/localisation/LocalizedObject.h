#pragma once
// A label whose text the scene pass translates: looked up under its scene key, or under ":Text: " and
// the label's own text as first read; the key is kept, so later passes use the same one.
#include "engine/core/Component.h"

#include <string>
#include <vector>

namespace engine {
template <class T> class TypeBuilder;
}

class LocalizedObject : public engine::Component {
public:
    std::string _localKey;

    // The key; empty when there is neither a scene key nor a label to form one from.
    std::string LocalKey();

    static void describe(engine::TypeBuilder<LocalizedObject>& t);
};

// Made at run time for texts built by code; the passes do not use it.
class LocalizedDynamicObject : public engine::Component {
public:
    std::string volumeId;
    std::vector<std::string> dynamicKeys;

    std::string VolumeIdFileName(const std::string& languageName) const {
        return volumeId + "_" + languageName + ".txt";
    }

    static void describe(engine::TypeBuilder<LocalizedDynamicObject>& t);
};
