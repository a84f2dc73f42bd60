#include "engine/app/driver_checks.h"

#include <fmt/format.h>

#include <climits>
#include <cmath>
#include <map>
#include <vector>

namespace engine {

namespace {

// Any accepts every JSON kind and leaves the numbers inside it to the common limit.
enum class Kind { String, Bool, Integer, Number, Any };

struct Member {
    const char* name;
    Kind kind;
    double lo = 0, hi = 0;  // numbers only
    bool required = false;
};

const std::map<std::string, std::vector<Member>>& schemas() {
    constexpr double intMin = INT_MIN, intMax = INT_MAX;
    static const std::map<std::string, std::vector<Member>> s = {
        {"frames", {{"n", Kind::Integer, 0, 10'000'000}}},
        {"seconds", {{"s", Kind::Number, 0, 1'000'000}}},
        {"quit", {{"code", Kind::Integer, 0, 255}}},
        {"load", {{"scene", Kind::String, 0, 0, true}}},
        {"call", {{"path", Kind::String}, {"component", Kind::String}, {"method", Kind::String}, {"arg", Kind::Any}}},
        {"setPref",
         {{"key", Kind::String},
          {"int", Kind::Integer, intMin, intMax},
          {"float", Kind::Number, -3.0e38, 3.0e38},
          {"string", Kind::String},
          {"delete", Kind::Bool}}},
        {"getPref", {{"key", Kind::String}}},
        {"dump", {{"tag", Kind::String}, {"path", Kind::String}, {"children", Kind::Bool}, {"fields", Kind::Bool}}},
        {"expect",
         {{"equals", Kind::Any},
          {"tolerance", Kind::Number, 0, kScriptNumberLimit},
          {"pref", Kind::String},
          {"count", Kind::String},
          {"scene", Kind::Any},
          {"timeScale", Kind::Any},
          {"path", Kind::String},
          {"active", Kind::String},
          {"component", Kind::String},
          {"field", Kind::String}}},
        {"log", {{"text", Kind::String}}},
        {"timeScale", {{"value", Kind::Number, 0, 100}}},
    };
    return s;
}

std::string rangeText(const Member& m) {
    // Fixed notation prints -2147483648 in full, where the general format would give -2.14748e+09.
    if (m.kind == Kind::Integer) return fmt::format("a whole number from {:.0f} to {:.0f}", m.lo, m.hi);
    return fmt::format("a number from {:g} to {:g}", m.lo, m.hi);
}

std::string checkMember(const std::string& what, const Member& m, const Json& v) {
    auto bad = [&](const std::string& expected) { return fmt::format("{}: \"{}\" must be {}, not {}", what, m.name, expected, v.dump()); };
    switch (m.kind) {
        case Kind::String: return v.is_string() ? "" : bad("a string");
        case Kind::Bool: return v.is_boolean() ? "" : bad("true or false");
        case Kind::Any: return "";
        case Kind::Integer:
            // Both 3 and 3.0 pass as whole while 2.5 does not; the Number case below then checks
            // the range.
            if (!v.is_number_integer() && !(v.is_number_float() && std::floor(v.get<double>()) == v.get<double>()))
                return bad(rangeText(m));
            [[fallthrough]];
        case Kind::Number: {
            if (!v.is_number()) return bad(rangeText(m));
            const double d = v.get<double>();
            if (!std::isfinite(d) || d < m.lo || d > m.hi) return bad(rangeText(m));
            return "";
        }
    }
    return "";
}

// Every number in the step, however deep, stays within kScriptNumberLimit.
std::string checkNumbers(const std::string& what, const Json& v, const std::string& where) {
    if (v.is_number()) {
        const double d = v.get<double>();
        if (!std::isfinite(d) || std::fabs(d) > kScriptNumberLimit)
            return fmt::format("{}: {} {} lies outside -{:g} to {:g}", what, where, v.dump(), kScriptNumberLimit, kScriptNumberLimit);
        return "";
    }
    if (v.is_object()) {
        // A nested key replaces where, while array elements keep it, so the 2e9 in {"arg": {"x":
        // [1, 2e9]}} is reported at "x".
        for (auto it = v.begin(); it != v.end(); ++it)
            if (auto e = checkNumbers(what, it.value(), fmt::format("\"{}\"", it.key())); !e.empty()) return e;
    } else if (v.is_array()) {
        for (const Json& x : v)
            if (auto e = checkNumbers(what, x, where); !e.empty()) return e;
    }
    return "";
}

}  // namespace

std::string checkDriverStep(const std::string& what, const Json& step) {
    const auto it = schemas().find(what);
    auto ranged = [&](const std::string& key) {
        if (it == schemas().end()) return false;
        for (const Member& m : it->second)
            if (key == m.name && m.kind != Kind::Any) return true;
        return false;
    };
    if (it != schemas().end()) {
        for (const Member& m : it->second) {
            if (step.contains(m.name)) {
                if (auto e = checkMember(what, m, step[m.name]); !e.empty()) return e;
            } else if (m.required) {
                return fmt::format("{}: \"{}\" is missing", what, m.name);
            }
        }
        if (what == "call" && step.contains("arg") && step["arg"].is_object() && step["arg"].contains("object") &&
            !step["arg"]["object"].is_string())
            return fmt::format("call: \"arg\".\"object\" must be an object path, not {}", step["arg"]["object"].dump());
    }
    // Members with a range of their own were checked above; the rest keep to the common limit.
    for (auto m = step.begin(); m != step.end(); ++m)
        if (!ranged(m.key()))
            if (auto e = checkNumbers(what, m.value(), fmt::format("\"{}\"", m.key())); !e.empty()) return e;
    return "";
}

}  // namespace engine
