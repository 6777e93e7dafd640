#pragma once
// The authored content as read from assets/config, checked and ready for the prefab
// factories: plain descriptions, no engine objects. Sizes are world units, angles degrees.

#include "game/data/BonusType.h"
#include "game/data/LevelChances.h"
#include "game/data/PlatformSet.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// One primitive of a mesh, placed in the mesh's own frame.
struct ShapeRecipe {
    enum class Kind { Sphere, Icosphere, Box, Cylinder, Cone, Capsule, Torus, RingSector };
    Kind kind = Kind::Sphere;
    float radius = 0.5f;
    float height = 1.0f;
    glm::vec3 size{1.0f};         // box
    float innerRadius = 0.0f;     // ring sector
    float outerRadius = 1.0f;     // ring sector
    float startDegrees = 0.0f;    // ring sector, from +z towards +x
    float sweepDegrees = 360.0f;  // ring sector
    float thickness = 0.1f;       // ring sector
    float majorRadius = 0.5f;     // torus
    float minorRadius = 0.1f;     // torus
    int segments = 0;             // 0: the generator's default
    int subdivisions = 2;         // icosphere
    glm::vec3 position{0.0f};
    glm::vec3 rotation{0.0f};  // Euler degrees (z, then x, then y)
    glm::vec3 scale{1.0f};
};

// Primitives merged into one mesh.
struct MeshRecipe {
    std::vector<ShapeRecipe> shapes;
};

struct MaterialRecipe {
    glm::vec4 color{1.0f};
    glm::vec3 emission{0.0f};
    bool transparent = false;
    bool lit = true;
    float rim = 0.0f;  // 0..1, the silhouette rim (engine::Material::rim)
};

struct TextureRecipe {
    enum class Kind { Solid, LinearGradient, RadialGradient, Stripes, Noise, Blobs, Checker };
    Kind kind = Kind::Solid;
    int size = 128;  // square, pixels
    glm::vec4 a{1.0f};
    glm::vec4 b{0.0f, 0.0f, 0.0f, 1.0f};
    std::vector<glm::vec4> colors;  // blobs
    int count = 8;                  // stripes, blobs
    int cells = 4;                  // noise, checker
    int octaves = 3;                // noise
    float angle = 0.0f;             // gradients, stripes
    float softness = 0.1f;          // stripes
    float minRadius = 0.05f;        // blobs
    float maxRadius = 0.15f;        // blobs
    uint32_t seed = 1;              // noise, blobs
};

// A particle effect put on a burning piece (it emits from the piece's surface).
struct ParticleRecipe {
    glm::vec4 color{1.0f};
    float rate = 30.0f;                            // particles per second
    float lifetimeMin = 0.3f, lifetimeMax = 0.6f;  // seconds
    float speedMin = 0.5f, speedMax = 1.5f;        // world units per second
    float sizeMin = 0.08f, sizeMax = 0.16f;        // world units
};

struct ColliderRecipe {
    enum class Kind { Sphere, Box, Capsule, Hull };
    Kind kind = Kind::Sphere;
    float radius = 0.5f;     // sphere, capsule
    float height = 1.0f;     // capsule, total
    glm::vec3 size{1.0f};    // box
    glm::vec3 center{0.0f};  // sphere, box, capsule
    bool isTrigger = false;
};

// A scene object of a template: its pose under its parent, what it looks like and what it
// touches. The first piece of a model is the template's root.
struct PieceRecipe {
    std::string name;
    std::optional<MeshRecipe> mesh;
    std::string material;  // a name of GameRecipes::materials
    std::optional<ColliderRecipe> collider;
    glm::vec3 position{0.0f};
    glm::vec3 rotation{0.0f};
    glm::vec3 scale{1.0f};
    bool active = true;
    int layer = 0;
};

struct ModelRecipe {
    std::string name;
    PieceRecipe root;
    std::vector<PieceRecipe> children;
};

struct PlatformGeometry {
    float innerRadius = 0.6f;
    float outerRadius = 2.4f;
    float thickness = 0.4f;
    float unitRadius = 1.5f;
    float trapRaise = 0.12f;      // ridges of a trap stand this high above the top face
    int trapRidges = 3;           // across one trap segment
    float highTrapHeight = 0.7f;  // spikes of a high trap
    int highTrapSpikes = 3;       // along the middle of one high trap segment
};

struct LocationRecipe {
    float angle = 0.0f;       // on the unit circle, from +z towards +x, in the platform's frame
    float distance = 360.0f;  // arc walked before turning back
};

struct PlatformRecipe {
    enum class Segment : char { Plain = 'P', Trap = 'T', HighTrap = 'H', Gap = '.' };
    std::string name;
    std::vector<Segment> segments;  // 24, segment k spans [15k, 15k + 15) degrees
    std::vector<LocationRecipe> locations;
};

struct UnitRecipe {
    ModelRecipe model;
    bool isMage = false;
    bool isFireball = false;
    int32_t direction = 1;
    bool canMove = true;
    std::string fireball;  // a mage's fireball: a name of GameRecipes::fireballs
};

struct BonusRecipe {
    ModelRecipe model;
    BonusType bonusType = BonusType::Coin;
};

struct CageUnitRecipe {
    ModelRecipe model;
    std::string bubble;  // the name of the child that is the speech bubble
};

struct SkinRecipe {
    std::string name;
    MeshRecipe mesh;  // +z up, facing +x, feet at the origin
    glm::vec4 color{1.0f};
    int32_t price = 0;
};

struct GameRecipes {
    PlatformGeometry geometry;
    std::map<std::string, MaterialRecipe> materials;
    // Materials the factories use by role.
    std::string plainMaterial = "level";
    std::string trapMaterial = "trap";
    std::string highTrapMaterial = "trap";
    std::string splatMaterial = "splat";
    std::string speedMaterial = "speed";
    std::string rowMaterial = "row";
    std::vector<PlatformRecipe> platforms;
    std::vector<PlatformSet> platformSets;
    ModelRecipe platformEnd;
    std::vector<UnitRecipe> units;
    std::vector<UnitRecipe> fireballs;
    std::vector<BonusRecipe> bonuses;
    BonusRecipe bonusCoin;
    std::vector<int32_t> bonusLimits;
    std::vector<ModelRecipe> walls;
    ModelRecipe cage;
    CageUnitRecipe cageUnit;
    std::vector<SkinRecipe> skins;
    ParticleRecipe speedParticles;  // on pieces smashed with the contact timer running
    ParticleRecipe rowParticles;    // on pieces smashed without it
    std::vector<TextureRecipe> themes;
    std::vector<TextureRecipe> splatColors;
};

struct LevelRecipes {
    std::vector<LevelChances> levels;
    LevelChances introLevel;
};
