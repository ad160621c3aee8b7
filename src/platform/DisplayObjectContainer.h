#pragma once
#include <memory>
#include <vector>

#include "platform/DisplayObject.h"

namespace platform {

class DisplayObjectContainer : public DisplayObject {
public:
    ~DisplayObjectContainer() override;

    // Appends the child (removing it from any previous parent first). When this container is on the
    // stage, the child and its descendants receive "addedToStage" before addChild returns. A null
    // child, or one that would become its own ancestor, throws std::invalid_argument.
    DisplayObject& addChild(std::shared_ptr<DisplayObject> child);
    // A non-child is ignored.
    void removeChild(const DisplayObject* child);
    void removeChild(const std::shared_ptr<DisplayObject>& child) { removeChild(child.get()); }
    // Throws std::out_of_range for a bad index.
    std::shared_ptr<DisplayObject> removeChildAt(int index);
    int numChildren() const { return static_cast<int>(children_.size()); }
    // Throws std::out_of_range for a bad index.
    std::shared_ptr<DisplayObject> getChildAt(int index) const;
    // True for this container itself and every object below it, not only direct children.
    bool contains(const DisplayObject* child) const;
    const std::vector<std::shared_ptr<DisplayObject>>& children() const { return children_; }

    bool isContainer() const override { return true; }

protected:
    void notifyAddedToStage() override;

private:
    friend class DisplayObject;
    void detach(std::size_t index);
    std::vector<std::shared_ptr<DisplayObject>> children_;
};

}  // namespace platform
