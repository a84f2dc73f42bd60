#include "engine/app/driver.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdio>
#include <sstream>

#include "engine/app/driver_checks.h"
#include "engine/content/content.h"
#include "engine/content/scenes.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs.h"

namespace engine {

// A local static, so the table exists by the first addStep call, even one made while another
// source file's globals are still being constructed.
std::map<std::string, Driver::Step>& Driver::steps() {
    static std::map<std::string, Step> s;
    return s;
}

// A name added twice keeps the later handler. beforeFrame handles frames, seconds and quit before
// it looks in the table, so a handler under one of those names is not reached.
void Driver::addStep(const std::string& name, Step fn) { steps()[name] = std::move(fn); }

bool Driver::load(const std::string& file, std::string& error) {
    std::string text, why;
    if (!files::readRegular(file, files::kScriptLimit, text, why)) {
        error = fmt::format("script {}: cannot be read (it {})", oneLine(file), why);
        return false;
    }
    return loadText(text, file, error);
}

bool Driver::loadText(const std::string& text, const std::string& name, std::string& error) {
    name_ = name;
    lines_.clear();
    std::istringstream in(text);
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        ++n;
        const size_t first = line.find_first_not_of(" \t\r");
        // Blank lines and lines starting with // or # are skipped after n has counted them, so
        // reported numbers match the file.
        if (first == std::string::npos || line.compare(first, 2, "//") == 0 || line[first] == '#') continue;
        JsonError err;
        auto doc = parseJson(line, name, err);
        if (!doc) {
            error = fmt::format("{}:{}: {}", name, n, err.message);
            return false;
        }
        if (!doc->root.is_object() || !doc->root.contains("do") || !doc->root["do"].is_string()) {
            error = fmt::format("{}:{}: a step is an object with \"do\"", name, n);
            return false;
        }
        const std::string what = doc->root["do"].get<std::string>();
        // Names are looked up while loading, so modules must add their steps before the script is
        // loaded.
        if (!steps().count(what) && what != "frames" && what != "seconds" && what != "quit") {
            error = fmt::format("{}:{}: unknown step \"{}\"", name, n, oneLine(what));
            return false;
        }
        if (const std::string why = checkDriverStep(what, doc->root); !why.empty()) {
            error = fmt::format("{}:{}: {}", name, n, oneLine(why));
            return false;
        }
        lines_.push_back({n, std::move(doc->root)});
    }
    return true;
}

void Driver::fail(const std::string& message, log::Level level) {
    log::write(level, fmt::format("{}:{}: {}", name_, currentLine_, oneLine(message)));
    exitCode_ = 1;
    done_ = true;
}

void Driver::print(const Json& line) {
    std::fputs((line.dump() + "\n").c_str(), stdout);
    // Flushed per line so that a reader on a pipe gets each result as the step runs.
    std::fflush(stdout);
}

// Sets a deadline on the game clock, which beforeFrame tests. For s = 2.5 the guard is 2.5 * 600 +
// 600 = 2100 frames; the added 600 leaves room for very short waits.
void Driver::waitGameSeconds(double s) {
    untilTime_ = world().clock().time + s;
    // A paused game never reaches the time; give up after a generous number of frames.
    secondsGuard_ = static_cast<long>(s * 600) + 600;
}

// Pending waits come first, frames before game time, and no step runs while one is unfinished.
bool Driver::beforeFrame() {
    if (done_) return false;
    if (framesLeft_ > 0) return true;
    if (untilTime_ >= 0) {
        // The small margin absorbs rounding in the clock, which could otherwise end a hair short
        // of the deadline and cost one more frame.
        if (world().clock().time + 1e-9 < untilTime_) {
            if (secondsGuard_-- <= 0) {
                fail("game time does not advance (is the game paused?)");
                return false;
            }
            return true;
        }
        untilTime_ = -1;
    }
    // next_ moves on before the step runs, so a step that starts a wait is not repeated once the
    // wait is over.
    while (next_ < lines_.size()) {
        const Line& l = lines_[next_++];
        currentLine_ = l.number;
        const std::string what = l.step["do"].get<std::string>();
        if (what == "frames") {
            const long n = l.step.value("n", 1L);
            // A count of 0 goes straight on to the next step, whereas seconds with 0 still lets
            // one frame run.
            if (n <= 0) continue;
            framesLeft_ = n;
            return true;
        }
        if (what == "seconds") {
            waitGameSeconds(l.step.value("s", 0.0));
            return true;
        }
        if (what == "quit") {
            exitCode_ = l.step.value("code", 0);
            done_ = true;
            return false;
        }
        bool ok = false;
        try {
            // loadText has already refused unknown names, so this finds a handler instead of
            // inserting an empty one.
            ok = steps()[what](l.step, *this);
        } catch (const std::exception& e) {
            // A member of the wrong kind that the step's own checks let through.
            std::string why = e.what();
            // Drops the library's prefix: "[json.exception.type_error.302] type must be string"
            // becomes "type must be string".
            if (why.rfind("[json.exception.", 0) == 0 && why.find("] ") != std::string::npos) why.erase(0, why.find("] ") + 2);
            fail(fmt::format("step \"{}\": a member has the wrong kind of value ({})", what, why));
            // Has to follow fail, which sets the code to 1.
            exitCode_ = 2;
            return false;
        }
        if (!ok) {
            // A handler that called fail has already set done_, so its own message is not followed
            // by this general one.
            if (!done_) fail(fmt::format("step \"{}\" failed", what));
            return false;
        }
        if (done_) return false;
        // The handler may have asked for a wait through waitFrames or waitGameSeconds; if not, the
        // next step runs before the same frame.
        if (framesLeft_ > 0 || untilTime_ >= 0) return true;
    }
    done_ = true;
    return false;
}

void Driver::afterFrame() {
    // With n = 10 the count reaches 0 after the tenth frame, and the next beforeFrame goes on to
    // the following step.
    if (framesLeft_ > 0) --framesLeft_;
}

Object* Driver::objectAt(const std::string& path) { return world().findByPath(path); }

// The keys set here are also the field names readValue accepts when a step names no component, so
// renaming one changes what scripts can expect.
Json Driver::dumpObject(const Object& o, bool withFields) {
    Json j;
    j["path"] = o.path();
    j["active"] = o.activeInHierarchy();
    j["tag"] = o.tag();
    j["layer"] = o.layer();
    j["position"] = FieldTraits<Vec3>::save(o.position());
    j["rotation"] = FieldTraits<Vec3>::save(o.eulerAngles());
    j["scale"] = FieldTraits<Vec3>::save(o.localScale());
    Json comps = Json::array();
    for (auto& c : o.components()) {
        const TypeInfo* t = registry().typeOf(*c);
        Json cj;
        // A component whose type is not registered is still listed, under its own typeName, but
        // without fields.
        cj["type"] = t ? t->name : c->typeName();
        cj["enabled"] = c->enabled();
        if (t && withFields) cj["fields"] = registry().dumpFields(*t, c.get());
        comps.push_back(std::move(cj));
    }
    j["components"] = std::move(comps);
    return j;
}

// Picks the source by the first member present, in the order pref, count, scene, timeScale, then
// an object or its component. The caller uses what in its messages. A false return means fail was
// already called.
bool Driver::readValue(const Json& step, Json& value, std::string& what) {
    if (step.contains("pref")) {
        const std::string key = step["pref"].get<std::string>();
        what = fmt::format("pref \"{}\"", key);
        // Read by its stored kind; a key with none of the three kinds gives null, which an expect
        // can match with equals null.
        const std::string kind = prefs().kindOf(key);
        if (kind == "int")
            value = prefs().getInt(key);
        else if (kind == "float")
            value = prefs().getFloat(key);
        else if (kind == "string")
            value = prefs().getString(key);
        else
            value = nullptr;
        return true;
    }
    if (step.contains("count")) {
        const std::string tag = step["count"].get<std::string>();
        what = fmt::format("the number of active objects tagged \"{}\"", tag);
        value = world().countWithTag(tag);
        return true;
    }
    if (step.contains("scene")) {
        what = "the active scene";
        value = world().activeSceneName();
        return true;
    }
    if (step.contains("timeScale")) {
        what = "the time scale";
        value = world().clock().timeScale;
        return true;
    }
    // The value of active is itself the path, unless the step also has a path.
    const std::string path = step.value("path", step.value("active", std::string()));
    Object* o = objectAt(path);
    if (step.contains("active")) {
        what = fmt::format("\"{}\" active", path);
        // A missing object counts as inactive, not as a failure, so equals false passes for a
        // panel that does not exist.
        value = o && o->activeInHierarchy();
        return true;
    }
    if (!o) {
        fail(fmt::format("no object \"{}\"", path));
        return false;
    }
    if (!step.contains("component")) {
        const std::string field = step.value("field", std::string("position"));
        what = fmt::format("\"{}\" {}", path, field);
        Json d = dumpObject(*o, false);
        if (!d.contains(field)) {
            fail(fmt::format("objects have no \"{}\"", field));
            return false;
        }
        value = d[field];
        return true;
    }
    const std::string type = step["component"].get<std::string>();
    const TypeInfo* t = registry().find(type);
    Component* c = nullptr;
    for (auto& comp : o->components())
        if (registry().typeOf(*comp) == t) c = comp.get();
    // t is tested too, because typeOf may give null for an unregistered component, which would
    // match a type name that was not found.
    if (!t || !c) {
        fail(fmt::format("\"{}\" has no component {}", path, type));
        return false;
    }
    const std::string field = step.value("field", std::string("enabled"));
    what = fmt::format("\"{}\" {}.{}", path, type, field);
    // Answered by the component itself before the field table is searched, so a registered field
    // of this name would not be read.
    if (field == "enabled") {
        value = c->enabled();
        return true;
    }
    const FieldInfo* f = t->field(field);
    if (!f) {
        fail(fmt::format("{} has no field \"{}\"", type, field));
        return false;
    }
    value = f->save(c);
    return true;
}

namespace {

// Numbers compare within tol whatever their JSON type, so 10 equals 10.0, and arrays do so element
// by element: with 1e-4, [1, 2] matches [1, 2.00005]. Arrays of different length and everything
// else, objects included, fall to the exact comparison.
bool sameValue(const Json& a, const Json& b, double tol) {
    if (a.is_number() && b.is_number()) return std::fabs(a.get<double>() - b.get<double>()) <= tol;
    if (a.is_array() && b.is_array() && a.size() == b.size()) {
        for (size_t i = 0; i < a.size(); ++i)
            if (!sameValue(a[i], b[i], tol)) return false;
        return true;
    }
    return a == b;
}

bool stepLoad(const Json& s, Driver& d) {
    const std::string name = s.value("scene", std::string());
    if (!scenes::loadNow(name)) {
        // The scene loader has said why in its own line; the script's place goes to the log.
        d.fail(fmt::format("scene \"{}\" could not be loaded", name), log::Level::Detail);
        return false;
    }
    return true;
}

// Resolves the path to an object, the type name to a component on it and arg to an Arg, then has
// the registry invoke the method. Each lookup that fails ends the script with its own message.
bool stepCall(const Json& s, Driver& d) {
    const std::string path = s.value("path", std::string());
    const std::string type = s.value("component", std::string());
    const std::string method = s.value("method", std::string());
    Object* o = d.objectAt(path);
    if (!o) {
        d.fail(fmt::format("no object \"{}\"", path));
        return false;
    }
    const TypeInfo* t = registry().find(type);
    Component* c = nullptr;
    if (t)
        for (auto& comp : o->components())
            if (registry().typeOf(*comp) == t) {
                c = comp.get();
                break;
            }
    if (!c) {
        d.fail(fmt::format("\"{}\" has no component {}", path, type));
        return false;
    }
    Arg arg;
    if (s.contains("arg")) {
        const Json& a = s["arg"];
        // An argument such as {"object": "Army/Unit"} passes a handle to that object, which must
        // exist when the step runs; other values are converted as they are.
        if (a.is_object() && a.contains("object")) {
            Object* target = d.objectAt(a["object"].get<std::string>());
            if (!target) {
                d.fail(fmt::format("no object \"{}\"", a["object"].get<std::string>()));
                return false;
            }
            arg = Handle<Object>(target);
        } else {
            arg = argFromJson(a);
        }
    }
    std::string why;
    if (!registry().invoke(*c, method, arg, &why)) {
        d.fail(why);
        return false;
    }
    return true;
}

bool stepSetPref(const Json& s, Driver& d) {
    const std::string key = s.value("key", std::string());
    if (key.empty()) {
        d.fail("setPref needs a \"key\"");
        return false;
    }
    // The first member present wins, in the order int, float, string, delete. A delete of false
    // counts as not given and ends in the failure below.
    if (s.contains("int"))
        prefs().setInt(key, s["int"].get<int>());
    else if (s.contains("float"))
        prefs().setFloat(key, s["float"].get<float>());
    else if (s.contains("string"))
        prefs().setString(key, s["string"].get<std::string>());
    else if (s.value("delete", false))
        prefs().deleteKey(key);
    else {
        d.fail("setPref needs \"int\", \"float\", \"string\" or \"delete\"");
        return false;
    }
    return true;
}

bool stepGetPref(const Json& s, Driver& d) {
    Json v;
    std::string what;
    // Built as a readValue query, so getPref and expect read preferences the same way and a key
    // without a value prints as null.
    Json q = {{"pref", s.value("key", std::string())}};
    if (!d.readValue(q, v, what)) return false;
    d.print({{"pref", q["pref"]}, {"value", v}});
    return true;
}

bool stepDump(const Json& s, Driver& d) {
    // A tag takes precedence over a path, and with neither the whole world is listed. The objects
    // are gathered first, then printed one per line.
    std::vector<Object*> list;
    if (s.contains("tag")) {
        list = world().findWithTag(s["tag"].get<std::string>());
    } else if (s.contains("path")) {
        Object* o = d.objectAt(s["path"].get<std::string>());
        if (!o) {
            d.fail(fmt::format("no object \"{}\"", s["path"].get<std::string>()));
            return false;
        }
        // Lists a parent before its children, depth first; the lambda needs a named std::function
        // to call itself.
        std::function<void(Object*)> walk = [&](Object* x) {
            list.push_back(x);
            for (size_t i = 0; i < x->childCount(); ++i) walk(x->child(i));
        };
        if (s.value("children", true))
            walk(o);
        else
            list.push_back(o);
    } else {
        world().forEachObject([&](Object& o) { list.push_back(&o); });
    }
    const bool fields = s.value("fields", true);
    for (Object* o : list) d.print(Driver::dumpObject(*o, fields));
    return true;
}

bool stepExpect(const Json& s, Driver& d) {
    // Tested first because reading a missing key of a const JSON object is undefined.
    if (!s.contains("equals")) {
        d.fail("expect needs \"equals\"");
        return false;
    }
    Json v;
    std::string what;
    if (!d.readValue(s, v, what)) return false;
    const double tol = s.value("tolerance", 1e-4);
    if (!sameValue(v, s["equals"], tol)) {
        d.fail(fmt::format("expected {} to be {}, got {}", what, s["equals"].dump(), v.dump()));
        return false;
    }
    return true;
}

bool stepLog(const Json& s, Driver&) {
    log::info(s.value("text", std::string()));
    return true;
}

bool stepTimeScale(const Json& s, Driver&) {
    world().clock().timeScale = s.value("value", 1.f);
    return true;
}

// The constructor registers the handlers during static initialization, so they are in the table
// before main loads a script.
struct BuiltinSteps {
    BuiltinSteps() {
        Driver::addStep("load", stepLoad);
        Driver::addStep("call", stepCall);
        Driver::addStep("setPref", stepSetPref);
        Driver::addStep("getPref", stepGetPref);
        Driver::addStep("dump", stepDump);
        Driver::addStep("expect", stepExpect);
        Driver::addStep("log", stepLog);
        Driver::addStep("timeScale", stepTimeScale);
    }
};
const BuiltinSteps builtinSteps;

}  // namespace

}  // namespace engine
