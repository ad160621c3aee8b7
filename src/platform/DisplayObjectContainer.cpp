/*
 * Keeps a container's child list, each child's parent link and its on-stage flag in step. Adding a
 * child announces its arrival when the container is on a stage, while removing one only clears the
 * flag. Each change to the list calls listenersChanged.
 */
#include "platform/DisplayObjectContainer.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace platform {

DisplayObjectContainer::~DisplayObjectContainer() {
    // Children that live on elsewhere must not point at a parent that is gone.
    for (const auto& child : children_) {
        child->parent_ = nullptr;
        // Clearing the flag lets a child that is added elsewhere later be announced again.
        child->markOffStage();
    }
}

DisplayObject& DisplayObjectContainer::addChild(std::shared_ptr<DisplayObject> child) {
    if (!child) throw std::invalid_argument("addChild: the child is null");
    // contains(this) walks up from this container, so adding this container itself or any of its
    // ancestors is refused.
    if (child->isContainer() && static_cast<const DisplayObjectContainer&>(*child).contains(this))
        throw std::invalid_argument("addChild: a container cannot be placed inside itself");
    // Removing the child from its old parent first keeps it in one list. Re-adding it to the same
    // container moves it to the end.
    if (child->parent_) child->parent_->removeChild(child.get());
    children_.push_back(child);
    child->parent_ = this;
    listenersChanged();
    // notifyAddedToStage on a container also reaches the child's descendants.
    if (stage()) child->notifyAddedToStage();
    return *child;
}

void DisplayObjectContainer::removeChild(const DisplayObject* child) {
    const auto it = std::find_if(children_.begin(), children_.end(),
                                 [child](const std::shared_ptr<DisplayObject>& c) { return c.get() == child; });
    // A pointer that is not a child of this container is ignored.
    if (it != children_.end()) detach(static_cast<std::size_t>(it - children_.begin()));
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::removeChildAt(int index) {
    // An invalid index throws here, before anything is detached.
    auto child = getChildAt(index);
    detach(static_cast<std::size_t>(index));
    return child;
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::getChildAt(int index) const {
    if (index < 0 || index >= numChildren())
        throw std::out_of_range("child index " + std::to_string(index) + " is out of range (" +
                                std::to_string(numChildren()) + " children)");
    return children_[static_cast<std::size_t>(index)];
}

bool DisplayObjectContainer::contains(const DisplayObject* child) const {
    for (const DisplayObject* p = child; p; p = p->parent_)
        if (p == this) return true;
    return false;
}

void DisplayObjectContainer::notifyAddedToStage() {
    // Children that a listener adds get their own notice from addChild; children it removes get none.
    const auto arrived = children_;
    DisplayObject::notifyAddedToStage();
    for (const auto& child : arrived)
        if (child->parent_ == this && onStage_) child->notifyAddedToStage();
}

void DisplayObjectContainer::detach(std::size_t index) {
    // Holding a copy keeps the child alive after the erase, until its parent link and flag are
    // cleared.
    const auto child = children_[index];
    children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(index));
    child->parent_ = nullptr;
    listenersChanged();
    // Only a subtree that was on the stage needs its flags cleared.
    if (child->onStage_) child->markOffStage();
}

}  // namespace platform
