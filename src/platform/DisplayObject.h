#pragma once
#include <memory>
#include <numbers>

#include "platform/EventDispatcher.h"
#include "platform/Graphics.h"
#include "platform/Matrix.h"

namespace platform {

class DisplayObjectContainer;
class Stage;

// A node of the display list: position, rotation in degrees and scale relative to its parent.
// Children are owned by their parent (shared references); the parent link is non-owning.
class DisplayObject : public EventDispatcher, public std::enable_shared_from_this<DisplayObject> {
public:
    DisplayObject() = default;
    DisplayObject(const DisplayObject&) = delete;
    DisplayObject& operator=(const DisplayObject&) = delete;
    ~DisplayObject() override = default;

    double x = 0;
    double y = 0;
    double rotation = 0;  // degrees, clockwise on screen
    double scaleX = 1;
    double scaleY = 1;
    double alpha = 1;
    bool visible = true;

    Graphics& graphics() { return graphics_; }
    const Graphics& graphics() const { return graphics_; }

    DisplayObjectContainer* parent() const { return parent_; }
    // The stage this object is on, or null.
    Stage* stage() const;

    // Scale, then rotation, then translation: this object's coordinates in its parent's.
    Matrix localMatrix() const;
    // This object's coordinates in the coordinates of the root of its tree (the stage's when on it).
    Matrix concatenatedMatrix() const;

    virtual bool isContainer() const { return false; }

protected:
    // Sends "addedToStage" to this object and then to its descendants, each of them once per
    // arrival on the stage: an object that a listener has already put on the stage, or taken off
    // it, is not told again.
    virtual void notifyAddedToStage();

private:
    friend class DisplayObjectContainer;
    // Forgets that the subtree was on the stage, so that its next arrival is announced.
    void markOffStage();

    DisplayObjectContainer* parent_ = nullptr;
    bool onStage_ = false;
    Graphics graphics_;
};

// The display list turns by degrees; bodies and matrices turn by radians.
constexpr double degreesFromRadians(double radians) {
    return radians * 180.0 / std::numbers::pi;
}
constexpr double radiansFromDegrees(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}

}  // namespace platform
