// A window need not draw again a picture it has shown: what tells it so must see every change that
// the drawing would show, and only those.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/DrawnPicture.h"
#include "platform/Sprite.h"
#include "platform/Stage.h"
#include "platform/TextField.h"
#include "support/Headless.h"

namespace {

using platform::DrawnPicture;

// A stage with a root that holds a red 10 by 10 filled sprite and a label reading "10"; each test
// builds its own, so changes never carry over between tests.
struct Scene {
    Scene() {
        // Installed before setText so the label is measured without a real font; the destructor
        // sets the measure back to nullptr so later tests do not inherit it.
        platform::headless::installFixedTextMeasure();
        stage->addChild(root);
        root->addChild(sprite);
        sprite->graphics().beginFill(0xFF0000);
        sprite->graphics().drawRect(0, 0, 10, 10);
        root->addChild(label);
        label->setText("10");
    }
    ~Scene() { platform::TextField::setMeasure(nullptr); }
    std::shared_ptr<platform::Stage> stage = std::make_shared<platform::Stage>(800, 600, 60.0, 0xFFFFFF);
    std::shared_ptr<platform::Sprite> root = std::make_shared<platform::Sprite>();
    std::shared_ptr<platform::Sprite> sprite = std::make_shared<platform::Sprite>();
    std::shared_ptr<platform::TextField> label = std::make_shared<platform::TextField>();
};

TEST(DrawnPicture, TheFirstPictureIsNewAndTheSameOneAgainIsNot) {
    Scene s;
    DrawnPicture picture;
    // A new DrawnPicture reports a change on its first call, and the same stage at the same size
    // reports none.
    EXPECT_TRUE(picture.changed(*s.stage, 800, 600));
    EXPECT_FALSE(picture.changed(*s.stage, 800, 600));
    // Calls that change nothing drawn leave the picture as it was.
    s.label->setText("10");
    // The first move after the rectangle adds a command; the repeated moves to the same point fold
    // into it, and setText with the same text leaves nothing new to draw.
    s.sprite->graphics().moveTo(0, 0);
    s.sprite->graphics().moveTo(0, 0);
    EXPECT_TRUE(picture.changed(*s.stage, 800, 600)) << "a pen move is recorded once";
    s.sprite->graphics().moveTo(0, 0);
    EXPECT_FALSE(picture.changed(*s.stage, 800, 600));
}

TEST(DrawnPicture, EveryChangeThatTheDrawingShowsIsSeen) {
    struct Change {
        const char* what;
        std::function<void(Scene&)> make;
    };
    // Each entry makes one change that the drawing shows, including a colour written straight into
    // defaultTextFormat without a setter.
    const Change changes[] = {
        {"x", [](Scene& s) { s.sprite->x += 1; }},
        {"y", [](Scene& s) { s.sprite->y = 0.5; }},
        {"rotation", [](Scene& s) { s.root->rotation = 90; }},
        {"scale x", [](Scene& s) { s.sprite->scaleX = 0.5; }},
        {"scale y", [](Scene& s) { s.label->scaleY = 2; }},
        {"alpha", [](Scene& s) { s.sprite->alpha = 0.99; }},
        {"visibility", [](Scene& s) { s.label->visible = false; }},
        {"drawing", [](Scene& s) { s.sprite->graphics().drawRect(1, 1, 2, 2); }},
        {"cleared drawing", [](Scene& s) { s.sprite->graphics().clear(); }},
        {"text", [](Scene& s) { s.label->setText("11"); }},
        {"text format", [](Scene& s) { s.label->setDefaultTextFormat(platform::TextFormat("_sans", 30, 0, true)); }},
        {"text colour written in place", [](Scene& s) { s.label->defaultTextFormat.color = 0x00FF00; }},
        {"text background", [](Scene& s) { s.label->background = true; }},
        {"a child removed", [](Scene& s) { s.root->removeChild(s.sprite.get()); }},
        {"a child added", [](Scene& s) { s.root->addChild(std::make_shared<platform::Sprite>()); }},
        {"children reordered", [](Scene& s) { s.root->addChild(s.sprite); }},
        {"stage colour", [](Scene& s) { s.stage->color = 0x000000; }},
        {"scale mode", [](Scene& s) { s.stage->scaleMode = platform::StageScaleMode::NO_SCALE; }},
        // Another object in the same place, the same in every property: still another picture.
        {"a look-alike replacing a child",
         [](Scene& s) {
             // Both children are removed and added back as twin and then label, so the order and
             // every property match the original scene and only the object's identity differs.
             s.root->removeChild(s.sprite.get());
             s.root->removeChild(s.label.get());
             auto twin = std::make_shared<platform::Sprite>();
             twin->graphics().beginFill(0xFF0000);
             twin->graphics().drawRect(0, 0, 10, 10);
             s.root->addChild(twin);
             s.root->addChild(s.label);
             s.sprite = twin;
         }},
    };
    // Each change gets a fresh Scene and a first picture, so it is measured alone: it must report
    // true once, then false when nothing more has changed.
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        Scene s;
        DrawnPicture picture;
        picture.changed(*s.stage, 800, 600);
        change.make(s);
        EXPECT_TRUE(picture.changed(*s.stage, 800, 600));
        EXPECT_FALSE(picture.changed(*s.stage, 800, 600));
    }
}

// The output size is part of the picture: 800 by 600 to 1000 by 700 reports a change, the same
// size again does not, and going back to 800 by 600 reports one, so only the last picture is
// remembered.
TEST(DrawnPicture, AnOutputOfAnotherSizeIsANewPicture) {
    Scene s;
    DrawnPicture picture;
    picture.changed(*s.stage, 800, 600);
    EXPECT_TRUE(picture.changed(*s.stage, 1000, 700));
    EXPECT_FALSE(picture.changed(*s.stage, 1000, 700));
    EXPECT_TRUE(picture.changed(*s.stage, 800, 600));
}

}  // namespace
