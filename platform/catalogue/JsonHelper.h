#pragma once
// JSON arrays through a wrapper record with one member "Items", for readers that take objects only.
#include "engine/core/TypeRegistry.h"
#include "engine/core/ValueTraits.h"
#include "engine/data/JsonRecord.h"

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <vector>

class JsonHelper {
public:
    // The text wrapped as {"Items": ...}.
    static std::string FixJSON(const std::string& jsonString) { return "{\"Items\":" + jsonString + "}"; }

    // The Items of a wrapper text; empty when the text is not a wrapper of a list.
    template <class T> static std::vector<T> FromJson(std::string_view json) {
        std::vector<T> out;
        engine::Json j;
        if (!engine::parseJson(json, j) || !j.is_object() || !j.contains("Items")) return out;
        engine::ReadContext ctx;
        engine::ValueTraits<std::vector<T>>::read(out, j["Items"], ctx);
        return out;
    }

    template <class T> static std::string ToJson(const std::vector<T>& array, bool prettyPrint = false) {
        engine::Json items;
        engine::WriteContext ctx;
        engine::ValueTraits<std::vector<T>>::write(array, items, ctx);
        engine::Json wrapper = engine::Json::object();
        wrapper["Items"] = std::move(items);
        if (prettyPrint) return engine::dumpJson(wrapper);
        return wrapper.dump(-1, ' ', false, engine::Json::error_handler_t::replace);
    }
};
