/*
 * Holds keyboard, mouse and touch state that is changed by the inject calls and polled by the
 * getters. Key and button edges, mouse delta and scroll add up until beginFrame clears them, so
 * beginFrame must run once per frame, before that frame's events are injected. It then ages the
 * touches and runs the delayed events that have come due. In touch mode, mouse button 0 also
 * drives finger 0. The state lives in one static Impl, so it is shared by every Input object.
 */
#include "engine/input/input.h"

#include <fmt/format.h>

#include <algorithm>
#include <set>

#include "engine/core/log.h"
#include "engine/input/key_names.h"

namespace engine {

struct Input::Impl {
    // Key arrays are indexed by keyboard::keyIndex. held lasts from press to release; down and up
    // mark the edges since the last beginFrame.
    std::vector<uint8_t> held = std::vector<uint8_t>(keyboard::keyCount(), 0);
    std::vector<uint8_t> down = std::vector<uint8_t>(keyboard::keyCount(), 0);
    std::vector<uint8_t> up = std::vector<uint8_t>(keyboard::keyCount(), 0);
    bool mouseHeld[3] = {};
    bool mouseDown[3] = {};
    bool mouseUp[3] = {};
    Vec2 mouse{0, 0};
    Vec2 mouseDelta{0, 0};
    float scroll = 0;

    // Runs parallel to endPending: an insert or erase in one must be made at the same index in the
    // other. A pending value of 1 becomes Ended, 2 becomes Canceled.
    std::vector<Touch> touches;
    // A touch that began and ended within one frame shows Began first and Ended in the
    // next frame, so that nobody misses the tap.
    std::vector<uint8_t> endPending;
    bool touchMode = false;
    bool firstPressChoosesTouch = false;
    bool pressSeen = false;
    // Only the first press of any kind can choose the mode. If it is a key or mouse button,
    // pressSeen is set and later touches no longer switch the game to touch.
    void press(bool isTouch) {
        if (pressSeen) return;
        pressSeen = true;
        if (firstPressChoosesTouch && isTouch && !touchMode) {
            touchMode = true;
            log::info("Input: the first press was a touch; the game plays by touch");
        }
    }

    struct Later {
        int frames;
        std::function<void(Input&)> fn;
    };
    std::vector<Later> later;
    // Names already logged, so polling an unknown one each frame gives a single error. Keys and
    // axes share the set, and reset keeps it.
    mutable std::set<std::string, std::less<>> reported;

    // Returns -1 for an unknown name; callers must test for it before indexing the key arrays.
    int key(std::string_view name) const {
        const int i = keyboard::keyIndex(name);
        if (i < 0 && reported.find(name) == reported.end()) {
            reported.emplace(name);
            log::error(fmt::format("Input: there is no key named \"{}\"", name));
        }
        return i;
    }
    int findTouch(int id) const {
        for (size_t i = 0; i < touches.size(); ++i)
            if (touches[i].fingerId == id) return static_cast<int>(i);
        return -1;
    }
};

Input& Input::instance() {
    static Input in;
    return in;
}

Input::Impl& Input::impl() const {
    static Impl i;
    return i;
}

bool Input::isKeyName(std::string_view name) { return keyboard::keyIndex(name) >= 0; }

bool Input::getKey(std::string_view name) const {
    const int k = impl().key(name);
    return k >= 0 && impl().held[k];
}
bool Input::getKeyDown(std::string_view name) const {
    const int k = impl().key(name);
    return k >= 0 && impl().down[k];
}
bool Input::getKeyUp(std::string_view name) const {
    const int k = impl().key(name);
    return k >= 0 && impl().up[k];
}

bool Input::getMouseButton(int b) const { return b >= 0 && b < 3 && impl().mouseHeld[b]; }
bool Input::getMouseButtonDown(int b) const { return b >= 0 && b < 3 && impl().mouseDown[b]; }
bool Input::getMouseButtonUp(int b) const { return b >= 0 && b < 3 && impl().mouseUp[b]; }
Vec2 Input::mousePosition() const { return impl().mouse; }

float Input::getAxis(std::string_view name) const {
    const Impl& m = impl();
    if (name == "Mouse X") return m.mouseDelta.x * axisPerPixel;
    // Negated, so a move towards larger y gives a negative axis value.
    if (name == "Mouse Y") return -m.mouseDelta.y * axisPerPixel;
    if (name == "Mouse ScrollWheel") return m.scroll * axisPerWheelNotch;
    if (m.reported.find(name) == m.reported.end()) {
        m.reported.emplace(name);
        log::error(fmt::format("Input: there is no axis named \"{}\"", name));
    }
    return 0;
}

int Input::touchCount() const { return static_cast<int>(impl().touches.size()); }
// The index is a place in the current list, not a finger id, and it can shift when an earlier
// touch is removed. Out of range gives a default Touch.
Touch Input::getTouch(int index) const {
    const auto& t = impl().touches;
    if (index < 0 || index >= static_cast<int>(t.size())) {
        log::error(fmt::format("Input: touch {} asked for, but {} touch(es) are down", index, t.size()));
        return {};
    }
    return t[index];
}
const std::vector<Touch>& Input::touches() const { return impl().touches; }
bool Input::touchMode() const { return impl().touchMode; }

void Input::beginFrame() {
    Impl& m = impl();
    std::fill(m.down.begin(), m.down.end(), 0);
    std::fill(m.up.begin(), m.up.end(), 0);
    for (int b = 0; b < 3; ++b) m.mouseDown[b] = m.mouseUp[b] = false;
    m.mouseDelta = {0, 0};
    m.scroll = 0;

    // Ended and Canceled touches have been visible for one frame and go now. A tap within frame 1
    // reads Began in frame 1, Ended in frame 2 and is gone in frame 3.
    for (size_t i = 0; i < m.touches.size();) {
        Touch& t = m.touches[i];
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
            m.touches.erase(m.touches.begin() + static_cast<long>(i));
            m.endPending.erase(m.endPending.begin() + static_cast<long>(i));
            continue;
        }
        t.deltaPosition = {0, 0};
        if (m.endPending[i]) {
            t.phase = m.endPending[i] == 2 ? TouchPhase::Canceled : TouchPhase::Ended;
            m.endPending[i] = 0;
        } else {
            t.phase = TouchPhase::Stationary;
        }
        ++i;
    }

    // Events queued for this frame; they may queue more for later frames.
    std::vector<std::function<void(Input&)>> due;
    // Due events are moved out before any runs, because a callback may call injectLater and change
    // this list. They run after the clearing above, so the edges they inject last through this
    // frame.
    for (auto it = m.later.begin(); it != m.later.end();) {
        if (--it->frames <= 0) {
            due.push_back(std::move(it->fn));
            it = m.later.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& fn : due) fn(*this);
}

void Input::injectKey(std::string_view name, bool isDown) {
    Impl& m = impl();
    const int k = m.key(name);
    if (k < 0) return;
    // Repeated downs without a release make no new edge. A press and release within one frame
    // leaves both edges set while held is already 0.
    if (isDown && !m.held[k]) {
        m.press(false);
        m.held[k] = 1;
        m.down[k] = 1;
    } else if (!isDown && m.held[k]) {
        m.held[k] = 0;
        m.up[k] = 1;
    }
}

void Input::injectMouseButton(int b, bool isDown) {
    Impl& m = impl();
    if (b < 0 || b > 2) return;
    if (isDown && !m.mouseHeld[b]) {
        m.press(false);
        m.mouseHeld[b] = true;
        m.mouseDown[b] = true;
        // press(false) has already run, so the Began injected here cannot count as the first
        // press.
        if (m.touchMode && b == 0) injectTouch(0, m.mouse, TouchPhase::Began);
    } else if (!isDown && m.mouseHeld[b]) {
        m.mouseHeld[b] = false;
        m.mouseUp[b] = true;
        if (m.touchMode && b == 0) injectTouch(0, m.mouse, TouchPhase::Ended);
    }
}

void Input::injectMouseMove(const Vec2& p) {
    Impl& m = impl();
    // Summed over the frame: moves from x 10 to 15 and then to 12 give a delta of 2.
    m.mouseDelta += p - m.mouse;
    m.mouse = p;
    if (m.touchMode && m.mouseHeld[0]) injectTouch(0, p, TouchPhase::Moved);
}

void Input::injectScroll(float amount) { impl().scroll += amount; }

void Input::injectTouch(int id, const Vec2& p, TouchPhase phase) {
    Impl& m = impl();
    int i = m.findTouch(id);
    if (phase == TouchPhase::Began) {
        m.press(true);
        if (i >= 0) {
            // The same finger again before its end was seen: start over.
            m.touches.erase(m.touches.begin() + i);
            m.endPending.erase(m.endPending.begin() + i);
        }
        m.touches.push_back({id, p, {0, 0}, TouchPhase::Began});
        m.endPending.push_back(0);
        return;
    }
    // Moves and ends for a finger that never began are ignored.
    if (i < 0) return;
    Touch& t = m.touches[i];
    t.deltaPosition += p - t.position;
    t.position = p;
    if (phase == TouchPhase::Moved || phase == TouchPhase::Stationary) {
        // Began is kept even if the finger moves in its first frame. Otherwise the summed delta
        // decides: 5 right and then 5 back reads Stationary.
        if (t.phase == TouchPhase::Stationary || t.phase == TouchPhase::Moved)
            t.phase = t.deltaPosition == Vec2(0, 0) ? TouchPhase::Stationary : TouchPhase::Moved;
        return;
    }
    // Began must stay visible this frame, so the end is parked for the next beginFrame.
    if (t.phase == TouchPhase::Began)
        m.endPending[i] = phase == TouchPhase::Canceled ? 2 : 1;
    else
        t.phase = phase;
}

void Input::setTouchMode(bool on) { impl().touchMode = on; }
void Input::setFirstPressChoosesTouch(bool on) { impl().firstPressChoosesTouch = on; }

// Lets go of everything held, leaving release edges and canceled touches for the game to see,
// unlike reset.
void Input::releaseAll() {
    Impl& m = impl();
    for (size_t k = 0; k < m.held.size(); ++k)
        if (m.held[k]) {
            m.held[k] = 0;
            m.up[k] = 1;
        }
    // In touch mode this ends finger 0 first; the loop below then turns that end into Canceled.
    for (int b = 0; b < 3; ++b) injectMouseButton(b, false);
    for (const Touch& t : std::vector<Touch>(m.touches)) injectTouch(t.fingerId, t.position, TouchPhase::Canceled);
}

// Drops all state without release edges, along with queued events and the touch mode choice, so
// the next press counts as the first again.
void Input::reset() {
    Impl& m = impl();
    std::fill(m.held.begin(), m.held.end(), 0);
    std::fill(m.down.begin(), m.down.end(), 0);
    std::fill(m.up.begin(), m.up.end(), 0);
    for (int b = 0; b < 3; ++b) m.mouseHeld[b] = m.mouseDown[b] = m.mouseUp[b] = false;
    m.mouse = m.mouseDelta = {0, 0};
    m.scroll = 0;
    m.touches.clear();
    m.endPending.clear();
    m.touchMode = false;
    m.firstPressChoosesTouch = false;
    m.pressSeen = false;
    m.later.clear();
}

void Input::injectLater(std::function<void(Input&)> event, int frames) {
    // A count of 1 or less runs at the next beginFrame; 3 runs at the third.
    impl().later.push_back({std::max(frames, 1), std::move(event)});
}

size_t Input::pendingEvents() const { return impl().later.size(); }

}  // namespace engine
