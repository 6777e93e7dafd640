/*
 * Turns the two content files into checked recipes: the game file gives the templates, the levels
 * file the chances that weigh them. ReadDirectory parses both, then runs ReadGame before
 * ReadLevels, because a level record is checked against the number of templates the game file
 * defined. Helpers read one kind of entry each and check it on its own; rules that tie entries
 * together, such as a mage's fireball, a walk over a gap or a material name, are checked in
 * ReadGame once both sides are known. A broken rule is reported through Fail on the node at fault,
 * and the code after a Fail relies on it not returning.
 */
#include "game/content/ContentLoader.h"

#include "game/content/ContentError.h"
#include "game/content/ContentLimits.h"
#include "game/content/RecipeReader.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>

namespace {

using Segment = PlatformRecipe::Segment;

// The hero stands at angle 180 degrees of the unturned first platform (x = 0, z = -1.5), on the
// border of segments 11 and 12; both must carry it.
constexpr int kHeroSegments[] = {11, 12};
constexpr float kSegmentDegrees = TowerGeometry::kSegmentDegrees;
// Materials the factories use by role; each must be defined.
constexpr const char* kRoleMaterials[] = {"level", "trap",  "highTrap", "end",
                                          "splat", "speed", "row"};

// Words for the message about a misplaced location. There is no default case, so the compiler can
// warn when a new Segment is left out; the final return only serves a value outside the enum.
const char* SegmentName(Segment s) {
    switch (s) {
        case Segment::Plain:
            return "plain";
        case Segment::Trap:
            return "trap";
        case Segment::HighTrap:
            return "high trap";
        case Segment::Gap:
            return "gap";
    }
    return "?";
}

// Wraps an angle of any size or sign into one turn before dividing: -10 becomes 350, and 350 / 15
// gives segment 23. The last modulo matters for a tiny negative angle, where adding 360 rounds to
// exactly 360 and the division would give an index one past the end.
int SegmentAt(float degrees) {
    float a = std::fmod(degrees, 360.0f);
    if (a < 0)
        a += 360.0f;
    return static_cast<int>(a / kSegmentDegrees) % ContentLoader::segmentCount;
}

// The entry labelled with its name when it has one: platforms[3] "zigzag".
ContentNode Named(const ContentNode& node) {
    // Only peeks at the name to improve later messages. A missing name or one that is not a string
    // leaves the node unlabelled here; UniqueName is where the name is really read.
    if (node.Has("name") && node.Json()["name"].is_string()) {
        return node.Labelled(node.Json()["name"].get<std::string>());
    }
    return node;
}

std::vector<ContentNode> NamedElements(const ContentNode& array, size_t most,
                                       std::string_view what) {
    std::vector<ContentNode> out;
    for (const ContentNode& e : array.Elements(most, what))
        out.push_back(Named(e));
    return out;
}

// The caller owns the set and so decides which entries compete for names. Platforms share theirs
// with the end platform and bonuses with the coin, while a unit and a fireball may carry the same
// name.
std::string UniqueName(const ContentNode& node, std::set<std::string>& names, const char* kind) {
    std::string name = node.Field("name").String();
    if (name.empty())
        node.Field("name").Fail("a name must not be empty");
    // The insertion is both the test and the record: second is false when the name was already in
    // the set.
    if (!names.insert(name).second)
        node.Fail(fmt::format("a second {} named \"{}\"", kind, name));
    return name;
}

// The four radius and thickness fields are required; the trap fields are optional and keep the
// defaults of PlatformGeometry when absent. Each number is first held to its own range, then the
// radii are compared with each other.
PlatformGeometry ReadGeometry(const ContentNode& n) {
    n.AllowOnly({"innerRadius", "outerRadius", "thickness", "unitRadius", "trapRaise", "trapRidges",
                 "highTrapHeight", "highTrapSpikes"});
    PlatformGeometry g;
    g.innerRadius = n.Field("innerRadius").Float(0.05f, 10.0f);
    g.outerRadius = n.Field("outerRadius").Float(0.1f, 10.0f);
    g.thickness = n.Field("thickness").Float(0.01f, 2.0f);
    g.unitRadius = n.Field("unitRadius").Float(0.1f, 10.0f);
    if (auto f = n.OptionalField("trapRaise"))
        g.trapRaise = f->Float(0.01f, 1.0f);
    if (auto f = n.OptionalField("trapRidges"))
        g.trapRidges = f->Int(1, 8);
    if (auto f = n.OptionalField("highTrapHeight"))
        g.highTrapHeight = f->Float(0.05f, 3.0f);
    if (auto f = n.OptionalField("highTrapSpikes"))
        g.highTrapSpikes = f->Int(1, 8);
    // The separate ranges overlap, so they cannot ensure this: an inner radius of 3 and an outer
    // one of 2 both pass alone.
    if (g.innerRadius >= g.outerRadius)
        n.Fail("innerRadius must be smaller than outerRadius");
    // Both comparisons include equality, so units may not stand exactly on either edge of the
    // ring.
    if (g.unitRadius <= g.innerRadius || g.unitRadius >= g.outerRadius) {
        n.Fail("unitRadius must lie between innerRadius and outerRadius");
    }
    return g;
}

// Reads the segments before the locations, because each location is checked against the segment
// under it. The check of the length must also come first: it keeps the index from SegmentAt inside
// p.segments.
PlatformRecipe ReadPlatform(const ContentNode& n, std::set<std::string>& names) {
    n.AllowOnly({"name", "segments", "locations"});
    PlatformRecipe p;
    p.name = UniqueName(n, names, "platform");
    ContentNode segments = n.Field("segments");
    std::string text = segments.String();
    if (text.size() != static_cast<size_t>(ContentLoader::segmentCount)) {
        segments.Fail(fmt::format("expected {} segments, found {}", ContentLoader::segmentCount,
                                  text.size()));
    }
    for (size_t k = 0; k < text.size(); ++k) {
        char c = text[k];
        if (c != 'P' && c != 'T' && c != 'H' && c != '.') {
            segments.Fail(
                fmt::format("segment {} is '{}'; use P (plain), T (trap), H (high trap) "
                            "or . (gap)",
                            k, c));
        }
        // The letter itself is the stored value of the Segment, so the test above is what keeps
        // unknown values out of the enum.
        p.segments.push_back(static_cast<Segment>(c));
    }
    if (text.find('.') == std::string::npos) {
        segments.Fail("a platform needs at least one gap, or nobody could ever pass it");
    }
    if (auto locations = n.OptionalField("locations")) {
        for (const ContentNode& l : locations->Elements(ContentLimits::locations, "locations")) {
            l.AllowOnly({"angle", "distance"});
            LocationRecipe r;
            // The upper bound stops just short of a full turn, so a position is written as 0 and
            // not also as 360.
            r.angle = l.Field("angle").Float(0.0f, 359.999f);
            r.distance = l.Field("distance").Float(0.0f, 360.0f);
            // For example, an angle of 100 falls on segment 6 (100 / 15 = 6.67), so the seventh
            // letter of the text must be P.
            Segment under = p.segments[static_cast<size_t>(SegmentAt(r.angle))];
            if (under != Segment::Plain) {
                l.Field("angle").Fail(
                    fmt::format("a unit at {} degrees would stand on segment {}, "
                                "a {}; locations must be on plain segments",
                                r.angle, SegmentAt(r.angle), SegmentName(under)));
            }
            p.locations.push_back(r);
        }
    }
    return p;
}

// A walker placed at `location` walks `distance` degrees in the sense `direction` and back; it
// must not walk over a gap.
void CheckWalk(const ContentNode& where, const PlatformRecipe& p, const LocationRecipe& l,
               const UnitRecipe& unit) {
    // Only units that walk are checked; a mage or a unit with canMove off passes at any location.
    if (unit.isMage || !unit.canMove)
        return;
    const float step = 1.0f;  // degrees; segments are 15 wide
    // One-degree steps sample a segment many times, so a gap cannot be jumped over between two
    // samples. From 10 degrees in direction -1, a distance of 20 ends at -10, which SegmentAt
    // wraps to segment 23. Traps on the way are allowed; only a gap refuses the walk.
    for (float walked = 0.0f; walked <= l.distance; walked += step) {
        float at = l.angle + static_cast<float>(unit.direction) * walked;
        int k = SegmentAt(at);
        if (p.segments[static_cast<size_t>(k)] == Segment::Gap) {
            where.Fail(
                fmt::format("unit \"{}\" placed at {} degrees would walk over the gap at "
                            "segment {} within its {} degrees",
                            unit.model.name, l.angle, k, l.distance));
        }
    }
}

// Serves both units and fireballs, which share one form; the flag says which list the entry came
// from. The name of a mage's fireball is only stored here, and ReadGame checks that it exists.
UnitRecipe ReadUnit(const ContentNode& n, bool fireball) {
    UnitRecipe u;
    // The list names the keys this function reads itself, beyond those that belong to a model.
    u.model = RecipeReader::Model(n, {"isMage", "direction", "canMove", "fireball"});
    u.isFireball = fireball;
    u.isMage = n.Bool("isMage", false);
    if (auto d = n.OptionalField("direction")) {
        u.direction = d->Int(-1, 1);
        // The range -1 to 1 still lets 0 through. CheckWalk multiplies the walked degrees by the
        // direction, so with 0 it would test the starting point over and over.
        if (u.direction == 0)
            d->Fail("direction must be 1 or -1");
    }
    u.canMove = n.Bool("canMove", true);
    if (fireball && u.isMage)
        n.Field("isMage").Fail("a fireball cannot be a mage");
    if (u.isMage) {
        u.fireball = n.Field("fireball").String();
    } else if (n.Has("fireball")) {
        // A stray fireball name on a unit that is no mage is refused instead of ignored, so a
        // forgotten isMage shows up at load time.
        n.Field("fireball").Fail("only a mage throws fireballs");
    }
    if (!u.model.root.collider)
        n.Fail("a unit needs a collider on its root (it is deadly)");
    return u;
}

BonusRecipe ReadBonus(const ContentNode& n) {
    BonusRecipe b;
    b.model = RecipeReader::Model(n, {"bonusType"});
    ContentNode type = n.Field("bonusType");
    // The comparison is exact, including case: "coin" is refused where "Coin" is accepted.
    std::string t = type.String();
    if (t == "Speed") {
        b.bonusType = BonusType::Speed;
    } else if (t == "Armor") {
        b.bonusType = BonusType::Armor;
    } else if (t == "Coin") {
        b.bonusType = BonusType::Coin;
    } else if (t == "Time") {
        b.bonusType = BonusType::Time;
    } else {
        type.Fail(fmt::format("\"{}\" is not one of Speed, Armor, Coin, Time", t));
    }
    if (!b.model.root.collider)
        n.Fail("a bonus needs a collider on its root (the hero touches it)");
    return b;
}

// The position in the list decides the price rule. Skin 0 may cost anything in the range,
// including nothing; the skins up to firstLevelSkin need a price above 0; from firstLevelSkin on,
// the price is a level number and has one permitted value.
SkinRecipe ReadSkin(const ContentNode& n, int index, std::set<std::string>& names) {
    n.AllowOnly({"name", "mesh", "color", "price"});
    SkinRecipe s;
    s.name = UniqueName(n, names, "skin");
    s.mesh = RecipeReader::Mesh(n.Field("mesh"));
    s.color = n.Field("color").Color();
    ContentNode price = n.Field("price");
    s.price = price.Int(0, 1000000);
    if (index >= 1 && index < ContentLoader::firstLevelSkin && s.price <= 0) {
        price.Fail("a coin skin needs a price above 0");
    }
    if (index >= ContentLoader::firstLevelSkin) {
        // Cage level L frees skin (L + 1) / 10 + 11; it becomes usable at level L + 1.
        int32_t required = (index - (ContentLoader::firstLevelSkin - 1)) * 10;
        if (s.price != required) {
            price.Fail(
                fmt::format("level skin {} is freed on cage level {} and so becomes usable "
                            "at level {}; its price must be {}",
                            index, required - 1, required, required));
        }
    }
    return s;
}

void CheckMaterial(const GameRecipes& g, const ContentNode& where, const PieceRecipe& piece) {
    // A piece without a mesh is exempt, so its material name is not looked up. The node passed in
    // belongs to the whole model; the message names the piece.
    if (piece.mesh && !g.materials.count(piece.material)) {
        where.Fail(fmt::format("piece \"{}\" uses the material \"{}\", which is not defined",
                               piece.name, piece.material));
    }
}

void CheckModel(const GameRecipes& g, const ContentNode& where, const ModelRecipe& m) {
    CheckMaterial(g, where, m.root);
    for (const PieceRecipe& c : m.children)
        CheckMaterial(g, where, c);
}

// Reads a list of weights matched to templates by position. An absent list gives an empty result,
// and a list may be shorter than the templates but not longer: 4 weights for 3 unit templates are
// refused, since the fourth would have nothing to weigh. The weights are stored as written and
// need not add up to anything.
std::vector<float> Weights(const ContentNode& record, const char* key, size_t templates,
                           const char* what) {
    std::vector<float> weights;
    auto field = record.OptionalField(key);
    if (!field)
        return weights;
    std::vector<ContentNode> elements = field->Elements();
    if (elements.size() > templates) {
        field->Fail(fmt::format("{} weights for {} {}", elements.size(), templates, what));
    }
    for (const ContentNode& w : elements)
        weights.push_back(w.Float(0.0f, 1e6f));
    return weights;
}

// Needs the templates in g to be complete, because their counts bound the lists. Only
// platformChances must have an entry; the other three may be absent or empty.
LevelChances ReadRecord(const ContentNode& n, const GameRecipes& g) {
    n.AllowOnly(
        {"isBonus", "platformChances", "platformSetChances", "unitChances", "bonusChances"});
    LevelChances c;
    c.isBonus = n.Bool("isBonus", false);
    c.platformChances = Weights(n, "platformChances", g.platforms.size(), "platform templates");
    if (c.platformChances.empty()) {
        n.Fail("platformChances must weigh at least the first platform template");
    }
    c.platformSetChances = Weights(n, "platformSetChances", g.platformSets.size(), "platform sets");
    c.unitChances = Weights(n, "unitChances", g.units.size(), "unit templates");
    c.bonusChances = Weights(n, "bonusChances", g.bonuses.size(), "bonus templates");
    return c;
}

}  // namespace

// The order of the reads matters: platforms come before the sets that index them, fireballs before
// the mages that name them, and units before the walk check. The recipes keep the order of the
// file, which the level weights and the skin rules depend on.
GameRecipes ContentLoader::ReadGame(const ContentNode& root) {
    root.AllowOnly({"geometry", "materials", "platforms", "platformSets", "platformEnd", "units",
                    "fireballs", "bonuses", "bonusCoin", "bonusLimits", "walls", "cage", "cageUnit",
                    "skins", "speedParticles", "rowParticles", "themes", "splatColors"});
    GameRecipes g;
    g.geometry = ReadGeometry(root.Field("geometry"));

    ContentNode materials = root.Field("materials");
    // The count is checked here by hand, since Members is given no limit. The object test comes
    // first because an array has a size too; a value of the wrong kind is left for Members to deal
    // with.
    if (materials.Json().is_object() && materials.Json().size() > ContentLimits::materials) {
        materials.Fail(fmt::format("{} materials; at most {}", materials.Json().size(),
                                   ContentLimits::materials));
    }
    for (const auto& [name, node] : materials.Members()) {
        g.materials[name] = RecipeReader::Material(node);
    }
    // These names are looked up by role and not through a piece, so CheckMaterial would not notice
    // that one is missing.
    for (const char* role : kRoleMaterials) {
        if (!g.materials.count(role)) {
            root.Field("materials").Fail(fmt::format("the material \"{}\" is required", role));
        }
    }

    std::set<std::string> names;
    // The nodes are kept beside the recipes, with the same index in both, so that later checks can
    // point at the entry in the file.
    std::vector<ContentNode> platformNodes =
        NamedElements(root.Field("platforms"), ContentLimits::platforms, "platform templates");
    for (const ContentNode& p : platformNodes)
        g.platforms.push_back(ReadPlatform(p, names));
    if (g.platforms.empty())
        root.Field("platforms").Fail("at least one platform template is needed");
    const PlatformRecipe& first = g.platforms.front();
    for (int k : kHeroSegments) {
        if (first.segments[static_cast<size_t>(k)] != Segment::Plain) {
            platformNodes.front()
                .Field("segments")
                .Fail(fmt::format("the first platform carries the hero at the start and after a "
                                  "revival: segment {} "
                                  "must be plain",
                                  k));
        }
    }

    if (auto sets = root.OptionalField("platformSets")) {
        for (const ContentNode& s : sets->Elements(ContentLimits::platformSets, "platform sets")) {
            s.AllowOnly({"first", "second", "angle"});
            // The last valid index, as the range of Int includes both ends: with 5 templates,
            // first and second may be 0 to 4. ReadPlatform has already run for all of them, and
            // the list is known not to be empty, so this is at least 0.
            const int32_t n = static_cast<int32_t>(g.platforms.size()) - 1;
            PlatformSet set;
            set.first = s.Field("first").Int(0, n);
            set.second = s.Field("second").Int(0, n);
            set.angle = s.Field("angle").Float(-360.0f, 360.0f);
            g.platformSets.push_back(set);
        }
    }

    UniqueName(root.Field("platformEnd"), names, "platform");  // copies are told apart by name
    g.platformEnd = RecipeReader::Model(root.Field("platformEnd"));
    if (!g.platformEnd.root.collider) {
        root.Field("platformEnd")
            .Fail("the end platform needs a collider on its root (it carries End)");
    }

    // Filled before the units are read, so that a mage's fireball can be checked as soon as the
    // mage is known, wherever the two stand in the file.
    std::set<std::string> fireballNames;
    for (const ContentNode& f :
         NamedElements(root.Field("fireballs"), ContentLimits::fireballs, "fireballs")) {
        UniqueName(f, fireballNames, "fireball");
        g.fireballs.push_back(ReadUnit(f, true));
    }
    std::set<std::string> unitNames;
    std::vector<ContentNode> unitNodes =
        NamedElements(root.Field("units"), ContentLimits::units, "unit templates");
    for (const ContentNode& u : unitNodes) {
        UniqueName(u, unitNames, "unit");
        UnitRecipe unit = ReadUnit(u, false);
        if (unit.isMage && !fireballNames.count(unit.fireball)) {
            u.Field("fireball").Fail(fmt::format("no fireball is named \"{}\"", unit.fireball));
        }
        g.units.push_back(std::move(unit));
    }
    // Tests each location against each unit template, so one walker that would cross a gap is
    // enough to refuse the location. A new unit can therefore make an existing platform fail to
    // load.
    for (size_t i = 0; i < g.platforms.size(); ++i) {
        const PlatformRecipe& p = g.platforms[i];
        for (size_t l = 0; l < p.locations.size(); ++l) {
            // The location recipe does not know its place in the file, so its node is fetched
            // again by index for the message.
            ContentNode where = platformNodes[i].Field("locations").Elements()[l];
            for (const UnitRecipe& u : g.units)
                CheckWalk(where, p, p.locations[l], u);
        }
    }

    std::set<std::string> bonusNames;
    for (const ContentNode& b :
         NamedElements(root.Field("bonuses"), ContentLimits::bonuses, "bonus templates")) {
        UniqueName(b, bonusNames, "bonus");
        g.bonuses.push_back(ReadBonus(b));
    }
    ContentNode coin = root.Field("bonusCoin");
    // The coin may not share a name with a listed bonus, but it is not added to g.bonuses, so it
    // takes no entry in bonusLimits and no weight in bonusChances.
    UniqueName(coin, bonusNames, "bonus");
    g.bonusCoin = ReadBonus(coin);
    if (g.bonusCoin.bonusType != BonusType::Coin) {
        coin.Field("bonusType").Fail("the coin bonus must be of type Coin");
    }
    ContentNode limits = root.Field("bonusLimits");
    for (const ContentNode& l : limits.Elements(ContentLimits::bonuses, "bonus limits"))
        g.bonusLimits.push_back(l.Int());
    // Limits belong to bonuses by position, so the two lists must be equally long; adding a bonus
    // means adding its limit as well.
    if (g.bonusLimits.size() != g.bonuses.size()) {
        limits.Fail(
            fmt::format("{} limits for {} bonuses", g.bonusLimits.size(), g.bonuses.size()));
    }

    std::set<std::string> wallNames;
    for (const ContentNode& w : NamedElements(root.Field("walls"), ContentLimits::walls, "walls")) {
        UniqueName(w, wallNames, "wall");
        g.walls.push_back(RecipeReader::Model(w));
    }
    if (g.walls.empty())
        root.Field("walls").Fail("at least one wall design is needed");

    ContentNode cage = root.Field("cage");
    g.cage = RecipeReader::Model(cage);
    if (!g.cage.root.collider)
        cage.Fail("the cage needs a collider on its root (it carries Cage and End)");
    ContentNode cageUnit = root.Field("cageUnit");
    g.cageUnit.model = RecipeReader::Model(cageUnit, {"bubble"});
    g.cageUnit.bubble = cageUnit.Field("bubble").String();
    bool bubbleFound = false;
    // The root comes before its children, so a mesh on the root already meets the rule.
    bool meshBeforeBubble = g.cageUnit.model.root.mesh.has_value();
    // Stops at the bubble, so neither its own mesh nor one after it counts. With no mesh on the
    // root, the children body, bubble pass if body has a mesh, while bubble, body fail.
    for (const PieceRecipe& c : g.cageUnit.model.children) {
        if (c.name == g.cageUnit.bubble) {
            bubbleFound = true;
            break;
        }
        meshBeforeBubble = meshBeforeBubble || c.mesh.has_value();
    }
    if (!bubbleFound) {
        cageUnit.Field("bubble").Fail(fmt::format("no child is named \"{}\"", g.cageUnit.bubble));
    }
    if (!meshBeforeBubble) {
        cageUnit.Fail(
            "the character's mesh must come before the bubble (the first mesh found "
            "wears the freed skin)");
    }

    std::set<std::string> skinNames;
    std::vector<ContentNode> skins =
        NamedElements(root.Field("skins"), ContentLimits::skins, "skins");
    // An exact count is needed and not just a maximum, because ReadSkin gives the positions a
    // meaning; a missing skin would shift the ones after it under other price rules.
    if (skins.size() != static_cast<size_t>(skinCount)) {
        root.Field("skins").Fail(
            fmt::format("expected {} skins, found {}", skinCount, skins.size()));
    }
    for (size_t i = 0; i < skins.size(); ++i) {
        g.skins.push_back(ReadSkin(skins[i], static_cast<int>(i), skinNames));
    }

    g.speedParticles = RecipeReader::Particles(root.Field("speedParticles"));
    g.rowParticles = RecipeReader::Particles(root.Field("rowParticles"));
    for (const ContentNode& t : root.Field("themes").Elements(ContentLimits::themes, "themes")) {
        g.themes.push_back(RecipeReader::Texture(t));
    }
    if (g.themes.empty())
        root.Field("themes").Fail("at least one theme texture is needed");
    for (const ContentNode& t :
         root.Field("splatColors").Elements(ContentLimits::splatColors, "splat textures")) {
        g.splatColors.push_back(RecipeReader::Texture(t));
    }
    if (g.splatColors.empty())
        root.Field("splatColors").Fail("at least one splat texture is needed");

    // Material names are checked last, over the finished recipes. Wall, bonus and fireball nodes
    // were not kept by the loops above, so they are gathered again; the order is the same, so
    // index i still pairs each node with its recipe.
    CheckModel(g, root.Field("platformEnd"), g.platformEnd);
    for (size_t i = 0; i < g.units.size(); ++i)
        CheckModel(g, unitNodes[i], g.units[i].model);
    std::vector<ContentNode> fireballNodes =
        NamedElements(root.Field("fireballs"), ContentLimits::fireballs, "fireballs");
    for (size_t i = 0; i < g.fireballs.size(); ++i)
        CheckModel(g, fireballNodes[i], g.fireballs[i].model);
    std::vector<ContentNode> bonusNodes =
        NamedElements(root.Field("bonuses"), ContentLimits::bonuses, "bonus templates");
    for (size_t i = 0; i < g.bonuses.size(); ++i)
        CheckModel(g, bonusNodes[i], g.bonuses[i].model);
    CheckModel(g, coin, g.bonusCoin.model);
    std::vector<ContentNode> wallNodes =
        NamedElements(root.Field("walls"), ContentLimits::walls, "walls");
    for (size_t i = 0; i < g.walls.size(); ++i)
        CheckModel(g, wallNodes[i], g.walls[i]);
    CheckModel(g, cage, g.cage);
    CheckModel(g, cageUnit, g.cageUnit.model);
    return g;
}

// Expects g from a finished ReadGame. The introduction is read by the same rules as a table record
// but stands outside the table, so it has its own bonus check.
LevelRecipes ContentLoader::ReadLevels(const ContentNode& root, const GameRecipes& g) {
    root.AllowOnly({"introLevel", "levels"});
    LevelRecipes r;
    ContentNode intro = root.Field("introLevel");
    r.introLevel = ReadRecord(intro, g);
    if (r.introLevel.isBonus) {
        intro.Field("isBonus").Fail("the introduction ends in a cage and cannot be a bonus level");
    }
    ContentNode levels = root.Field("levels");
    std::vector<ContentNode> records = levels.Elements(ContentLimits::levels, "level records");
    for (const ContentNode& record : records)
        r.levels.push_back(ReadRecord(record, g));
    // Must come before the loop below, where size() - 1 on an empty table would wrap to a huge
    // index.
    if (r.levels.empty())
        levels.Fail("at least one level record is needed");
    // A cage level (the last record serves the levels past the table) must not be a bonus level.
    for (int32_t level = 9; level < 89; level += 10) {
        // Visits levels 9, 19 and so on up to 79. With 50 records, levels 59, 69 and 79 all fall
        // on record 49, so the last record of a short table may not be a bonus level either.
        size_t i = std::min(static_cast<size_t>(level), r.levels.size() - 1);
        if (r.levels[i].isBonus) {
            records[i].Fail(
                fmt::format("level {} ends in a cage and cannot be a bonus level", level));
        }
    }
    return r;
}

// Both files are parsed before either is interpreted, so broken JSON in the levels file is
// reported ahead of a wrong value in the game file. The full path goes with each document and
// becomes the file name in messages.
ContentLoader::Files ContentLoader::ReadDirectory(const std::string& directory) {
    const std::filesystem::path dir(directory);
    const std::string gamePath = (dir / gameFile).string();
    const std::string levelsPath = (dir / levelsFile).string();
    nlohmann::json gameJson = ReadContentFile(gamePath);
    nlohmann::json levelsJson = ReadContentFile(levelsPath);
    Files files;
    files.game = ReadGame(ContentNode(gameJson, gamePath));
    files.levels = ReadLevels(ContentNode(levelsJson, levelsPath), files.game);
    return files;
}
