// Writes every asset of the game into a directory: `assetgen <outdir>`. The output depends on
// nothing but this program, so running it twice gives the same files.
#include <SDL.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Sounds.h"
#include "Sprites.h"

namespace fs = std::filesystem;
using namespace assetgen;

namespace {

// Missing parent directories are created first and an existing file is truncated. The stream's
// state after the write decides the result.
bool writeFile(const fs::path& path, const void* data, std::size_t size) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) std::fprintf(stderr, "assetgen: cannot write %s\n", path.string().c_str());
    return static_cast<bool>(out);
}

bool writeBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    return writeFile(path, bytes.data(), bytes.size());
}

bool writeText(const fs::path& path, const std::string& text) {
    return writeFile(path, text.data(), text.size());
}

// The sound editor's project for the conversion sound: the sound split into three blocks, each a
// Sun audio file, named by the project text.
bool writeConversionProject(const fs::path& snd) {
    const auto samples = render(soundSpec("convert"));
    const char* blocks[] = {"e00005d5.au", "e0000b72.au", "e0000f7e.au"};
    // Rounds the third up so three blocks cover every sample. For 66151 samples, `per` is 22051
    // and the last block holds 22049. The `min` calls keep the end offsets inside the vector.
    const std::size_t per = (samples.size() + 2) / 3;
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<project name=\"convert\" dataDir=\"convert_data\" rate=\"" +
        std::to_string(sampleRate) +
        "\">\n"
        "  <track name=\"convert\" channels=\"1\" sampleFormat=\"int16\">\n";
    bool ok = true;
    for (std::size_t i = 0; i < 3; ++i) {
        const auto from = samples.begin() + static_cast<std::ptrdiff_t>(std::min(samples.size(), i * per));
        const auto to = samples.begin() + static_cast<std::ptrdiff_t>(std::min(samples.size(), (i + 1) * per));
        const std::vector<std::int16_t> piece(from, to);
        // The call comes before `&& ok`, so every block is still written after an earlier failure.
        ok = writeBytes(snd / "convert_data" / "e00" / "d00" / blocks[i], auFile(piece)) && ok;
        // `start` is the block's sample offset within the whole sound.
        xml += "    <block start=\"" + std::to_string(i * per) + "\" length=\"" + std::to_string(piece.size()) +
               "\" file=\"e00/d00/" + blocks[i] + "\"/>\n";
    }
    xml += "  </track>\n</project>\n";
    return writeText(snd / "convert.aup", xml) && ok;
}

}  // namespace

// Exits 2 on wrong usage, 1 if any write failed and 0 otherwise.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: assetgen <outdir>\n");
        return 2;
    }
    const fs::path out = argv[1];
    bool ok = true;

    // Images, WAVs, editor files and the project are written in that order, and every step runs
    // even after an earlier failure.
    for (const auto& [name, image] : makeImages()) {
        fs::create_directories((out / name).parent_path());
        ok = image.savePng((out / name).string()) && ok;
    }

    const fs::path snd = out / "snd";
    for (const SoundRecipe& recipe : soundSpecs()) ok = writeBytes(snd / (recipe.name + ".wav"), wavFile(render(recipe))) && ok;

    // The editor files keep the parameters each effect was made from.
    const std::pair<const char*, const char*> editorFiles[] = {{"complete.bfxrsound", "complete"},
                                                               {"death.bfxrsound", "death"},
                                                               {"fire.bfxrsound", "fire0"},
                                                               {"ping.bfxrsound", "convert_success"}};
    // The file names differ from the recipe names; the fire file holds only "fire0". An unknown
    // recipe name would throw out of `main`.
    for (const auto& [file, sound] : editorFiles) ok = writeText(snd / file, parameterText(soundSpec(sound))) && ok;

    ok = writeConversionProject(snd) && ok;

    SDL_Quit();
    return ok ? 0 : 1;
}
