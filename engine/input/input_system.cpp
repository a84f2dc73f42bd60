/*
 * Turns the window's SDL events into inject calls on the shared Input. When window events are
 * wanted, beginFrame lets Input start its frame first and then drains the SDL queue, because edges
 * injected before that clearing would be lost. Keys are mapped by name, mouse buttons by number,
 * and fingers through fingers_, which lends each SDL finger a small id from touch down to lift. An
 * event that cannot be mapped is dropped.
 */
#include "engine/input/input_system.h"

#include <SDL.h>

#include <string>

#include "engine/input/input.h"

namespace engine {

namespace {

// SDL key codes to the names content uses; "" for keys the game has no name for.
std::string keyNameOf(SDL_Keycode k) {
    // Letters, digits and F1 to F12 have consecutive key codes, so the offset from the first gives
    // the name: SDLK_F3 is SDLK_F1 + 2 and becomes "f3". Each name returned here also stands in
    // the list of key_names.cpp.
    if (k >= SDLK_a && k <= SDLK_z) return std::string(1, static_cast<char>('a' + (k - SDLK_a)));
    if (k >= SDLK_0 && k <= SDLK_9) return std::string(1, static_cast<char>('0' + (k - SDLK_0)));
    if (k >= SDLK_F1 && k <= SDLK_F12) return "f" + std::to_string(1 + (k - SDLK_F1));
    switch (k) {
        case SDLK_SPACE: return "space";
        case SDLK_ESCAPE: return "escape";
        case SDLK_RETURN: return "return";
        case SDLK_KP_ENTER: return "enter";
        case SDLK_TAB: return "tab";
        case SDLK_BACKSPACE: return "backspace";
        case SDLK_DELETE: return "delete";
        case SDLK_INSERT: return "insert";
        case SDLK_HOME: return "home";
        case SDLK_END: return "end";
        case SDLK_PAGEUP: return "page up";
        case SDLK_PAGEDOWN: return "page down";
        case SDLK_UP: return "up";
        case SDLK_DOWN: return "down";
        case SDLK_LEFT: return "left";
        case SDLK_RIGHT: return "right";
        case SDLK_LSHIFT: return "left shift";
        case SDLK_RSHIFT: return "right shift";
        case SDLK_LCTRL: return "left ctrl";
        case SDLK_RCTRL: return "right ctrl";
        case SDLK_LALT: return "left alt";
        case SDLK_RALT: return "right alt";
        case SDLK_MINUS: return "-";
        case SDLK_EQUALS: return "=";
        case SDLK_LEFTBRACKET: return "[";
        case SDLK_RIGHTBRACKET: return "]";
        case SDLK_SEMICOLON: return ";";
        case SDLK_QUOTE: return "'";
        case SDLK_COMMA: return ",";
        case SDLK_PERIOD: return ".";
        case SDLK_SLASH: return "/";
        case SDLK_BACKSLASH: return "\\";
        case SDLK_BACKQUOTE: return "`";
        default: return {};
    }
}

// SDL counts left 1, middle 2, right 3, while Input puts right before middle, so subtracting one
// would not do. Side buttons give -1, which the caller drops.
int buttonOf(uint8_t sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        default: return -1;
    }
}

// The size that finger positions are scaled by. An unknown window id falls back to the current GL
// window; with neither, the size is 0 by 0 and the touch lands at the origin.
Vec2 windowSize(uint32_t windowId) {
    SDL_Window* w = SDL_GetWindowFromID(windowId);
    if (!w) w = SDL_GL_GetCurrentWindow();
    int x = 0, y = 0;
    if (w) SDL_GetWindowSize(w, &x, &y);
    return {static_cast<float>(x), static_cast<float>(y)};
}

}  // namespace

void resetInput(bool touchMode) {
    Input::instance().reset();
    Input::instance().setTouchMode(touchMode);
}

void firstPressChoosesTouch() { Input::instance().setFirstPressChoosesTouch(true); }

// The world is given a plain pointer to this system and the destructor takes it out again, so the
// world has to outlive the system.
InputSystem::InputSystem(World& world, bool readWindowEvents) : world_(world), readWindowEvents_(readWindowEvents) {
    world_.addSystem(this);
}

InputSystem::~InputSystem() { world_.removeSystem(this); }

void InputSystem::beginFrame() {
    Input::instance().beginFrame();
    if (readWindowEvents_) pollWindowEvents();
}

int InputSystem::fingerSlot(int64_t sdlFinger, bool create) {
    if (auto it = fingers_.find(sdlFinger); it != fingers_.end()) return it->second;
    // A move or lift of a finger with no entry gets -1 and so starts no touch.
    if (!create) return -1;
    // The smallest finger id not in use, as phones number their touches.
    int id = 0;
    // With ids 0 and 2 in use, 0 is found taken, 1 is free and the search ends there.
    for (;;) {
        bool taken = false;
        for (auto& [k, v] : fingers_) taken = taken || v == id;
        if (!taken) break;
        ++id;
    }
    fingers_[sdlFinger] = id;
    return id;
}

void InputSystem::pollWindowEvents() {
    Input& in = Input::instance();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: world_.requestQuit(); break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) world_.requestQuit();
                // Keys let go of while another window had the keyboard never come back up.
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    in.releaseAll();
                    // A finger still on the screen is forgotten too: its later moves and lift are
                    // ignored until it goes down anew.
                    fingers_.clear();
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                // A held key keeps sending key-down events marked as repeats; only the first press
                // and the release are passed on.
                if (e.key.repeat) break;
                const std::string name = keyNameOf(e.key.keysym.sym);
                if (!name.empty()) in.injectKey(name, e.type == SDL_KEYDOWN);
                break;
            }
            case SDL_MOUSEMOTION:
                // A touch screen also reports each finger as a mouse; the finger events carry it.
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                in.injectMouseMove({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)});
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                const int b = buttonOf(e.button.button);
                if (b < 0 || e.button.which == SDL_TOUCH_MOUSEID) break;
                // The button event has its own position, set first so that the press or release
                // happens there even without a motion event before it.
                in.injectMouseMove({static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
                in.injectMouseButton(b, e.type == SDL_MOUSEBUTTONDOWN);
                break;
            }
            case SDL_MOUSEWHEEL: {
                if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
                float y = static_cast<float>(e.wheel.y);
                // Flipped (natural) scrolling reports the opposite sign, so -1 is turned back into
                // 1.
                if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) y = -y;
                in.injectScroll(y);
                break;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                const Vec2 size = windowSize(e.tfinger.windowID);
                // Finger x and y are fractions of the window: 0.5 across a width of 1280 is pixel
                // 640.
                const Vec2 p{e.tfinger.x * size.x, e.tfinger.y * size.y};
                const int id = fingerSlot(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
                if (id < 0) break;
                if (e.type == SDL_FINGERDOWN) {
                    in.injectTouch(id, p, TouchPhase::Began);
                } else if (e.type == SDL_FINGERMOTION) {
                    in.injectTouch(id, p, TouchPhase::Moved);
                } else {
                    in.injectTouch(id, p, TouchPhase::Ended);
                    fingers_.erase(e.tfinger.fingerId);
                }
                break;
            }
            default: break;
        }
    }
}

}  // namespace engine
