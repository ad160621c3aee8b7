/*
 * Places a display object in its tree: its stage is found by climbing to the root, and its
 * matrices come from its own scale, rotation and position. It also tracks whether the object is on
 * the stage, so each arrival there is announced once.
 */
#include "platform/DisplayObject.h"

#include "platform/DisplayObjectContainer.h"
#include "platform/Stage.h"

namespace platform {

Stage* DisplayObject::stage() const {
    const DisplayObject* root = this;
    while (root->parent_) root = root->parent_;
    // The root is a Stage only when the object is on one; otherwise the cast answers null.
    return dynamic_cast<Stage*>(const_cast<DisplayObject*>(root));
}

Matrix DisplayObject::localMatrix() const {
    Matrix m;
    m.scale(scaleX, scaleY);
    m.rotate(radiansFromDegrees(rotation));
    m.translate(x, y);
    return m;
}

Matrix DisplayObject::concatenatedMatrix() const {
    Matrix m = localMatrix();
    // Each parent's matrix is applied after the child's, from the nearest parent out to the root.
    for (const DisplayObject* p = parent_; p; p = p->parent_) m.concat(p->localMatrix());
    return m;
}

void DisplayObject::notifyAddedToStage() {
    // The flag makes a second notice for the same arrival a no-op.
    if (onStage_) return;
    onStage_ = true;
    Event event(EventType::ADDED_TO_STAGE);
    dispatchEvent(event);
}

void DisplayObject::markOffStage() {
    onStage_ = false;
    // Only containers recurse.
    if (!isContainer()) return;
    for (const auto& child : static_cast<DisplayObjectContainer*>(this)->children_) child->markOffStage();
}

}  // namespace platform
