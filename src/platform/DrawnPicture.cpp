/*
 * Builds a flat record of the stage's display list on each changed() call and compares it with the
 * record kept from the call before. collect() walks depth first, each parent before its children,
 * and stores each container's child count, so two records match only when the tree shape matches
 * too. The new record is swapped into nodes_, and next_ is kept as a buffer for the next call.
 */
#include "platform/DrawnPicture.h"

#include <utility>

#include "platform/DisplayObjectContainer.h"
#include "platform/TextField.h"

namespace platform {

bool DrawnPicture::Node::operator==(const Node& other) const {
    // The same object: the same address and, for an object held by a shared reference, the same
    // owner (which a weak reference keeps from being reused).
    const bool sameObject =
        object == other.object && !owner.owner_before(other.owner) && !other.owner.owner_before(owner);
    return sameObject && x == other.x && y == other.y && rotation == other.rotation && scaleX == other.scaleX &&
           scaleY == other.scaleY && alpha == other.alpha && visible == other.visible && graphics == other.graphics &&
           text == other.text && format == other.format && background == other.background && children == other.children;
}

void DrawnPicture::collect(const DisplayObject& object) {
    Node node{object.weak_from_this(),
              &object,
              object.x,
              object.y,
              object.rotation,
              object.scaleX,
              object.scaleY,
              object.alpha,
              object.visible,
              object.graphics().revision(),
              0,
              {},
              false,
              0};
    if (const auto* field = textFields_.of(object)) {
        node.text = field->revision();
        node.format = field->defaultTextFormat;
        node.background = field->background;
    }
    // isContainer() stands in for a dynamic_cast; it tells which objects are safe to static_cast.
    const auto* container = object.isContainer() ? static_cast<const DisplayObjectContainer*>(&object) : nullptr;
    if (container != nullptr) node.children = container->numChildren();
    next_.push_back(std::move(node));
    if (container != nullptr)
        for (const auto& child : container->children()) collect(*child);
}

bool DrawnPicture::changed(const Stage& stage, int outputWidth, int outputHeight) {
    const Look look{stage.color,       stage.scaleMode, stage.align, stage.stageWidth,
                    stage.stageHeight, outputWidth,     outputHeight};
    next_.clear();
    collect(stage);
    // recorded_ is false on the first call, so the first call always reports a change.
    const bool same = recorded_ && look == look_ && next_ == nodes_;
    look_ = look;
    std::swap(nodes_, next_);
    next_.clear();
    recorded_ = true;
    return !same;
}

}  // namespace platform
