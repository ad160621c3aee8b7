#pragma once
#include <memory>

#include "platform/EventDispatcher.h"
#include "platform/Graphics.h"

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

    virtual bool isContainer() const { return false; }

protected:
    // Sends "addedToStage" to this object and then to its descendants.
    virtual void notifyAddedToStage();

private:
    friend class DisplayObjectContainer;
    DisplayObjectContainer* parent_ = nullptr;
    Graphics graphics_;
};

}  // namespace platform
