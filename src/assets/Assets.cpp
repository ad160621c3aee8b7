/*
 * Builds two maps from the fixed table on first use, one from id to resource name and one from id
 * to type, and serves lookups against them. Each getter calls initialize before it looks anything
 * up; getText reaches it through getBytes. A getter first checks that the id is listed, and for
 * bitmaps, fonts and sounds that its type fits. Then it loads the resource, or writes one trace
 * line and returns null or nullopt. Bitmaps are kept in a per-id cache. initStatics returns every
 * static to its state before first use, and assetsNames publishes the statics and getters by name.
 */
#include "assets/Assets.h"

#include <cstdio>

#include "platform/ClassTable.h"
#include "platform/URLRequest.h"

namespace tallowmarsh {

const Assets::Row Assets::table[35] = {
    {"img/arrow.png", "image"},
    {"img/bad_house.png", "image"},
    {"img/bg.png", "image"},
    {"img/house.png", "image"},
    {"img/house1.png", "image"},
    {"img/npc.png", "image"},
    {"img/npc_angry.png", "image"},
    {"img/npc_converted.png", "image"},
    {"img/npc_converted_log.png", "image"},
    {"img/npc_dead.png", "image"},
    {"img/npc_log.png", "image"},
    {"img/player.png", "image"},
    {"img/player_log.png", "image"},
    {"img/temple.png", "image"},
    {"img/tree1.png", "image"},
    {"img/tree2.png", "image"},
    {"img/tree3.png", "image"},
    {"img/tree4.png", "image"},
    {"snd/complete.bfxrsound", "binary"},
    {"snd/complete.wav", "sound"},
    {"snd/convert.aup", "binary"},
    {"snd/convert.wav", "sound"},
    {"snd/convert_data/e00/d00/e00005d5.au", "binary"},
    {"snd/convert_data/e00/d00/e0000b72.au", "binary"},
    {"snd/convert_data/e00/d00/e0000f7e.au", "binary"},
    {"snd/convert_done.wav", "sound"},
    {"snd/convert_fail.wav", "sound"},
    {"snd/convert_success.wav", "sound"},
    {"snd/death.bfxrsound", "binary"},
    {"snd/death.wav", "sound"},
    {"snd/fire.bfxrsound", "binary"},
    {"snd/fire0.wav", "sound"},
    {"snd/fire1.wav", "sound"},
    {"snd/fire2.wav", "sound"},
    {"snd/ping.bfxrsound", "binary"},
};

std::map<std::string, std::shared_ptr<platform::BitmapData>> Assets::cachedBitmapData;
bool Assets::initialized = false;
std::map<std::string, std::string> Assets::resourceNames;
std::map<std::string, std::string> Assets::resourceTypes;

namespace {

// One line per lookup that cannot be served, flushed at once so it is never lost or reordered
// with anything else the process writes.
void trace(int line, const char* literal, const std::string& id) {
    // Example: trace(134, "...", "x") writes Assets:134: followed by the literal and "x" in
    // quotes, ending with a newline.
    const std::string text = "Assets:" + std::to_string(line) + ": " + literal + "\"" + id + "\"\n";
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

// std::string equality already compares the length first, then the bytes.
bool hasType(const std::string& id, const std::string& type) {
    // find rather than operator[] so that asking about an unknown id does not insert an empty
    // entry into resourceTypes.
    const auto found = Assets::resourceTypes.find(id);
    return found != Assets::resourceTypes.end() && found->second == type;
}

}  // namespace

void Assets::initialize() {
    // The guard makes repeated calls free; initStatics clears the flag, so the next lookup
    // rebuilds both maps from the table.
    if (initialized) return;
    for (const Row& row : table) {
        // Every row's resource name is its own id, so the id is the path handed to the loaders; a
        // repeated id would keep the values of its last row.
        resourceNames[row.id] = row.id;
        resourceTypes[row.id] = row.type;
    }
    initialized = true;
}

std::shared_ptr<platform::BitmapData> Assets::getBitmapData(const std::string& id, bool keepCached) {
    initialize();
    // Unknown ids and ids of any other type, such as "sound" or "binary", return null here without
    // touching the cache.
    if (!hasType(id, "image")) {
        trace(134, "[nme.Assets] There is no BitmapData asset with an ID of ", id);
        return nullptr;
    }
    // With keepCached, every call after the first returns the same shared bitmap. With keepCached
    // false the cache is neither read nor written, so each call loads anew and an earlier cached
    // entry stays as it is.
    if (keepCached) {
        const auto cached = cachedBitmapData.find(id);
        if (cached != cachedBitmapData.end()) return cached->second;
    }
    // The id passed the type check, and initialize fills both maps from the same rows, so
    // operator[] finds an existing name here.
    auto bitmap = platform::BitmapData::load(resourceNames[id]);
    if (keepCached) cachedBitmapData[id] = bitmap;
    return bitmap;
}

std::shared_ptr<platform::ByteArray> Assets::getBytes(const std::string& id) {
    initialize();
    // Any listed id is accepted whatever its type, so image and sound files can be read as bytes
    // too.
    const auto name = resourceNames.find(id);
    if (name != resourceNames.end()) return platform::ByteArray::readFile(name->second);
    trace(153, "[nme.Assets] There is no String or ByteArray asset with an ID of ", id);
    return nullptr;
}

std::optional<std::string> Assets::getText(const std::string& id) {
    const auto bytes = getBytes(id);
    if (!bytes) return std::nullopt;
    // The whole byte array is decoded, from its current position for its full length.
    return bytes->readUTFBytes(bytes->length());
}

std::shared_ptr<platform::Font> Assets::getFont(const std::string& id) {
    initialize();
    if (hasType(id, "font")) return std::make_shared<platform::Font>(resourceNames[id]);
    trace(172, "[nme.Assets] There is no Font asset with an ID of ", id);
    return nullptr;
}

std::optional<std::string> Assets::getResourceName(const std::string& id) {
    initialize();
    const auto name = resourceNames.find(id);
    if (name == resourceNames.end()) return std::nullopt;
    return name->second;
}

std::shared_ptr<platform::Sound> Assets::getSound(const std::string& id) {
    initialize();
    const auto type = resourceTypes.find(id);
    // Both "sound" and "music" are served; only the music flag passed to the Sound differs.
    if (type != resourceTypes.end() && (type->second == "sound" || type->second == "music")) {
        const bool music = type->second == "music";
        return std::make_shared<platform::Sound>(platform::URLRequest(resourceNames[id]), nullptr, music);
    }
    trace(208, "[nme.Assets] There is no Sound asset with an ID of ", id);
    return nullptr;
}

void Assets::initStatics() {
    // After this the cache no longer holds any bitmap; holders elsewhere keep the bitmaps they
    // already have.
    cachedBitmapData = {};
    initialized = false;
    resourceNames = {};
    resourceTypes = {};
}

platform::ClassInfo assetsNames() {
    using Id = const std::string&;
    using Bitmap = std::shared_ptr<platform::BitmapData>;
    // Called with the id alone, keepCached takes its default.
    const platform::Function idOnly =
        platform::byname::function<Bitmap, Id>([](Id id) { return Assets::getBitmapData(id); });
    const platform::Function idAndCaching = platform::byname::function<Bitmap, Id, bool>(
        [](Id id, bool keepCached) { return Assets::getBitmapData(id, keepCached); });
    return platform::ClassTable<Assets>("nme.installer.Assets")
        .staticField("cachedBitmapData", &Assets::cachedBitmapData)
        .staticField("initialized", &Assets::initialized)
        .staticField("resourceNames", &Assets::resourceNames)
        .staticField("resourceTypes", &Assets::resourceTypes)
        .staticFunction("initialize", &Assets::initialize)
        .staticFunction("getBitmapData",
                        [idOnly, idAndCaching](const std::vector<platform::Value>& args) {
                            // The argument count picks the overload: one argument uses the cached
                            // default, anything else is passed on as id and keepCached.
                            return args.size() == 1 ? idOnly(args) : idAndCaching(args);
                        })
        .staticFunction("getBytes", &Assets::getBytes)
        .staticFunction("getFont", &Assets::getFont)
        .staticFunction("getResourceName", &Assets::getResourceName)
        .staticFunction("getSound", &Assets::getSound)
        .staticFunction("getText", &Assets::getText)
        .info();
}

}  // namespace tallowmarsh
