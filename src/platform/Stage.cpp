/*
 * Sends each frame's enterFrame to the stage and to every listening object below it. While the
 * listeners' revision holds, it reuses a cached receiver list of weak pointers; a file-wide flag
 * set by walkEveryFrame forces a fresh walk every frame. It also maps window pixels to stage
 * coordinates through a scale and offsets chosen by scale mode and alignment.
 */
#include "platform/Stage.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace platform {

namespace {

void collectListeners(const DisplayObjectContainer& container, const std::string& type,
                      std::vector<std::shared_ptr<DisplayObject>>& out) {
    for (const auto& child : container.children()) {
        if (child->hasEventListener(type)) out.push_back(child);
        if (child->isContainer()) collectListeners(static_cast<const DisplayObjectContainer&>(*child), type, out);
    }
}

// Where a span of `content` pixels starts in `available` pixels: at the start, centred or at the end.
double place(double available, double content, int side) {
    const double spare = available - content;
    // For 800 pixels of window and 600 of content, start gives 0, centre 100 and end 200; content
    // larger than the window gives a negative spare and starts left of it.
    return side < 0 ? 0 : side == 0 ? spare / 2 : spare;
}

// Which end of each axis the stage keeps to: -1 start, 0 centre, 1 end.
struct Sides {
    int horizontal;
    int vertical;
};

Sides sidesOf(StageAlign align) {
    switch (align) {
        case StageAlign::TOP_LEFT:
            return {-1, -1};
        case StageAlign::TOP:
            return {0, -1};
        case StageAlign::TOP_RIGHT:
            return {1, -1};
        case StageAlign::LEFT:
            return {-1, 0};
        case StageAlign::CENTER:
            return {0, 0};
        case StageAlign::RIGHT:
            return {1, 0};
        case StageAlign::BOTTOM_LEFT:
            return {-1, 1};
        case StageAlign::BOTTOM:
            return {0, 1};
        case StageAlign::BOTTOM_RIGHT:
            return {1, 1};
    }
    // Reached only with a value outside the enumerators, and then both axes are centred.
    return {0, 0};
}

}  // namespace

namespace {
bool walkEveryTime = false;
}  // namespace

void Stage::walkEveryFrame(bool on) {
    walkEveryTime = on;
}

void Stage::broadcastEnterFrame() {
    const std::string type = EventType::ENTER_FRAME;
    const bool stageListens = hasEventListener(type);
    std::vector<std::shared_ptr<DisplayObject>> receivers;
    // The cache counts only when the revision matches and every weak pointer still locks; a single
    // expired receiver makes the whole list be collected again.
    bool known = receiversRevision_ == listenersRevision() && !walkEveryTime;
    for (std::size_t i = 0; known && i < receivers_.size(); ++i) {
        receivers.push_back(receivers_[i].lock());
        known = receivers.back() != nullptr;
    }
    if (!known) {
        receivers.clear();
        collectListeners(*this, type, receivers);
        receivers_.assign(receivers.begin(), receivers.end());
        receiversRevision_ = listenersRevision();
    }

    Event event(type);
    // Collection starts at the stage's children, so the stage is never among the receivers; it
    // goes first, and only if it listened before any handler ran.
    if (stageListens) dispatchEvent(event);
    for (const auto& receiver : receivers) receiver->dispatchEvent(event);
}

Stage::Viewport Stage::viewportFor(int windowWidth, int windowHeight) const {
    const double ww = std::max(0, windowWidth);
    const double wh = std::max(0, windowHeight);
    const double fitX = stageWidth > 0 ? ww / stageWidth : 0;
    const double fitY = stageHeight > 0 ? wh / stageHeight : 0;
    // SHOW_ALL and EXACT_FIT both take the smaller fit: a 640x480 stage in a 1280x720 window gets
    // min(2, 1.5) = 1.5, where NO_BORDER takes 2.
    double scale = std::min(fitX, fitY);
    if (scaleMode == StageScaleMode::NO_BORDER) scale = std::max(fitX, fitY);
    if (scaleMode == StageScaleMode::NO_SCALE) scale = 1;
    const Sides sides = sidesOf(align);
    return Viewport{scale, place(ww, stageWidth * scale, sides.horizontal),
                    place(wh, stageHeight * scale, sides.vertical)};
}

void Stage::windowToStage(const Viewport& viewport, double wx, double wy, double& sx, double& sy) {
    if (viewport.scale <= 0) {
        sx = sy = 0;
        return;
    }
    sx = (wx - viewport.offsetX) / viewport.scale;
    sy = (wy - viewport.offsetY) / viewport.scale;
}

}  // namespace platform
