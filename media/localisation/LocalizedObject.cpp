/*
 * Gives a label its lookup key, formed on first request and then kept, and registers the fields of
 * both component types.
 */
#include "media/localisation/LocalizedObject.h"

#include "engine/core/TypeBuilder.h"
#include "engine/ui/Text.h"
#include "media/localisation/LocalizationManager.h"

std::string LocalizedObject::LocalKey() {
    if (!_localKey.empty()) return _localKey;
    // The engine has one kind of canvas label: it supplies the key and takes the translation.
    auto* label = getComponent<engine::Text>();
    if (!label) return {};
    // A label reading "Start" gets ":Text: Start". Without the stored key, a later pass would
    // build one from the translated text.
    _localKey = LocalizationManager::kTextKeyPrefix + label->text;
    return _localKey;
}

void LocalizedObject::describe(engine::TypeBuilder<LocalizedObject>& t) {
    t.base<engine::Component>();
    t.field("_localKey", &LocalizedObject::_localKey);
}

void LocalizedDynamicObject::describe(engine::TypeBuilder<LocalizedDynamicObject>& t) {
    t.base<engine::Component>();
    t.field("volumeId", &LocalizedDynamicObject::volumeId)
        .field("dynamicKeys", &LocalizedDynamicObject::dynamicKeys);
}
