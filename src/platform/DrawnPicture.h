#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/DisplayObject.h"
#include "platform/DisplayObjectKind.h"
#include "platform/Stage.h"
#include "platform/TextField.h"
#include "platform/TextFormat.h"

namespace platform {

// What the last picture of a stage was drawn from: the stage's look, the output's size and, for
// every object of the display list in drawing order, which object it was and all that its drawing
// reads (placement, alpha, visibility, the revision of its drawing commands and of its text). A
// window whose stage gives the same record again would show the same picture, so it need not draw
// it again. The comparison is exact: no hash, and an object is told apart from any other that ever
// lived, even at the same address. A bitmap's pixels are taken as fixed once loaded, as the back
// end's texture cache takes them.
class DrawnPicture {
public:
    // True when the stage, drawn into an output of this size, could give another picture than the
    // one recorded last (always, the first time); records this one.
    bool changed(const Stage& stage, int outputWidth, int outputHeight);

private:
    struct Node {
        std::weak_ptr<const DisplayObject> owner;  // keeps the object's identity while recorded
        const DisplayObject* object;
        double x, y, rotation, scaleX, scaleY, alpha;
        bool visible;
        std::uint64_t graphics;
        std::uint64_t text;  // the revision of a text field's text, size and fitting
        TextFormat format;   // a field's format is open to writes that no revision sees
        bool background;
        int children;
        bool operator==(const Node& other) const;
    };
    struct Look {
        std::uint32_t color = 0;
        StageScaleMode scaleMode = StageScaleMode::SHOW_ALL;
        StageAlign align = StageAlign::TOP_LEFT;
        int stageWidth = 0, stageHeight = 0, outputWidth = 0, outputHeight = 0;
        bool operator==(const Look&) const = default;
    };
    void collect(const DisplayObject& object);

    bool recorded_ = false;
    Look look_;
    std::vector<Node> nodes_;
    std::vector<Node> next_;
    DisplayObjectKind<TextField> textFields_;
};

}  // namespace platform
