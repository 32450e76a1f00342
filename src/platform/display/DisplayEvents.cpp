// The display server's translation of SDL events into messages to the window loopers.

#include "platform/app/AppDefs.h"
#include "platform/app/Application.h"
#include "platform/display/DisplayBridge.h"
#include "platform/display/DisplayState.h"
#include "platform/display/KeyCodeTable.h"
#include "platform/interface/DisplayCodes.h"
#include "platform/interface/Keyboard.h"
#include "platform/kernel/OS.h"

#include <algorithm>

namespace {

// After input, widget windows are drawn a few more times so that ImGui sees the press and
// the release of a click in separate frames.
const int kFramesAfterInput = 3;
// The keyboard moving from one of the program's windows to another leaves them all for a
// moment; only an absence longer than this is the keyboard gone to another program.
const Uint32 kKeyboardAwayMilliseconds = 250;

// The character a key types without modifiers on the current layout, or its control byte.
std::string unshiftedCharacter(uint32 code)
{
    uint8 control = control_byte_for_key_code(code);
    if (control != 0)
        return std::string(1, static_cast<char>(control));
    SDL_Scancode scancode = scancode_for_key_code(code);
    if (scancode == SDL_SCANCODE_UNKNOWN || is_modifier_key_code(code))
        return std::string();
    switch (scancode) {
    case SDL_SCANCODE_KP_DIVIDE:
        return "/";
    case SDL_SCANCODE_KP_MULTIPLY:
        return "*";
    case SDL_SCANCODE_KP_MINUS:
        return "-";
    case SDL_SCANCODE_KP_PLUS:
        return "+";
    case SDL_SCANCODE_KP_PERIOD:
        return ".";
    case SDL_SCANCODE_KP_0:
        return "0";
    default:
        break;
    }
    if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_9)
        return std::string(1, static_cast<char>('1' + (scancode - SDL_SCANCODE_KP_1)));
    SDL_Keycode key = SDL_GetKeyFromScancode(scancode);
    if ((key & SDLK_SCANCODE_MASK) != 0 || key < 32 || key == 127)
        return std::string();
    return utf8_from_code_point(static_cast<uint32>(key));
}

int imguiButton(Uint8 sdlButton)
{
    switch (sdlButton) {
    case SDL_BUTTON_LEFT:
        return 0;
    case SDL_BUTTON_RIGHT:
        return 1;
    case SDL_BUTTON_MIDDLE:
        return 2;
    default:
        return -1;
    }
}

} // namespace

void DisplayServer::State::installKeyCharacters()
{
    for (uint32 code = 1; code < 128; code++) {
        if (scancode_for_key_code(code) == SDL_SCANCODE_UNKNOWN)
            continue;
        std::string character = unshiftedCharacter(code);
        set_key_character(code, character.c_str());
    }
}

void DisplayServer::State::handleEvent(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_WINDOWEVENT:
        handleWindowEvent(event.window);
        break;
    case SDL_KEYDOWN:
        handleKeyDown(event.key);
        break;
    case SDL_KEYUP: {
        flushPendingKey();
        uint32 code = platform_key_code(event.key.keysym.scancode);
        if (code != 0)
            set_key_held(code, false);
        break;
    }
    case SDL_TEXTINPUT:
        handleTextInput(event.text);
        break;
    case SDL_KEYMAPCHANGED:
        installKeyCharacters();
        break;
    case SDL_MOUSEMOTION:
        if (NativeWindow* native = window(event.motion.windowID)) {
            native->mouseX = static_cast<float>(event.motion.x);
            native->mouseY = static_cast<float>(event.motion.y);
            extraFrames = kFramesAfterInput;
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (NativeWindow* native = window(event.button.windowID)) {
            native->mouseX = static_cast<float>(event.button.x);
            native->mouseY = static_cast<float>(event.button.y);
            int button = imguiButton(event.button.button);
            if (button >= 0) {
                bool down = event.type == SDL_MOUSEBUTTONDOWN;
                native->mouseDown[button] = down;
                if (down)
                    native->mousePressed[button] = true;
            }
            extraFrames = kFramesAfterInput;
        }
        break;
    case SDL_CONTROLLERDEVICEADDED:
        openGamepad(event.cdevice.which); // a device index
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        closeGamepad(event.cdevice.which); // an instance
        break;
    case SDL_CONTROLLERAXISMOTION:
        handleGamepadAxis(event.caxis);
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        handleGamepadButton(event.cbutton);
        break;
    case SDL_MOUSEWHEEL:
        if (NativeWindow* native = window(event.wheel.windowID)) {
            native->wheel += static_cast<float>(event.wheel.y);
            extraFrames = kFramesAfterInput;
        }
        break;
    default:
        break;
    }
}

void DisplayServer::State::handleWindowEvent(const SDL_WindowEvent& event)
{
    NativeWindow* native = window(event.windowID);
    if (native == nullptr)
        return;
    BWindow* owner = native->owner;
    switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE: {
        if ((native->flags & B_NOT_CLOSABLE) != 0)
            break;
        BMessage quit(B_QUIT_REQUESTED);
        deliver(*native, quit);
        break;
    }
    case SDL_WINDOWEVENT_FOCUS_GAINED: {
        syncHeldKeys();
        // The views and the key capture look only on their own window's keys.
        forget_key_taps(KeyStateReader::GameViews);
        forget_key_taps(KeyStateReader::KeyCapture);
        activeId = native->id;
        DisplayBridge::setActive(owner, true);
        BMessage notice(kMsgWindowActivated);
        notice.AddBool("active", true);
        deliver(*native, notice);
        break;
    }
    case SDL_WINDOWEVENT_FOCUS_LOST: {
        flushPendingKey();
        // Not every key let go: the focus may only be moving to another of the program's
        // windows, where a key just pressed, or still held, stays down.
        syncHeldKeys();
        if (activeId == native->id) {
            activeId = 0;
            // A window that hides or closes takes the keyboard with it, but gives it to no
            // other program.
            if (native->shown && keyboardAwaySince == 0)
                keyboardAwaySince = std::max<Uint32>(SDL_GetTicks(), 1);
        }
        DisplayBridge::setActive(owner, false);
        BMessage notice(kMsgWindowActivated);
        notice.AddBool("active", false);
        deliver(*native, notice);
        break;
    }
    case SDL_WINDOWEVENT_MOVED: {
        reportFrame(*native);
        float x = static_cast<float>(event.data1);
        float y = static_cast<float>(event.data2);
        BMessage notice(kMsgWindowMoved);
        notice.AddPoint("where", BPoint(x, y));
        deliver(*native, notice);
        break;
    }
    case SDL_WINDOWEVENT_SIZE_CHANGED: {
        // The size the window has now, not the event's: an earlier event may still carry the
        // size of another interface scale.
        reportFrame(*native);
        BMessage notice(kMsgWindowResized);
        notice.AddFloat("width", static_cast<float>(native->unitWidth - 1));
        notice.AddFloat("height", static_cast<float>(native->unitHeight - 1));
        deliver(*native, notice);
        redraw = true;
        break;
    }
    case SDL_WINDOWEVENT_DISPLAY_CHANGED:
        // On another screen the back end may give the window another number of pixels.
        reportFrame(*native);
        redraw = true;
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        redraw = true;
        break;
    case SDL_WINDOWEVENT_LEAVE:
        native->mouseX = -1e30f;
        native->mouseY = -1e30f;
        extraFrames = kFramesAfterInput;
        break;
    default:
        break;
    }
}

void DisplayServer::State::reportKeyboard()
{
    bool focused = activeId != 0;
    if (focused)
        keyboardAwaySince = 0;
    bool away = !focused && keyboardAwaySince != 0 &&
                SDL_GetTicks() - keyboardAwaySince >= kKeyboardAwayMilliseconds;
    if (!focused && !away)
        return;
    if (away)
        keyboardAwaySince = 0;
    if (focused == keyboardReported)
        return;
    keyboardReported = focused;
    BMessage notice(B_APP_ACTIVATED);
    notice.AddBool("active", focused);
    // Only posted if the application is still there: it may be going away while the last
    // windows close.
    BLooper::PostMessageIfAlive(current_application(), &notice);
}

int DisplayServer::State::millisecondsToKeyboardReport() const
{
    if (activeId != 0 || keyboardAwaySince == 0)
        return -1;
    Uint32 away = SDL_GetTicks() - keyboardAwaySince;
    return away >= kKeyboardAwayMilliseconds ? 0
                                             : static_cast<int>(kKeyboardAwayMilliseconds - away);
}

// SDL's own view of the keyboard, which is never older than the events still queued: SDL
// lets go of every key itself once the keyboard leaves all of the program's windows (their
// releases would never arrive), and keeps them down while it only moves between them.
void DisplayServer::State::syncHeldKeys()
{
    int count = 0;
    const Uint8* pressed = SDL_GetKeyboardState(&count);
    bool held[128] = {};
    for (int scancode = 0; pressed != nullptr && scancode < count; scancode++) {
        uint32 code = platform_key_code(static_cast<SDL_Scancode>(scancode));
        if (code != 0 && code < 128 && pressed[scancode] != 0)
            held[code] = true;
    }
    // Key by key, so that a key held all along never reads as up in between.
    for (uint32 code = 1; code < 128; code++)
        set_key_held(code, held[code]);
}

void DisplayServer::State::handleKeyDown(const SDL_KeyboardEvent& event)
{
    flushPendingKey();
    uint32 code = platform_key_code(event.keysym.scancode);
    if (code == 0)
        return;
    set_key_held(code, true);
    if (is_modifier_key_code(code))
        return;

    PendingKey key;
    key.active = true;
    key.windowId = event.windowID != 0 ? event.windowID : activeId;
    key.code = code;
    key.modifiers = modifiers_from_sdl(event.keysym.mod);
    key.repeat = event.repeat;
    key.raw = unshiftedCharacter(code);
    uint8 control = control_byte_for_key_code(code);
    if (control != 0) {
        key.fallback = std::string(1, static_cast<char>(control));
    } else {
        SDL_Keycode symbol = event.keysym.sym;
        if ((symbol & SDLK_SCANCODE_MASK) == 0 && symbol >= 32 && symbol < 127) {
            char typed = static_cast<char>(symbol);
            if ((key.modifiers & B_CONTROL_KEY) != 0 && typed >= 'a' && typed <= 'z')
                typed = static_cast<char>(typed & 0x1f);
            key.fallback = std::string(1, typed);
        } else {
            key.fallback = key.raw;
        }
    }
    // Space is the one key with a control byte that also types text; the others send
    // their byte now, since no text follows them.
    if (control != 0 && control != B_SPACE) {
        sendKeyDown(key.windowId, key.code, key.modifiers, key.repeat, key.fallback, key.raw);
        return;
    }
    pendingKey = key;
}

void DisplayServer::State::handleTextInput(const SDL_TextInputEvent& event)
{
    std::string text(event.text);
    if (text.empty())
        return;
    if (pendingKey.active) {
        PendingKey key = pendingKey;
        pendingKey.active = false;
        sendKeyDown(key.windowId, key.code, key.modifiers, key.repeat, text, key.raw);
        return;
    }
    uint32 windowId = event.windowID != 0 ? event.windowID : activeId;
    sendKeyDown(windowId, 0, modifiers_from_sdl(SDL_GetModState()), 0, text, std::string());
}

void DisplayServer::State::flushPendingKey()
{
    if (!pendingKey.active)
        return;
    PendingKey key = pendingKey;
    pendingKey.active = false;
    if (!key.fallback.empty())
        sendKeyDown(key.windowId, key.code, key.modifiers, key.repeat, key.fallback, key.raw);
}

void DisplayServer::State::sendKeyDown(uint32 windowId, uint32 code, uint32 modifiers, int32 repeat,
                                       const std::string& bytes, const std::string& raw)
{
    NativeWindow* native = window(windowId);
    if (native == nullptr)
        native = window(activeId);
    if (native == nullptr || bytes.empty())
        return;
    BMessage keyDown(B_KEY_DOWN);
    keyDown.AddInt64("when", system_time());
    keyDown.AddInt32("modifiers", static_cast<int32>(modifiers));
    keyDown.AddInt32("key", static_cast<int32>(code));
    keyDown.AddInt32("raw_char", raw.empty() ? 0 : static_cast<uint8>(raw[0]));
    for (char byte : bytes)
        keyDown.AddInt8("byte", static_cast<int8>(byte));
    keyDown.AddString("bytes", bytes.c_str());
    if (repeat != 0)
        keyDown.AddInt32("be:key_repeat", repeat);
    deliver(*native, keyDown);
}

void DisplayServer::State::deliver(NativeWindow& native, const BMessage& message)
{
    BWindow* owner = native.owner;
    // A full queue would block this thread, and with it every window's drawing and input,
    // so the message waits here until the window has made room.
    if (!native.outbox.empty() || owner->CountQueuedMessages() >= owner->QueueCapacity()) {
        native.outbox.push_back(message);
        return;
    }
    BMessage copy(message);
    owner->PostMessage(&copy);
}

void DisplayServer::State::flushOutboxes()
{
    for (auto& entry : windows) {
        NativeWindow& native = entry.second;
        while (!native.outbox.empty() &&
               native.owner->CountQueuedMessages() < native.owner->QueueCapacity()) {
            native.owner->PostMessage(&native.outbox.front());
            native.outbox.pop_front();
        }
    }
}
