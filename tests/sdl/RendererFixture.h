#pragma once
// The renderer tests' fixture: SDL's software renderer drawing a stage into a plain surface.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "platform/Sprite.h"
#include "platform/Stage.h"
#include "platform/sdl/Renderer.h"
#include "platform/sdl/SdlHandles.h"
#include "sdl/SdlTestSupport.h"

// A software renderer drawing into a plain surface: no window, no display.
class SdlRenderer : public ::testing::Test {
protected:
    void open(int width, int height) {
        painter.reset();  // its textures belong to the renderer, which draws into the surface
        renderer.reset();
        surface.reset(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
        ASSERT_NE(surface, nullptr);
        renderer.reset(SDL_CreateSoftwareRenderer(surface.get()));
        ASSERT_NE(renderer, nullptr);
        painter = std::make_unique<platform::sdl::Renderer>(renderer.get());
    }
    void SetUp() override { open(800, 600); }

    std::shared_ptr<platform::Sprite> addSprite(double x = 0, double y = 0) {
        auto sprite = std::make_shared<platform::Sprite>();
        sprite->x = x;
        sprite->y = y;
        stage.addChild(sprite);
        return sprite;
    }
    sdltest::Pixels draw() {
        painter->drawFrame(stage);
        return sdltest::Pixels(renderer.get());
    }

    platform::Stage stage{800, 600, 60, 0xFFFFFF};
    platform::sdl::SurfaceHandle surface;
    platform::sdl::RendererHandle renderer;
    std::unique_ptr<platform::sdl::Renderer> painter;
};
