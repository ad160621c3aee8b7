#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/DisplayObjectContainer.h"

namespace platform {

enum class StageScaleMode { SHOW_ALL, NO_SCALE, EXACT_FIT, NO_BORDER };
enum class StageAlign { TOP_LEFT, TOP, TOP_RIGHT, LEFT, CENTER, RIGHT, BOTTOM_LEFT, BOTTOM, BOTTOM_RIGHT };

// The root of the display list. Keyboard and click events are dispatched on the stage.
class Stage : public DisplayObjectContainer {
public:
    Stage(int width, int height, double fps, std::uint32_t backgroundColor)
        : stageWidth(width), stageHeight(height), frameRate(fps), color(backgroundColor) {}

    int stageWidth;
    int stageHeight;
    double frameRate;
    std::uint32_t color;
    StageScaleMode scaleMode = StageScaleMode::SHOW_ALL;
    StageAlign align = StageAlign::TOP_LEFT;

    // One frame's "enterFrame", to every object of the display list that listens, in tree order
    // (each object before its children). The list of receivers is taken before any is called.
    // It is the last frame's list as long as no listener and no child was added or removed anywhere
    // since: a walk of the whole display list every frame costs more than a crowd's updates.
    void broadcastEnterFrame();
    // Tests: with `on`, every frame walks the display list for its receivers.
    static void walkEveryFrame(bool on);

    // Where the stage lies in a window of the given size. SHOW_ALL scales uniformly to fit (EXACT_FIT,
    // which would need two scales, is shown the same way), NO_BORDER uniformly to fill, NO_SCALE not
    // at all; the space left over is placed by `align`.
    struct Viewport {
        double scale;
        double offsetX;
        double offsetY;
    };
    Viewport viewportFor(int windowWidth, int windowHeight) const;
    // Window pixel (fractional) to stage coordinates under that viewport. A window with no area
    // (scale 0) maps everything to the stage's origin.
    static void windowToStage(const Viewport& viewport, double wx, double wy, double& sx, double& sy);

private:
    // The receivers of the last walk, and the listeners' revision it saw (0: none yet). Not owned:
    // an object leaves the list only by a removal, which ends the list's use.
    std::vector<std::weak_ptr<DisplayObject>> receivers_;
    std::uint64_t receiversRevision_ = 0;
};

}  // namespace platform
