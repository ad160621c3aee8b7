/*
 * Keeps the window identity, parameters, back end, stage and root container in the shared runtime
 * state behind Lib's static calls. create() needs setBackend() first. It stores the parameters
 * before checking for a back end, so lastParams() shows the request even when create() throws.
 */
#include "platform/Lib.h"

#include <stdexcept>
#include <utility>

#include "platform/Runtime.h"

namespace platform {

namespace {

Runtime::Window& state() {
    return runtime().window;
}

}  // namespace

void Lib::setPackage(const std::string& company, const std::string& file, const std::string& package,
                     const std::string& version) {
    state().identity = Identity{company, file, package, version};
}

const Lib::Identity& Lib::identity() {
    return state().identity;
}

void Lib::create(const std::function<void()>& onLoaded, int width, int height, double frameRate, std::uint32_t color,
                 int flags, const std::string& title, std::shared_ptr<BitmapData> icon) {
    auto& s = state();
    s.params = WindowParams{width, height, frameRate, color, flags, title, std::move(icon)};
    if (!s.backend) throw std::runtime_error("No display back end");

    // Each create() makes a fresh stage and root, and the root becomes the stage's child.
    s.stage = std::make_shared<Stage>(width, height, frameRate, color);
    s.current = std::make_shared<Sprite>();
    s.stage->addChild(s.current);

    // Held here as well, so that a shutdown inside the loop cannot pull the stage from under it.
    const auto backend = s.backend;
    const auto stage = s.stage;
    const WindowParams params = s.params;
    backend->run(params, *stage, onLoaded);
}

const WindowParams& Lib::lastParams() {
    return state().params;
}

Sprite* Lib::current() {
    return state().current.get();
}

Stage* Lib::stage() {
    return state().stage.get();
}

void Lib::setBackend(std::shared_ptr<Backend> backend) {
    state().backend = std::move(backend);
}

void Lib::shutdown() {
    auto& s = state();
    // Only these two references are dropped; the back end and identity stay set.
    s.current.reset();
    s.stage.reset();
}

}  // namespace platform
