#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/BitmapData.h"
#include "platform/Sprite.h"
#include "platform/Stage.h"

namespace platform {

struct WindowParams {
    int width = 800;
    int height = 600;
    double frameRate = 60.0;
    std::uint32_t color = 0xFFFFFF;
    int flags = 0;
    std::string title;
    std::shared_ptr<BitmapData> icon;
};

// What opens the window and runs the event loop: the SDL back end in the game, a headless one in
// tests. run() calls onStageReady once the stage exists, then loops until the program ends; a
// failure thrown by a handler leaves run() and travels to the caller.
class Backend {
public:
    virtual ~Backend() = default;
    virtual void run(const WindowParams& params, Stage& stage, const std::function<void()>& onStageReady) = 0;
};

class Lib {
public:
    static constexpr int FULLSCREEN = 1;
    static constexpr int BORDERLESS = 2;
    static constexpr int RESIZABLE = 4;
    static constexpr int HARDWARE = 8;
    static constexpr int VSYNC = 16;
    static constexpr int HW_AA = 32;
    static constexpr int HW_AA_HIRES = 96;

    struct Identity {
        std::string company, file, package, version;
    };

    static void setPackage(const std::string& company, const std::string& file, const std::string& package,
                           const std::string& version);
    static const Identity& identity();

    // Builds the stage with the root container `current` on it, then hands over to the back end.
    static void create(const std::function<void()>& onLoaded, int width, int height, double frameRate,
                       std::uint32_t color, int flags, const std::string& title, std::shared_ptr<BitmapData> icon);
    static const WindowParams& lastParams();

    static Sprite* current();  // the root container; null before create()
    static Stage* stage();

    // create() without a back end throws std::runtime_error("No display back end").
    static void setBackend(std::shared_ptr<Backend> backend);
    // Drops the stage and root (tests run several programs in one process).
    static void shutdown();
};

}  // namespace platform
