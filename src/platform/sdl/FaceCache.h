#pragma once
// Open TTF faces by font file and pixel size. Each open face holds its font file open and its
// glyph tables in memory, and every window size gives the labels new pixel sizes: only the most
// recently used faces are kept.
#include <SDL_ttf.h>

#include <cstddef>
#include <functional>
#include <list>
#include <map>
#include <string>
#include <utility>

#include "platform/sdl/SdlHandles.h"

namespace platform::sdl {

class FaceCache {
public:
    // Room for the game's few label faces at a couple of window sizes at once.
    static constexpr std::size_t kCapacity = 16;

    using Opener = std::function<FontHandle(const std::string& file, int pixelSize)>;
    // Opens with SDL_ttf unless a test says otherwise.
    explicit FaceCache(std::size_t capacity = kCapacity, Opener open = {});

    // The face, opened if it is not held; null when it cannot be opened. The pointer is valid
    // until the next call: that may close it.
    TTF_Font* get(const std::string& file, int pixelSize);
    std::size_t size() const { return used_.size(); }
    void clear();

private:
    using Key = std::pair<std::string, int>;
    struct Entry {
        Key key;
        FontHandle face;
    };

    std::size_t capacity_;
    Opener open_;
    std::list<Entry> used_;  // the most recently used first
    std::map<Key, std::list<Entry>::iterator> index_;
};

}  // namespace platform::sdl
