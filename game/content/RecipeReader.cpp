/*
 * Turns content nodes into recipe structs and rejects bad input where it is found, through Fail on
 * the node concerned. Each reader starts from the recipe's defaults, overwrites the fields that
 * are present, and then checks the rules that tie several fields together. Model reads its root
 * and children through ReadPiece, which calls Mesh and Collider, and Mesh calls Shape. Material,
 * Texture and Particles stand apart: a piece keeps only its material's name as text. The readers
 * share no state, so they may be called in any order.
 */
#include "game/content/RecipeReader.h"

#include "game/content/ContentLimits.h"

#include <fmt/format.h>

#include <set>
#include <vector>

namespace {

// Sizes of generated geometry: positive and at most this many world units.
constexpr float kMaxSize = 100.0f;
constexpr float kMinSize = 1e-3f;

// Maps the node's text to an enum value by exact, case-sensitive comparison, taking the first
// match. The names passed over are collected on the way, so after a full miss the list holds them
// all: "cube" as a collider shape gives "cube" is not one of sphere, box, capsule, hull. Nothing
// is returned after Fail, so this relies on Fail throwing.
template <typename E>
E Enum(const ContentNode& node, std::initializer_list<std::pair<std::string_view, E>> names) {
    std::string s = node.String();
    std::string list;
    for (const auto& [name, value] : names) {
        if (name == s)
            return value;
        list += (list.empty() ? "" : ", ") + std::string(name);
    }
    node.Fail(fmt::format("\"{}\" is not one of {}", s, list));
}

// The fallback is returned without a range check; only a value written in the content is held to
// the limits.
float Size(const ContentNode& n, std::string_view key, float fallback) {
    auto f = n.OptionalField(key);
    return f ? f->Float(kMinSize, kMaxSize) : fallback;
}

// Checks each component on its own, so [1, 0, 1] fails at the second one, because 0 is below
// 0.001. The error is raised on the field rather than on the object around it.
glm::vec3 Size3(const ContentNode& n, std::string_view key, glm::vec3 fallback) {
    auto f = n.OptionalField(key);
    if (!f)
        return fallback;
    glm::vec3 v = f->Vec3();
    for (int i = 0; i < 3; ++i) {
        if (v[i] < kMinSize || v[i] > kMaxSize) {
            f->Fail(fmt::format("every size must lie in [{}, {}]", kMinSize, kMaxSize));
        }
    }
    return v;
}

}  // namespace

// The kind is read first because it decides which other fields may appear. After that switch the
// optional fields are read without looking at the kind again: a field that does not belong has
// already been refused, so its member just keeps its default. A new kind needs an entry in the
// name table and a case with its field list.
ShapeRecipe RecipeReader::Shape(const ContentNode& n) {
    using K = ShapeRecipe::Kind;
    ShapeRecipe s;
    s.kind = Enum<K>(n.Field("shape"), {{"sphere", K::Sphere},
                                        {"icosphere", K::Icosphere},
                                        {"box", K::Box},
                                        {"cylinder", K::Cylinder},
                                        {"cone", K::Cone},
                                        {"capsule", K::Capsule},
                                        {"torus", K::Torus},
                                        {"ringSector", K::RingSector}});
    switch (s.kind) {
        case K::Sphere:
            n.AllowOnly({"shape", "radius", "segments", "position", "rotation", "scale"});
            break;
        case K::Icosphere:
            n.AllowOnly({"shape", "radius", "subdivisions", "position", "rotation", "scale"});
            break;
        case K::Box:
            n.AllowOnly({"shape", "size", "position", "rotation", "scale"});
            break;
        case K::Cylinder:
        case K::Cone:
        case K::Capsule:
            n.AllowOnly({"shape", "radius", "height", "segments", "position", "rotation", "scale"});
            break;
        case K::Torus:
            n.AllowOnly({"shape", "majorRadius", "minorRadius", "segments", "position", "rotation",
                         "scale"});
            break;
        case K::RingSector:
            n.AllowOnly({"shape", "innerRadius", "outerRadius", "start", "sweep", "thickness",
                         "segments", "position", "rotation", "scale"});
            break;
    }
    s.radius = Size(n, "radius", s.radius);
    s.height = Size(n, "height", s.height);
    s.size = Size3(n, "size", s.size);
    s.majorRadius = Size(n, "majorRadius", s.majorRadius);
    s.minorRadius = Size(n, "minorRadius", s.minorRadius);
    // Read directly and not through Size, whose lower limit is above zero: an inner radius of 0 is
    // valid and leaves no hole.
    if (auto f = n.OptionalField("innerRadius"))
        s.innerRadius = f->Float(0.0f, kMaxSize);
    s.outerRadius = Size(n, "outerRadius", s.outerRadius);
    if (auto f = n.OptionalField("start"))
        s.startDegrees = f->Float(-360.0f, 360.0f);
    if (auto f = n.OptionalField("sweep"))
        s.sweepDegrees = f->Float(1.0f, 360.0f);
    s.thickness = Size(n, "thickness", s.thickness);
    if (auto f = n.OptionalField("segments"))
        s.segments = f->Int(3, 128);
    if (auto f = n.OptionalField("subdivisions"))
        s.subdivisions = f->Int(0, 4);
    s.position = n.Vec3("position", s.position);
    s.rotation = n.Vec3("rotation", s.rotation);
    // Scale goes through Size3 too, so zero and negative (mirroring) factors are refused.
    s.scale = Size3(n, "scale", s.scale);
    // These checks run after all fields are read, so a value given alone is compared with the
    // default of its partner. The kind test keeps them from judging defaults that the chosen shape
    // does not use.
    if (s.kind == K::RingSector && s.innerRadius >= s.outerRadius) {
        n.Fail("innerRadius must be smaller than outerRadius");
    }
    // The height includes both round ends, which take up one radius each. With radius 0.5 a height
    // of 1 passes and leaves no straight part, while 0.9 fails.
    if (s.kind == K::Capsule && s.height < 2.0f * s.radius) {
        n.Fail("a capsule's height must be at least twice its radius");
    }
    if (s.kind == K::Torus && s.minorRadius >= s.majorRadius) {
        n.Fail("minorRadius must be smaller than majorRadius");
    }
    return s;
}

// Without "shapes" the node itself is the single shape, and Shape checks its fields. With "shapes"
// no other field may stand beside it, so the two forms cannot be mixed.
MeshRecipe RecipeReader::Mesh(const ContentNode& n) {
    MeshRecipe mesh;
    if (n.Has("shapes")) {
        n.AllowOnly({"shapes"});
        for (const ContentNode& e : n.Field("shapes").Elements(ContentLimits::shapes, "shapes"))
            mesh.shapes.push_back(Shape(e));
        if (mesh.shapes.empty())
            n.Field("shapes").Fail("a mesh needs at least one shape");
    } else {
        mesh.shapes.push_back(Shape(n));
    }
    return mesh;
}

ColliderRecipe RecipeReader::Collider(const ContentNode& n) {
    using K = ColliderRecipe::Kind;
    ColliderRecipe c;
    c.kind = Enum<K>(
        n.Field("shape"),
        {{"sphere", K::Sphere}, {"box", K::Box}, {"capsule", K::Capsule}, {"hull", K::Hull}});
    switch (c.kind) {
        case K::Sphere:
            n.AllowOnly({"shape", "radius", "center", "isTrigger"});
            break;
        case K::Box:
            n.AllowOnly({"shape", "size", "center", "isTrigger"});
            break;
        case K::Capsule:
            n.AllowOnly({"shape", "radius", "height", "center", "isTrigger"});
            break;
        // A hull takes no dimensions and no center.
        case K::Hull:
            n.AllowOnly({"shape", "isTrigger"});
            break;
    }
    c.radius = Size(n, "radius", c.radius);
    c.height = Size(n, "height", c.height);
    c.size = Size3(n, "size", c.size);
    c.center = n.Vec3("center", c.center);
    c.isTrigger = n.Bool("isTrigger", c.isTrigger);
    if (c.kind == K::Capsule && c.height < 2.0f * c.radius) {
        n.Fail("a capsule's height must be at least twice its radius");
    }
    return c;
}

MaterialRecipe RecipeReader::Material(const ContentNode& n) {
    n.AllowOnly({"color", "emission", "transparent", "lit", "rim"});
    MaterialRecipe m;
    m.color = n.Field("color").Color();
    // Only three components of the colour are kept.
    if (auto e = n.OptionalField("emission"))
        m.emission = glm::vec3(e->Color());
    m.transparent = n.Bool("transparent", m.transparent);
    m.lit = n.Bool("lit", m.lit);
    if (auto r = n.OptionalField("rim"))
        m.rim = r->Float(0.0f, 1.0f);
    return m;
}

TextureRecipe RecipeReader::Texture(const ContentNode& n) {
    using K = TextureRecipe::Kind;
    TextureRecipe t;
    t.kind = Enum<K>(n.Field("kind"), {{"solid", K::Solid},
                                       {"linearGradient", K::LinearGradient},
                                       {"radialGradient", K::RadialGradient},
                                       {"stripes", K::Stripes},
                                       {"noise", K::Noise},
                                       {"blobs", K::Blobs},
                                       {"checker", K::Checker}});
    switch (t.kind) {
        case K::Solid:
            n.AllowOnly({"kind", "size", "a"});
            break;
        case K::LinearGradient:
            n.AllowOnly({"kind", "size", "a", "b", "angle"});
            break;
        case K::RadialGradient:
            n.AllowOnly({"kind", "size", "a", "b"});
            break;
        case K::Stripes:
            n.AllowOnly({"kind", "size", "a", "b", "count", "angle", "softness"});
            break;
        case K::Noise:
            n.AllowOnly({"kind", "size", "a", "b", "cells", "octaves", "seed"});
            break;
        case K::Blobs:
            n.AllowOnly({"kind", "size", "a", "colors", "count", "minRadius", "maxRadius", "seed"});
            break;
        case K::Checker:
            n.AllowOnly({"kind", "size", "a", "b", "cells"});
            break;
    }
    if (auto f = n.OptionalField("size"))
        t.size = f->Int(4, 1024);
    t.a = n.Field("a").Color();
    // Matches the field lists above: "b" is required by exactly the kinds that allow it, while "a"
    // is required by all.
    if (t.kind != K::Solid && t.kind != K::Blobs)
        t.b = n.Field("b").Color();
    if (t.kind == K::Blobs) {
        for (const ContentNode& c :
             n.Field("colors").Elements(ContentLimits::textureColors, "colours"))
            t.colors.push_back(c.Color());
        if (t.colors.empty())
            n.Field("colors").Fail("blobs need at least one colour");
    }
    if (auto f = n.OptionalField("count"))
        t.count = f->Int(1, 256);
    if (auto f = n.OptionalField("cells"))
        t.cells = f->Int(1, 256);
    if (auto f = n.OptionalField("octaves"))
        t.octaves = f->Int(1, 8);
    if (auto f = n.OptionalField("angle"))
        t.angle = f->Float(-360.0f, 360.0f);
    if (auto f = n.OptionalField("softness"))
        t.softness = f->Float(0.0f, 1.0f);
    if (auto f = n.OptionalField("minRadius"))
        t.minRadius = f->Float(0.001f, 1.0f);
    if (auto f = n.OptionalField("maxRadius"))
        t.maxRadius = f->Float(0.001f, 1.0f);
    // Tested after both reads, so setting just one radius can fail against the default of the
    // other.
    if (t.minRadius > t.maxRadius)
        n.Fail("minRadius must not exceed maxRadius");
    // The lower bound of 0 means the cast to unsigned cannot change the value.
    if (auto f = n.OptionalField("seed"))
        t.seed = static_cast<uint32_t>(f->Int(0, 1 << 30));
    return t;
}

ParticleRecipe RecipeReader::Particles(const ContentNode& n) {
    n.AllowOnly({"color", "rate", "lifetime", "speed", "size"});
    ParticleRecipe p;
    p.color = n.Field("color").Color();
    p.rate = n.Field("rate").Float(0.0f, 1000.0f);
    // Reads a required [min, max] pair straight into two members of the recipe. The length is
    // tested before the elements are indexed. Equal ends are accepted, so [2, 2] gives a fixed
    // value, while [3, 1] fails.
    auto range = [&](const char* key, float& lo, float& hi, float max) {
        ContentNode r = n.Field(key);
        std::vector<ContentNode> e = r.Elements();
        if (e.size() != 2)
            r.Fail("expected [min, max]");
        lo = e[0].Float(0.0f, max);
        hi = e[1].Float(0.0f, max);
        if (lo > hi)
            r.Fail("min must not exceed max");
    };
    range("lifetime", p.lifetimeMin, p.lifetimeMax, 10.0f);
    range("speed", p.speedMin, p.speedMax, 50.0f);
    range("size", p.sizeMin, p.sizeMax, 5.0f);
    return p;
}

// Copies the list into a vector, the form ReadPiece takes because Model has to append to its own
// list.
PieceRecipe RecipeReader::Piece(const ContentNode& n,
                                std::initializer_list<std::string_view> extra) {
    return ReadPiece(n, std::vector<std::string_view>(extra));
}

PieceRecipe RecipeReader::ReadPiece(const ContentNode& n,
                                    const std::vector<std::string_view>& extra) {
    // The views point at string literals or at names supplied by the caller, which must stay alive
    // for the duration of the call.
    std::vector<std::string_view> allowed = {
        "name", "mesh", "material", "collider", "position", "rotation", "scale", "active", "layer"};
    allowed.insert(allowed.end(), extra.begin(), extra.end());
    n.AllowOnly(allowed);
    PieceRecipe p;
    p.name = n.Field("name").String();
    if (p.name.empty())
        n.Field("name").Fail("a name must not be empty");
    // Mesh and material come together: a mesh makes the material required, and a material alone is
    // an error. A piece with neither is valid.
    if (auto m = n.OptionalField("mesh")) {
        p.mesh = Mesh(*m);
        p.material = n.Field("material").String();
    } else if (n.Has("material")) {
        n.Field("material").Fail("a material needs a mesh");
    }
    if (auto c = n.OptionalField("collider"))
        p.collider = Collider(*c);
    p.position = n.Vec3("position", p.position);
    p.rotation = n.Vec3("rotation", p.rotation);
    p.scale = Size3(n, "scale", p.scale);
    p.active = n.Bool("active", p.active);
    if (auto l = n.OptionalField("layer"))
        p.layer = l->Int(0, 31);
    return p;
}

ModelRecipe RecipeReader::Model(const ContentNode& n,
                                std::initializer_list<std::string_view> extra) {
    std::vector<std::string_view> rootExtra(extra);
    // Allowed here so that ReadPiece accepts the field on the root; the children themselves are
    // read below.
    rootExtra.push_back("children");
    ModelRecipe model;
    model.root = ReadPiece(n, rootExtra);
    model.name = model.root.name;
    if (auto c = n.OptionalField("children")) {
        std::set<std::string> names;
        for (const ContentNode& e : c->Elements(ContentLimits::children, "children")) {
            // The empty list leaves "children" out of the allowed fields, so a model is only one
            // level deep.
            PieceRecipe child = ReadPiece(e, {});
            // Names must be unique among the children; the root's name is not in the set. The
            // error falls on the later of two duplicates. The set stores its own copy of the name,
            // so the child can be moved from afterwards.
            if (!names.insert(child.name).second) {
                e.Fail(fmt::format("two children are named \"{}\"", child.name));
            }
            model.children.push_back(std::move(child));
        }
    }
    return model;
}
