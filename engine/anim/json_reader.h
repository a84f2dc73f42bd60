#pragma once
// Reading the clip and controller files: each helper records at most one error, at the
// field it was reading, and returns false, so a broken file is refused with one line.
#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/content/registry.h"

namespace engine::anim::detail {

class JsonReader {
public:
    explicit JsonReader(LoadContext& ctx) : ctx_(ctx) {}

    LoadContext& context() { return ctx_; }
    // Records `message` at the field being read (the current pointer).
    bool fail(const std::string& message);
    // Records `message` at `key` of the object being read.
    bool failAt(std::string_view key, const std::string& message);

    bool isObject(const Json& j);
    bool isArray(const Json& j);
    // Every key of `obj` must be one of `known`.
    bool onlyKeys(const Json& obj, std::initializer_list<std::string_view> known);

    // Optional members keep `out` when absent; required ones fail when absent.
    bool number(const Json& obj, std::string_view key, float& out, bool required = false);
    bool integer(const Json& obj, std::string_view key, int& out, bool required = false);
    bool boolean(const Json& obj, std::string_view key, bool& out, bool required = false);
    bool string(const Json& obj, std::string_view key, std::string& out, bool required = false);

private:
    bool present(const Json& obj, std::string_view key, bool required);
    LoadContext& ctx_;
};

}  // namespace engine::anim::detail
