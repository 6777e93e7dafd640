// Writes the scene a level load builds as JSON, for building the same tower in another engine
// and timing its load there (bench/general_engine/compare.py). Every object the load creates,
// in hierarchy order, with its local pose, its active flag and what it carries: meshes (shared
// ones by index), colliders with their shapes (convex hulls by index), rigidbodies, whether its
// transform is a UI rectangle, and the classes of its other components. Meshes and hulls are
// written once each: they are content, shared by every load.
//
//   scene_export LEVEL OUT.json

#include "../tower/BenchGame.h"

#include "engine/core/Core.h"
#include "engine/physics/Physics.h"
#include "engine/render/Render.h"
#include "engine/ui/RectTransform.h"

#include <nlohmann/json.hpp>

#include <cxxabi.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <string>

namespace {

using nlohmann::json;

// The component's class, demangled and without its namespace.
std::string TypeName(const engine::Component& c) {
    // __cxa_demangle returns a malloc'd buffer that the caller owns, so the text is copied into
    // `name` before the free. On failure the status is not 0, the raw typeid name is used instead,
    // and freeing the null pointer does nothing.
    int status = 0;
    char* demangled = abi::__cxa_demangle(typeid(c).name(), nullptr, nullptr, &status);
    std::string name = status == 0 ? demangled : typeid(c).name();
    std::free(demangled);
    // Cuts after the last "::": "engine::BoxCollider" becomes "BoxCollider", and a name without a
    // namespace stays whole.
    if (size_t colon = name.rfind("::"); colon != std::string::npos)
        name.erase(0, colon + 2);
    return name;
}

json Vec(const glm::vec3& v) {
    return json::array({v.x, v.y, v.z});
}
// Written as x, y, z, w; glm's own constructor takes w first, so a reader of the file must not
// assume that order.
json Quat(const glm::quat& q) {
    return json::array({q.x, q.y, q.z, q.w});
}

// Gathers the three arrays of the document. Objects refer to each other, to meshes and to hulls by
// position in these arrays, so entries may only be appended, never reordered or removed. The
// lookup maps are keyed by address, so the scene must stay alive and unchanged until the last Add.
class Exporter {
public:
    json objects = json::array();
    json meshes = json::array();
    json hulls = json::array();

    // Walks the subtree depth first, a parent before its children. A root with children A and B,
    // where A has a child C, gives root 0, A 1, C 2, B 3, with parents -1, 0, 1, 0.
    void Add(const engine::SceneObject& o, int parent) {
        const int index = static_cast<int>(objects.size());
        const engine::Transform& t = o.GetTransform();
        json out = {{"name", o.name},
                    {"parent", parent},
                    {"active", o.ActiveSelf()},
                    {"ui", dynamic_cast<const engine::RectTransform*>(&t) != nullptr},
                    {"position", Vec(t.LocalPosition())},
                    {"rotation", Quat(t.LocalRotation())},
                    {"scale", Vec(t.LocalScale())}};
        json colliders = json::array();
        json behaviours = json::array();
        for (size_t i = 0; i < o.ComponentCount(); ++i) {
            const engine::Component& c = o.GetComponentAt(i);
            if (auto* r = dynamic_cast<const engine::MeshRenderer*>(&c)) {
                // A renderer without a mesh leaves no trace: no "mesh" key and no entry among the
                // behaviours.
                if (r->mesh)
                    out["mesh"] = MeshIndex(*r->mesh);
            } else if (auto* col = dynamic_cast<const engine::Collider*>(&c)) {
                colliders.push_back(Collider(*col));
            } else if (auto* body = dynamic_cast<const engine::Rigidbody*>(&c)) {
                out["rigidbody"] = {{"kinematic", body->isKinematic},
                                    {"gravity", body->useGravity}};
            } else {
                behaviours.push_back(TypeName(c));
            }
        }
        // Both arrays are written even when empty, whereas "mesh" and "rigidbody" are present only
        // on objects that have them.
        out["colliders"] = std::move(colliders);
        out["behaviours"] = behaviours;
        // Has to come before the recursion: `index` was taken as the array's size on entry, and
        // the children's entries must land after this one.
        objects.push_back(std::move(out));
        for (engine::Transform* child : t.Children())
            Add(child->Owner(), index);
    }

private:
    std::map<const engine::Mesh*, int> meshIndex;
    std::map<const std::vector<glm::vec3>*, int> hullIndex;

    // Identity is the mesh's address, not its content: two equal meshes at different addresses get
    // an entry each.
    int MeshIndex(const engine::Mesh& mesh) {
        if (auto it = meshIndex.find(&mesh); it != meshIndex.end())
            return it->second;
        const engine::MeshData& d = mesh.Data();
        json positions = json::array();
        for (const glm::vec3& p : d.positions)
            positions.push_back(Vec(p));
        meshes.push_back({{"positions", std::move(positions)}, {"indices", d.indices}});
        // The entry is already appended, so its index is the size less one: 0 for the first mesh.
        return meshIndex[&mesh] = static_cast<int>(meshes.size()) - 1;
    }

    // Works as MeshIndex does, keyed by the point vector's address: colliders share a hull entry
    // only when Points() gives the same vector.
    int HullIndex(const std::vector<glm::vec3>& points) {
        if (auto it = hullIndex.find(&points); it != hullIndex.end())
            return it->second;
        json out = json::array();
        for (const glm::vec3& p : points)
            out.push_back(Vec(p));
        hulls.push_back(std::move(out));
        return hullIndex[&points] = static_cast<int>(hulls.size()) - 1;
    }

    // Disabled colliders are exported too, with their own flag beside the object's "active".
    json Collider(const engine::Collider& c) {
        json out = {{"center", Vec(c.center)}, {"trigger", c.isTrigger}, {"enabled", c.Enabled()}};
        if (auto* box = dynamic_cast<const engine::BoxCollider*>(&c)) {
            out["kind"] = "box";
            out["size"] = Vec(box->size);
        } else if (auto* sphere = dynamic_cast<const engine::SphereCollider*>(&c)) {
            out["kind"] = "sphere";
            out["radius"] = sphere->radius;
        } else if (auto* capsule = dynamic_cast<const engine::CapsuleCollider*>(&c)) {
            out["kind"] = "capsule";
            out["radius"] = capsule->radius;
            out["height"] = capsule->height;
            out["axis"] = static_cast<int>(capsule->direction);
        } else if (auto* mesh = dynamic_cast<const engine::MeshCollider*>(&c)) {
            out["kind"] = "hull";
            out["hull"] = HullIndex(mesh->Points());
        } else {
            // An incomplete scene would spoil the comparison, so the run ends here. The output
            // file is not open yet, and an earlier one stays as it was.
            std::fprintf(stderr, "scene_export: a collider of an unknown kind on %s\n",
                         c.Owner().name.c_str());
            std::exit(1);
        }
        return out;
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s LEVEL OUT.json\n", argv[0]);
        return 2;
    }
    const int level = std::atoi(argv[1]);
    bench_support::BenchGame game(level);
    // Seeded before the load, so that what the load draws from this generator repeats from run to
    // run.
    game.engine->random.Seed(1);
    // Roots that exist before the load are remembered and left out of the export, along with
    // everything below them.
    std::set<engine::SceneObject*> before;
    for (engine::SceneObject* o : game.engine->RootObjects())
        before.insert(o);
    game.Load();

    Exporter exporter;
    for (engine::SceneObject* o : game.engine->RootObjects()) {
        if (!before.count(o))
            exporter.Add(*o, -1);
    }
    // The arrays are moved out, which leaves the exporter spent: no Add may follow.
    const json doc = {{"level", level},
                      {"objects", std::move(exporter.objects)},
                      {"meshes", std::move(exporter.meshes)},
                      {"hulls", std::move(exporter.hulls)}};
    std::ofstream out(argv[2]);
    out << doc.dump();
    // A failed open also ends up here, since the stream's fail state stays set through the write.
    if (!out) {
        std::fprintf(stderr, "scene_export: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
