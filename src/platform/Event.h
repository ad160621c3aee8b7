/*
 * Defines the event type names and the event objects passed to listeners. A base event carries the
 * type string, and keyboard and mouse events add a key code or a stage position.
 */
#pragma once
#include <optional>
#include <string>

namespace platform {

namespace EventType {
inline constexpr const char* ADDED_TO_STAGE = "addedToStage";
inline constexpr const char* ENTER_FRAME = "enterFrame";
inline constexpr const char* KEY_DOWN = "keyDown";
inline constexpr const char* KEY_UP = "keyUp";
inline constexpr const char* CLICK = "click";
inline constexpr const char* SOUND_COMPLETE = "soundComplete";
}  // namespace EventType

struct Event {
    // A dispatcher compares this string by value with each listener's registered type.
    explicit Event(std::string eventType) : type(std::move(eventType)) {}
    virtual ~Event() = default;
    std::string type;
};

struct KeyboardEvent : Event {
    KeyboardEvent(std::string eventType, std::optional<int> code) : Event(std::move(eventType)), keyCode(code) {}
    std::optional<int> keyCode;  // absent on an event that carries no key code
};

struct MouseEvent : Event {
    MouseEvent(std::string eventType, double x, double y) : Event(std::move(eventType)), stageX(x), stageY(y) {}
    double stageX;
    double stageY;
};

}  // namespace platform
