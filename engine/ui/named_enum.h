/*
 * Converts enumerations to and from content through a table of value and name pairs that each
 * enumeration supplies by specialising EnumNames. Loading and saving search that same table in
 * order, so the first matching entry wins. The macro at the end wires both into FieldTraits, which
 * needs the table to be specialised beforehand.
 */
#pragma once
// Enumerations that content writes by name ("middle center", "world space") or by number.
#include <fmt/format.h>

#include <string>
#include <utility>

#include "engine/content/registry.h"

namespace engine::ui {

template <class E>
struct EnumNames;  // specialise with: static constexpr std::pair<E, const char*> table[] = {...};

template <class E>
bool loadNamedEnum(E& v, const Json& j, LoadContext& c) {
    // A number is accepted only when the table holds an entry with that value, so an integer
    // outside the enumeration ends in the error below. Names must match exactly, including case
    // and spaces. On failure v keeps the value it had.
    if (j.is_number_integer()) {
        const auto n = j.get<int64_t>();
        for (auto& [value, name] : EnumNames<E>::table)
            if (static_cast<int64_t>(value) == n) {
                v = value;
                return true;
            }
    } else if (j.is_string()) {
        const std::string s = j.get<std::string>();
        for (auto& [value, name] : EnumNames<E>::table)
            if (s == name) {
                v = value;
                return true;
            }
    }
    std::string names;
    for (auto& [value, name] : EnumNames<E>::table) names += fmt::format("{}\"{}\"", names.empty() ? "" : ", ", name);
    c.error(fmt::format("expected one of {}", names));
    return false;
}

template <class E>
Json saveNamedEnum(const E& v) {
    // The name is preferred; a value without a table entry falls through to its number.
    for (auto& [value, name] : EnumNames<E>::table)
        if (value == v) return name;
    return static_cast<int64_t>(v);
}

}  // namespace engine::ui

// Declares FieldTraits for a named enumeration (use at global scope, after EnumNames).
#define ENGINE_UI_NAMED_ENUM_FIELD(E)                                                              \
    template <>                                                                                    \
    struct engine::FieldTraits<E> {                                                                \
        static bool load(E& v, const Json& j, LoadContext& c) { return engine::ui::loadNamedEnum(v, j, c); } \
        static Json save(const E& v) { return engine::ui::saveNamedEnum(v); }                     \
        static void copy(const E& s, E& d, const CopyContext&) { d = s; }                          \
    };
