#pragma once
// Which header each layer of src/ may include. The build's link lines keep a layer from calling
// what it may not, but every header under src/ and every system header stays visible to the
// compiler; these rules are what keeps the includes honest.

#include <optional>
#include <string>
#include <string_view>

namespace layering {

enum class Layer { physics, platform, sdl, headless, assets, game, startup, entry, outside };

// The layer of a path relative to src/ ("game/objects/Tree.cpp") or of a header named by an
// include of ours ("platform/physics/Space.h").
inline Layer layerOf(std::string_view path) {
    const auto startsWith = [path](std::string_view prefix) { return path.substr(0, prefix.size()) == prefix; };
    if (startsWith("platform/physics/")) return Layer::physics;
    if (startsWith("platform/sdl/")) return Layer::sdl;
    if (startsWith("platform/headless/")) return Layer::headless;
    if (startsWith("platform/")) return Layer::platform;
    if (startsWith("assets/")) return Layer::assets;
    if (startsWith("game/")) return Layer::game;
    if (path == "startup/main.cpp") return Layer::entry;
    if (startsWith("startup/")) return Layer::startup;
    return Layer::outside;
}

inline const char* describe(Layer layer) {
    switch (layer) {
        case Layer::physics:
            return "the physics layer (src/platform/physics)";
        case Layer::platform:
            return "the platform (src/platform)";
        case Layer::sdl:
            return "the SDL back end (src/platform/sdl)";
        case Layer::headless:
            return "the headless back end (src/platform/headless)";
        case Layer::assets:
            return "the asset table (src/assets)";
        case Layer::game:
            return "the game (src/game)";
        case Layer::startup:
            return "start-up (src/startup)";
        case Layer::entry:
            return "the program entry (src/startup/main.cpp)";
        case Layer::outside:
            return "code outside the layers";
    }
    return "";
}

// Whether code of one layer may include headers of another: each layer sees only those below it.
// The headless back end is for the tests, the soak and the benchmarks: nothing under src/ but
// itself sees it, as nothing but the program entry sees the SDL one.
inline bool mayInclude(Layer from, Layer to) {
    if (from == to || to == Layer::outside) return true;
    switch (from) {
        case Layer::physics:
        case Layer::platform:
            return false;
        case Layer::sdl:
        case Layer::headless:
        case Layer::assets:
            return to == Layer::platform;
        case Layer::game:
            return to == Layer::platform || to == Layer::physics || to == Layer::assets;
        case Layer::startup:
            return to != Layer::sdl && to != Layer::headless && to != Layer::entry;
        case Layer::entry:
            return to != Layer::headless;
        case Layer::outside:
            return true;
    }
    return false;
}

inline bool isSdlHeader(std::string_view header) {
    return header.substr(0, 3) == "SDL" || header.substr(0, 11) == "fontconfig/";
}

// The rule that `#include <header>` (angled) or `#include "header"` breaks in `file` (a path
// relative to src/), or nothing when the include is allowed.
inline std::optional<std::string> brokenRule(std::string_view file, std::string_view header, bool angled) {
    const Layer from = layerOf(file);
    const bool physicsSource =
        from == Layer::physics && (file.ends_with(".cpp") || file == "platform/physics/PhysicsImpl.h");
    if (angled) {
        if (header.substr(0, 6) == "box2d/" && !physicsSource)
            return "only src/platform/physics/*.cpp and PhysicsImpl.h see Box2D";
        if (isSdlHeader(header) && from != Layer::sdl) return "only the SDL back end (src/platform/sdl) sees SDL";
        return std::nullopt;
    }
    if (header == "platform/physics/PhysicsImpl.h" && !physicsSource)
        return "PhysicsImpl.h carries Box2D: only src/platform/physics/*.cpp include it";
    const Layer to = layerOf(header);
    if (!mayInclude(from, to)) return std::string(describe(from)) + " must not include " + describe(to);
    return std::nullopt;
}

// The rule that a line of code in `file` breaks by naming the game: the platform and its layers
// live in namespace platform (platform::physics, platform::sdl), the game and what serves it in
// namespace tallowmarsh, so a platform line that names tallowmarsh (even to declare one of its
// classes) reaches for the game. Comments are not code.
inline std::optional<std::string> brokenNaming(std::string_view file, std::string_view line) {
    const Layer from = layerOf(file);
    if (from != Layer::physics && from != Layer::platform && from != Layer::sdl && from != Layer::headless)
        return std::nullopt;
    const std::string_view code = line.substr(0, line.find("//"));
    if (code.find("tallowmarsh::") == std::string_view::npos &&
        code.find("namespace tallowmarsh") == std::string_view::npos)
        return std::nullopt;
    return std::string(describe(from)) + " must not name the game's namespace tallowmarsh";
}

}  // namespace layering
