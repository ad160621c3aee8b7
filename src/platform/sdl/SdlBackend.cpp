#include "platform/sdl/SdlBackend.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

#include "platform/DrawnPicture.h"
#include "platform/Event.h"
#include "platform/FramePacer.h"
#include "platform/sdl/KeyMap.h"
#include "platform/sdl/MixerBackend.h"
#include "platform/sdl/Renderer.h"
#include "platform/sdl/SdlHandles.h"

namespace platform::sdl {

namespace {

// Longest sleep between two looks at the events while no frame is due (window inactive): a
// focus, resize or close request waits at most this long.
constexpr double kIdleLookSeconds = 0.03;

double secondsNow() {
    return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

bool isSet(const char* value) {
    return value && *value;
}

constexpr Uint32 kVideoSubsystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER;

// Without a display SDL falls back to a driver that draws nowhere, and the game would run
// invisibly; that is only right when somebody asked for it.
bool invisibleDriverNobodyAskedFor() {
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool invisible = driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
    return invisible && !isSet(SDL_GetHint(SDL_HINT_VIDEODRIVER));
}

// Wayland's client library finds its compositor through WAYLAND_SOCKET, an absolute
// WAYLAND_DISPLAY or XDG_RUNTIME_DIR; without any of them it can only fail, and it says so on
// standard error before SDL moves on to its next driver.
bool waylandReachable() {
    const char* display = std::getenv("WAYLAND_DISPLAY");
    const char* runtimeDir = std::getenv("XDG_RUNTIME_DIR");
    return isSet(std::getenv("WAYLAND_SOCKET")) || (display && display[0] == '/') ||
           (runtimeDir && runtimeDir[0] == '/');
}

// SDL's video with the drivers it would try anyway, less those that cannot reach their display
// here. A driver somebody named is tried as named.
std::unique_ptr<Subsystems> startVideo() {
    const bool named = isSet(SDL_GetHint(SDL_HINT_VIDEODRIVER));
    if (!named) SDL_SetHint(SDL_HINT_VIDEODRIVER, videoDrivers().c_str());
    auto video = std::make_unique<Subsystems>(kVideoSubsystems);
    if (!named) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    return video;
}

// SDL's video on a display that shows the window, or null, with SDL's reason in `why` if it gave one.
std::unique_ptr<Subsystems> tryDisplay(const SdlBackend::Refusal& refuse, std::string& why) {
    auto video = startVideo();
    why.clear();
    if (!video->ok()) {
        why = SDL_GetError();
        return nullptr;
    }
    if ((refuse && refuse()) || invisibleDriverNobodyAskedFor()) return nullptr;
    return video;
}

// A busy X server can refuse a connection for a moment, and SDL then settles for its invisible
// driver: a display that is named is tried a few times before the game gives up on it.
std::unique_ptr<Subsystems> openDisplay(const SdlBackend::Refusal& refuse) {
    const char* const display = std::getenv("DISPLAY");
    const int attempts = isSet(display) ? SdlBackend::kDisplayAttempts : 1;
    std::string why;
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        if (attempt > 1)
            std::this_thread::sleep_for(std::chrono::milliseconds(SdlBackend::kDisplayRetryStepMs * (attempt - 1)));
        if (auto video = tryDisplay(refuse, why)) return video;
    }
    std::string message = "No display available: cannot open the game window";
    if (isSet(display)) message += " on display " + std::string(display) + " (" + std::to_string(attempts) + " tries)";
    if (!why.empty()) message += ": " + why;
    if (!isSet(display)) message += " (is DISPLAY set?)";
    throw std::runtime_error(message);
}

Uint32 windowFlags(int flags) {
    Uint32 sdlFlags = SDL_WINDOW_HIDDEN;
    if (flags & platform::Lib::RESIZABLE) sdlFlags |= SDL_WINDOW_RESIZABLE;
    if (flags & platform::Lib::BORDERLESS) sdlFlags |= SDL_WINDOW_BORDERLESS;
    if (flags & platform::Lib::FULLSCREEN) sdlFlags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    return sdlFlags;
}

// Without a GPU device OpenGL can only draw on the CPU; loading it to ask would cost a fifth of a
// second of start-up.
bool noGpuDevice() {
#ifdef __linux__
    std::error_code ignored;
    return !std::filesystem::exists("/dev/dri", ignored) && !std::filesystem::exists("/dev/nvidia0", ignored);
#else
    return false;
#endif
}

// Whether OpenGL here is drawn on the CPU (Mesa's llvmpipe, softpipe or swrast), as on a machine
// without a GPU. Asked of a bare context on a hidden window of its own: an OpenGL renderer would
// also compile its shaders, another quarter of a second on the CPU.
bool openGlDrawsOnTheCpu() {
    if (noGpuDevice()) return true;
    const WindowHandle probe(SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN));
    const GlContextHandle context(probe ? SDL_GL_CreateContext(probe.get()) : nullptr);
    if (!context) return false;
    using GetString = const unsigned char* (*)(unsigned int);
    constexpr unsigned int kGlRenderer = 0x1F01;
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const auto* name = getString ? reinterpret_cast<const char*>(getString(kGlRenderer)) : nullptr;
    if (!name) return false;
    const std::string_view glRenderer(name);
    for (const std::string_view software : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"})
        if (glRenderer.find(software) != std::string_view::npos) return true;
    return false;
}

RendererHandle createRenderer(SDL_Window* window, int flags) {
    const Uint32 vsync = (flags & platform::Lib::VSYNC) ? SDL_RENDERER_PRESENTVSYNC : 0;
    // OpenGL on the CPU costs several times what SDL's own software renderer does: a texture upload,
    // a pool of rasteriser threads and an extra copy of the picture per frame. The software renderer
    // then also writes straight into the window's image, not through a GL texture of its own. A
    // renderer that somebody asked for by name is kept.
    bool accelerated = (flags & platform::Lib::HARDWARE) != 0;
    if (accelerated && !isSet(SDL_GetHint(SDL_HINT_RENDER_DRIVER)) && openGlDrawsOnTheCpu()) {
        accelerated = false;
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    RendererHandle renderer;
    if (accelerated) renderer.reset(SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | vsync));
    // No GPU (a virtual X server, a remote session): the software renderer draws the same.
    if (!renderer) renderer.reset(SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE));
    if (!renderer) throw std::runtime_error(std::string("Cannot create a renderer: ") + SDL_GetError());
    return renderer;
}

void setIcon(SDL_Window* window, const platform::BitmapData* icon) {
    if (!icon || icon->width <= 0 || icon->height <= 0 ||
        icon->pixels.size() < static_cast<std::size_t>(icon->width) * static_cast<std::size_t>(icon->height))
        return;
    // SDL only reads the pixels while the icon is set.
    const SurfaceHandle surface(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(icon->pixels.data()),
                                                                   icon->width, icon->height, 32, icon->width * 4,
                                                                   SDL_PIXELFORMAT_ARGB8888));
    if (surface) SDL_SetWindowIcon(window, surface.get());
}

// One open window with its renderer, and the loop that drives the stage in it.
class Session {
public:
    Session(const platform::WindowParams& params, platform::Stage& stage)
        : stage_(stage), pacer_(params.frameRate > 0 ? params.frameRate : 60.0) {
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
        window_.reset(SDL_CreateWindow(params.title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                       params.width, params.height, windowFlags(params.flags)));
        if (!window_) throw std::runtime_error(std::string("Cannot open the game window: ") + SDL_GetError());
        setIcon(window_.get(), params.icon.get());
        renderer_ = createRenderer(window_.get(), params.flags);
        painter_ = std::make_unique<Renderer>(renderer_.get());
        // The game reads keys, not text: an input method composing text would swallow them.
        SDL_StopTextInput();
        draw();
        SDL_ShowWindow(window_.get());
    }

    void loop() {
        while (true) {
            SDL_Event event;
            while (SDL_PollEvent(&event))
                if (!handle(event)) return;
            const double now = secondsNow();
            if (pacer_.frameDue(now)) {
                pacer_.beginFrame(now);
                stage_.broadcastEnterFrame();
                drawIfChanged();
            } else if (exposed_) {
                draw();
            } else {
                sleepUntilNextLook(now);
            }
        }
    }

private:
    // Events are only ever polled; the loop sleeps on its own until the next frame is due, and the
    // events that came meanwhile are dispatched just before it. SDL's own wait for events is not
    // used: while it waits on X11, every event it reads makes it send a wake-up message to the
    // window over a second X connection, and when the last of them (the close request's own) is
    // still unprocessed as the window is destroyed, Xlib's error handler ends the process with
    // BadWindow and exit code 1.
    void sleepUntilNextLook(double now) const {
        const double wait = std::min(pacer_.secondsUntilDue(now), kIdleLookSeconds);
        if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
    }

    // A still screen (the start screen, the frozen game-over screen) gives the same picture frame
    // after frame: it is drawn and presented again only when something it is drawn from changed,
    // or when the window was exposed or resized.
    void drawIfChanged() {
        if (pictureChanged() || exposed_) paint();
    }
    bool pictureChanged() {
        int width = 0, height = 0;
        SDL_GetRendererOutputSize(renderer_.get(), &width, &height);
        return picture_.changed(stage_, width, height);
    }

    void draw() {
        pictureChanged();  // what is drawn now is the picture the next frames are compared with
        paint();
    }
    void paint() {
        painter_->drawFrame(stage_);
        SDL_RenderPresent(renderer_.get());
        exposed_ = false;
    }

    // False when the program should end.
    bool handle(const SDL_Event& event) {
        switch (event.type) {
            case SDL_QUIT:
                return false;
            case SDL_WINDOWEVENT:
                return handleWindow(event.window);
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                const auto code = gameKeyCode(event.key.keysym.sym);
                if (!code) return true;
                platform::KeyboardEvent key(
                    event.type == SDL_KEYDOWN ? platform::EventType::KEY_DOWN : platform::EventType::KEY_UP, code);
                stage_.dispatchEvent(key);
                return true;
            }
            case SDL_MOUSEBUTTONUP:
                if (event.button.button == SDL_BUTTON_LEFT) click(event.button.x, event.button.y);
                return true;
            default:
                MixerBackend::dispatchFinished(event);
                return true;
        }
    }

    bool handleWindow(const SDL_WindowEvent& window) {
        switch (window.event) {
            case SDL_WINDOWEVENT_CLOSE:
                return false;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                focused_ = true;
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                focused_ = false;
                break;
            case SDL_WINDOWEVENT_MINIMIZED:
                minimised_ = true;
                break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_MAXIMIZED:
                minimised_ = false;
                break;
            case SDL_WINDOWEVENT_EXPOSED:
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                exposed_ = true;
                break;
            default:
                break;
        }
        pacer_.setActive(focused_ && !minimised_);
        return true;
    }

    // Event coordinates are whole window points; the renderer's output may have more pixels
    // than the window has points (high DPI).
    void click(int windowX, int windowY) {
        int windowW = 0, windowH = 0, outputW = 0, outputH = 0;
        SDL_GetWindowSize(window_.get(), &windowW, &windowH);
        SDL_GetRendererOutputSize(renderer_.get(), &outputW, &outputH);
        const double px = windowW > 0 ? windowX * static_cast<double>(outputW) / windowW : windowX;
        const double py = windowH > 0 ? windowY * static_cast<double>(outputH) / windowH : windowY;
        double stageX = 0, stageY = 0;
        platform::Stage::windowToStage(stage_.viewportFor(outputW, outputH), px, py, stageX, stageY);
        platform::MouseEvent mouse(platform::EventType::CLICK, stageX, stageY);
        stage_.dispatchEvent(mouse);
    }

    platform::Stage& stage_;
    platform::FramePacer pacer_;
    WindowHandle window_;
    RendererHandle renderer_;
    std::unique_ptr<Renderer> painter_;
    platform::DrawnPicture picture_;
    bool focused_ = true;
    bool minimised_ = false;
    bool exposed_ = false;
};

}  // namespace

std::string videoDrivers() {
    std::string list;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const std::string_view driver = SDL_GetVideoDriver(i);
        if (driver == "wayland" && !waylandReachable()) continue;
        if (!list.empty()) list += ',';
        list += driver;
    }
    return list;
}

void SdlBackend::run(const platform::WindowParams& params, platform::Stage& stage,
                     const std::function<void()>& onStageReady) {
    const auto video = openDisplay(refuse_);
    Session session(params, stage);
    onStageReady();
    session.loop();
}

}  // namespace platform::sdl
