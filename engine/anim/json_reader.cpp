/*
 * Checks the shape of JSON objects and loads single fields from them, reporting problems through
 * the load context. The typed readers share one path: present() settles absent keys, a scope names
 * the key for error messages, and FieldTraits converts the value. Results are plain bools, so
 * callers can chain checks and stop at the first false.
 */
#include "engine/anim/json_reader.h"

#include <fmt/format.h>

#include <algorithm>

namespace engine::anim::detail {

bool JsonReader::fail(const std::string& message) {
    ctx_.error(message);
    return false;
}

// With the pointer at "/states/0" and key "speed", the error is placed at "/states/0/speed".
bool JsonReader::failAt(std::string_view key, const std::string& message) {
    ctx_.errorAt(ctx_.pointer + "/" + std::string(key), message);
    return false;
}

bool JsonReader::isObject(const Json& j) { return j.is_object() || fail("expected an object"); }

bool JsonReader::isArray(const Json& j) { return j.is_array() || fail("expected a list"); }

bool JsonReader::onlyKeys(const Json& obj, std::initializer_list<std::string_view> known) {
    for (auto it = obj.begin(); it != obj.end(); ++it)
        if (std::find(known.begin(), known.end(), std::string_view(it.key())) == known.end())
            return failAt(it.key(), "unknown field");
    return true;
}

// False only says the key is absent; an error is recorded just for required ones.
bool JsonReader::present(const Json& obj, std::string_view key, bool required) {
    if (obj.contains(key)) return true;
    if (required) failAt(key, "missing");
    return false;
}

bool JsonReader::number(const Json& obj, std::string_view key, float& out, bool required) {
    // An absent optional key counts as success and leaves out untouched, while an absent required
    // one fails with its error already recorded.
    if (!present(obj, key, required)) return !required;
    LoadContext::Scope s(ctx_, std::string(key));
    return FieldTraits<float>::load(out, obj[std::string(key)], ctx_);
}

bool JsonReader::integer(const Json& obj, std::string_view key, int& out, bool required) {
    if (!present(obj, key, required)) return !required;
    LoadContext::Scope s(ctx_, std::string(key));
    return FieldTraits<int>::load(out, obj[std::string(key)], ctx_);
}

bool JsonReader::boolean(const Json& obj, std::string_view key, bool& out, bool required) {
    if (!present(obj, key, required)) return !required;
    LoadContext::Scope s(ctx_, std::string(key));
    return FieldTraits<bool>::load(out, obj[std::string(key)], ctx_);
}

bool JsonReader::string(const Json& obj, std::string_view key, std::string& out, bool required) {
    if (!present(obj, key, required)) return !required;
    LoadContext::Scope s(ctx_, std::string(key));
    return FieldTraits<std::string>::load(out, obj[std::string(key)], ctx_);
}

}  // namespace engine::anim::detail
