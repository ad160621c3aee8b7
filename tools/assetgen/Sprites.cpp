#include "Sprites.h"

#include <algorithm>

namespace assetgen {

// The pictures are drawn as pixel maps, one row of pixels per line of text: keep them that way.
// clang-format off
namespace {

// ---------------------------------------------------------------------------------------------
// People, 7 x 11. The colour of the clothes tells the state at a glance; the shape adds to it:
// the player wears a yellow cap, the angry raise their fists, the converted wear a long robe with
// a gold mark, the dead are grey. A carried log crosses the chest, bark brown with pale cut ends.

struct Look {
    std::uint32_t hair, skin, eye, tunic, tunicDark, legs, shoes;
};

const Palette logColours = {{'L', rgb(0x7A4A1E)}, {'l', rgb(0xE9C48A)}};

Palette paletteOf(const Look& k) {
    return {{'h', k.hair}, {'f', k.skin}, {'e', k.eye}, {'t', k.tunic}, {'T', k.tunicDark},
            {'p', k.legs}, {'s', k.shoes}, {'g', rgb(0xF4C430)}, {'c', rgb(0xF2C230)}, {'C', rgb(0xB8860B)}};
}

void carryLog(Image& img) { img.paint(0, 5, {"lLLLLLl", "lLLLLLl"}, logColours); }

// The common body: hair, face, tunic with sleeves, belt, legs and shoes.
Image commoner(const Look& look, bool withLog) {
    Image img(7, 11);
    img.paint(0, 0,
              {".hhhhh.",
               ".hfffh.",
               ".fefef.",
               "..fff..",
               ".ttttt.",
               "t.ttt.t",
               "f.ttt.f",
               "..TTT..",
               "..p.p..",
               "..p.p..",
               ".ss.ss."},
              paletteOf(look));
    if (withLog) carryLog(img);
    return img;
}

// Fists raised beside the head and legs apart: a shape of its own, not only a colour.
Image angry(const Look& look) {
    Image img = commoner(look, false);
    img.fill(0, 5, 7, 2, clear);
    img.fill(0, 9, 7, 2, clear);
    img.paint(0, 1, {"fhfffhf", "tfefeft", "t.fff.t", "ttttttt", "..ttt..", "..ttt.."}, paletteOf(look));
    img.paint(0, 9, {".p...p.", "ss...ss"}, paletteOf(look));
    return img;
}

// The common body under a long robe with a gold mark on the chest.
Image follower(const Look& look, bool withLog) {
    Image img = commoner(look, false);
    img.fill(0, 0, 7, 1, clear);
    img.paint(0, 0, {"..hhh.."}, paletteOf(look));
    img.paint(0, 5, {"...g...", "", ".ttTtt.", ".ttTtt.", "tttTttt"}, paletteOf(look));
    if (withLog) carryLog(img);
    return img;
}

// The common body under a wide yellow cap.
Image playerLook(const Look& look, bool withLog) {
    Image img = commoner(look, withLog);
    img.fill(0, 0, 7, 2, clear);
    img.paint(0, 0, {"..ccc..", "CcccccC"}, paletteOf(look));
    return img;
}

const Look calmLook{rgb(0x4A2C14), rgb(0xE6A877), rgb(0x1A1A1A), rgb(0x3E8A2A), rgb(0x24561A), rgb(0x5A4630), rgb(0x2E2218)};
const Look angryLook{rgb(0x3A1A0C), rgb(0xF08060), rgb(0x000000), rgb(0xD42020), rgb(0x7E0E0E), rgb(0x5A2A20), rgb(0x2E1A14)};
const Look convertedLook{rgb(0x4A2C14), rgb(0xE6A877), rgb(0x1A1A1A), rgb(0x8A3CC0), rgb(0x5A1F86), rgb(0x5A1F86), rgb(0x2E2218)};
const Look deadLook{rgb(0x6E6E6E), rgb(0xCFCFC8), rgb(0x505050), rgb(0x9A9A9A), rgb(0x7A7A7A), rgb(0x8A8A8A), rgb(0x5E5E5E)};
const Look playerColours{rgb(0x4A2C14), rgb(0xE6A877), rgb(0x1A1A1A), rgb(0x1E5FD8), rgb(0x103A8C), rgb(0x2A2A4A), rgb(0x1A1A2A)};

// ---------------------------------------------------------------------------------------------
// Trees, 12 x 20, trunk at the foot: a harvested tree loses its crown first.

const Palette treePalette = {
    {'g', rgb(0x3C8F2E)}, {'G', rgb(0x6CC04A)}, {'d', rgb(0x23601C)},  // leaves
    {'p', rgb(0x1F6B3A)}, {'P', rgb(0x3F9A5A)}, {'q', rgb(0x124426)},  // needles
    {'o', rgb(0xE0801C)}, {'O', rgb(0xF6C040)}, {'r', rgb(0xB0461A)},  // autumn
    {'k', rgb(0xF08CB8)}, {'K', rgb(0xFFD0E4)}, {'m', rgb(0xC8507E)},  // blossom
    {'b', rgb(0x6B4322)}, {'B', rgb(0x8E5E34)}, {'x', rgb(0x3E2612)},  // bark
};

// Rows from the top. Unless the rows reach the ground themselves, the tree stands on the common
// foot: the last three rows, trunk and roots.
Image tree(std::initializer_list<const char*> rows, bool ownFoot = false) {
    Image img(12, 20);
    img.paint(0, 0, rows, treePalette);
    if (!ownFoot) img.paint(0, 17, {".....bBx....", "....bbBbx...", "...xb..bx..."}, treePalette);
    return img;
}

Image broadleaf() {
    return tree({"....gggg....",
                 "..ggGGgggg..",
                 ".gGGgggggGg.",
                 ".gGggggGGgg.",
                 "gGgggggGgggd",
                 "ggggGgggggdd",
                 "gggGGgggGgdd",
                 "ggggggggggdd",
                 ".gggggGggdd.",
                 ".dggggggddd.",
                 "..ddgbgddd..",
                 "...ddbBdd...",
                 ".....bB.....",
                 ".....bB.....",
                 ".....bB.....",
                 ".....bB.....",
                 ".....bB....."});
}

Image pine() {
    return tree({".....Pp.....",
                 ".....Pp.....",
                 "....PPpp....",
                 "...PPpppq...",
                 ".....Pp.....",
                 "....PPpp....",
                 "...PPpppq...",
                 "..PPpppppq..",
                 "....PPppq...",
                 "...PPppppq..",
                 "..PPppppppq.",
                 ".PPpppppppqq",
                 "...PPppppq..",
                 "..PPpppppppq",
                 ".PPppppppppq",
                 "qqqqqbBqqqqq",
                 ".....bB.....",
                 ".....bB.....",
                 ".....bBx....",
                 "....xbBbx..."},
                true);
}

Image autumnPoplar() {
    return tree({".....oO.....",
                 "....oOOo....",
                 "....oOoor...",
                 "...oOOooor..",
                 "...oOoooor..",
                 "...OOoOoor..",
                 "..ooOoooorr.",
                 "..oOoooOoor.",
                 "..oOooooorr.",
                 "..ooOooooor.",
                 "...oooOoor..",
                 "...ooooorr..",
                 "....rbBrr...",
                 ".....bB.....",
                 ".....bB.....",
                 ".....bB.....",
                 ".....bB....."});
}

Image blossom() {
    return tree({"............",
                 "...kKk.kk...",
                 "..kKKkkKkk..",
                 ".kKkkmkkKkm.",
                 "kKkkkkkkkkmm",
                 "kkkKkkmkKkkm",
                 ".kkkkkkkkmm.",
                 "..mkkKkkmm..",
                 "...mmbmm....",
                 ".....bBx....",
                 "..b..bB.....",
                 "...bbbB.....",
                 ".....bBbb...",
                 ".....bB..b..",
                 ".....bB.....",
                 ".....bB.....",
                 ".....bB....."});
}

// ---------------------------------------------------------------------------------------------
// Houses, 16 x 15: foundation, wall with door and windows, roof. A house under construction
// shows its lowest rows first, so the door and foundation come up before the roof.

struct HouseColours {
    std::uint32_t roof, roofDark, wall, wallDark, door, window, stone, chimney;
};

Image house(const HouseColours& c, bool ruined) {
    Image img(16, 15);
    const Palette palette = {{'R', c.roof},   {'r', c.roofDark}, {'W', c.wall},  {'w', c.wallDark},
                             {'D', c.door},   {'N', c.window},   {'S', c.stone}, {'K', c.chimney},
                             {'x', rgb(0x2A1A0E)}};
    img.paint(0, 0,
              {"...........KK...",
               "......rr...KK...",
               ".....rRRr..KK...",
               "....rRRRRr.KK...",
               "...rRrrrrRrKK...",
               "..rRRRRRRRRRr...",
               ".rRrrrrrrrrrrRr.",
               "rrrrrrrrrrrrrrrr",
               ".wWWWWWWWWWWWWw.",
               ".wwwwwwwwwwwwww.",
               ".wNNWWwDDwWWNNw.",
               ".wNNwwwDDwwwNNw.",
               ".wWWWWwDDwWWWWw.",
               ".wwwwwwDDwwwwww.",
               "SSSSSSSSSSSSSSSS"},
              palette);
    if (ruined) {
        // Holes in the roof and a boarded window.
        img.paint(0, 0,
                  {"................",
                   "................",
                   "......x.........",
                   ".....xx.........",
                   "........x.......",
                   ".........xx.....",
                   "..........x.....",
                   "................",
                   "................",
                   "................",
                   "..xx............",
                   "..xx............"},
                  palette);
        img.fill(11, 0, 2, 4, clear);  // the chimney has fallen
    }
    return img;
}

const HouseColours goodHouse{rgb(0xB8402A), rgb(0x7A2414), rgb(0xB07838), rgb(0x7A4E22),
                             rgb(0x3E2410), rgb(0x9ED4F2), rgb(0x7E7E7A), rgb(0x8A8A8A)};
const HouseColours badHouse{rgb(0x5E5A52), rgb(0x3A3630), rgb(0x7E6A52), rgb(0x54463A),
                            rgb(0x1E1A16), rgb(0x3A3A3A), rgb(0x5E5E5A), rgb(0x5E5E5E)};
const HouseColours blueHouse{rgb(0x3A66B0), rgb(0x1E3E7A), rgb(0xC8B89A), rgb(0x8E7E62),
                             rgb(0x4A2C14), rgb(0xB8E2F6), rgb(0x7E7E7A), rgb(0x8A8A8A)};

// ---------------------------------------------------------------------------------------------
// The temple, 48 x 48: a stepped stone pyramid with a central stair and a red shrine under a
// golden spire. Each tier is whole in itself, so a partly built temple reads as its lower tiers.

Image temple() {
    Image img(48, 48);
    const std::uint32_t stone = rgb(0xB7AF9C), stoneLight = rgb(0xD8D1C0), mortar = rgb(0x8E8776),
                        outline = rgb(0x4E4838), stair = rgb(0xCFC6B0), stairShadow = rgb(0x7E7766);

    struct Tier {
        int top, bottom, left, right;
    };
    const Tier tiers[] = {{40, 47, 0, 47}, {32, 39, 4, 43}, {24, 31, 8, 39}, {17, 23, 12, 35}};
    for (const Tier& t : tiers) {
        for (int y = t.top; y <= t.bottom; ++y)
            for (int x = t.left; x <= t.right; ++x) {
                const int row = y - t.top;
                const bool joint = row % 4 == 3 || (x + (row / 4) * 3) % 6 == 0;
                img.set(x, y, joint ? mortar : stone);
            }
        for (int x = t.left; x <= t.right; ++x) {
            img.set(x, t.top, outline);
            img.set(x, t.top + 1, stoneLight);
        }
        for (int y = t.top; y <= t.bottom; ++y) {
            img.set(t.left, y, outline);
            img.set(t.right, y, outline);
        }
    }
    // The stair up the middle, one step every two rows.
    for (int y = 17; y <= 47; ++y)
        for (int x = 20; x <= 27; ++x) img.set(x, y, (y % 2 == 0) ? stairShadow : stair);
    for (int y = 17; y <= 47; ++y) {
        img.set(19, y, outline);
        img.set(28, y, outline);
    }
    // The shrine on top.
    const Palette shrine = {{'R', rgb(0xB0382A)}, {'r', rgb(0x7A1E14)}, {'D', rgb(0x2A1A10)},
                            {'G', rgb(0xF0C030)}, {'g', rgb(0xB88A10)}, {'o', outline}, {'F', rgb(0xFF8A1A)},
                            {'Y', rgb(0xFFE060)}};
    img.paint(12, 0,
              {"..........oYo.........",
               ".........oYFYo........",
               "..........oFo.........",
               "..........oGo.........",
               ".........oGGgo........",
               "........oGGGggo.......",
               ".......oGGGGgggo......",
               "......oGGGGGggggo.....",
               ".....oooooooooooooo...",
               ".....oRRRRRRRRRRRro...",
               ".....oRRrRRRRRRrRro...",
               ".....oRRrRRDDRRrRro...",
               ".....oRRrRDDDDRrRro...",
               ".....oRRrRDDDDRrRro...",
               ".....oRRrRDDDDRrRro...",
               ".....oRRrRDDDDRrRro...",
               ".....oooooooooooooo..."},
              shrine);
    return img;
}

// ---------------------------------------------------------------------------------------------

Image arrow() {
    Image img(8, 3);
    img.paint(0, 0,
              {"rw....H.",
               "SSSSSSHH",
               "rw....H."},
              {{'r', rgb(0xD02A2A)}, {'w', rgb(0xF0F0F0)}, {'S', rgb(0x7A4E22)}, {'H', rgb(0x303338)}});
    return img;
}

// A light, seamless ground tile: sand with faint grass and pebbles, pale enough for black text.
Image background() {
    Image img(32, 32);
    const std::uint32_t base = rgb(0xF1EBD6);
    const std::uint32_t speckles[] = {rgb(0xE7E0C6), rgb(0xEAE6CC), rgb(0xE2E6C8), rgb(0xF6F2E2)};
    Noise noise(0x7A11u);
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            const double r = noise.unit();
            img.set(x, y, r < 0.22 ? speckles[noise.next() % 4] : base);
        }
    // A few blades of grass, wrapped so the tile joins seamlessly.
    for (int i = 0; i < 9; ++i) {
        const int x = static_cast<int>(noise.next() % 32);
        const int y = static_cast<int>(noise.next() % 32);
        img.set(x, y, rgb(0xD4DEB4));
        img.set(x, (y + 1) % 32, rgb(0xDCE4BE));
    }
    return img;
}

}  // namespace
// clang-format on

std::vector<std::pair<std::string, Image>> makeImages() {
    std::vector<std::pair<std::string, Image>> out;
    out.emplace_back("img/arrow.png", arrow());
    out.emplace_back("img/bad_house.png", house(badHouse, true));
    out.emplace_back("img/bg.png", background());
    out.emplace_back("img/house.png", house(goodHouse, false));
    out.emplace_back("img/house1.png", house(blueHouse, false));
    out.emplace_back("img/npc.png", commoner(calmLook, false));
    out.emplace_back("img/npc_angry.png", angry(angryLook));
    out.emplace_back("img/npc_converted.png", follower(convertedLook, false));
    out.emplace_back("img/npc_converted_log.png", follower(convertedLook, true));
    out.emplace_back("img/npc_dead.png", commoner(deadLook, false));
    out.emplace_back("img/npc_log.png", commoner(calmLook, true));
    out.emplace_back("img/player.png", playerLook(playerColours, false));
    out.emplace_back("img/player_log.png", playerLook(playerColours, true));
    out.emplace_back("img/temple.png", temple());
    out.emplace_back("img/tree1.png", broadleaf());
    out.emplace_back("img/tree2.png", pine());
    out.emplace_back("img/tree3.png", autumnPoplar());
    out.emplace_back("img/tree4.png", blossom());
    return out;
}

}  // namespace assetgen
