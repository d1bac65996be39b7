/*
 * Generates the built-in meshes in code. A name is matched to a type, the type picks a builder,
 * and the result gets its display name and bounds before it is shared. Flat faces come from one
 * quad helper, while round shapes sweep a profile around the Y axis and may add discs as caps. The
 * helpers append to a mesh and offset their indices by its current vertex count, so several can be
 * combined in one shape.
 */
#include "engine/gl/Primitives.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

namespace engine::gl {

namespace {

constexpr float kPi = 3.14159265358979f;

// c is the centre, and u and v are half-edges, so the quad spans 2u by 2v. The normal is cross(v,
// u): with u along +X and v along +Y it points to -Z. Swapping or negating one of them turns the
// quad to face the other way.
void addQuad(Mesh& m, glm::vec3 c, glm::vec3 u, glm::vec3 v) {
    int base = m.vertexCount();
    glm::vec3 n = glm::normalize(glm::cross(v, u));
    const glm::vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const glm::vec3 ps[4] = {c - u - v, c + u - v, c + u + v, c - u + v};
    for (int i = 0; i < 4; ++i) {
        m.vertices.push_back(ps[i]);
        m.normals.push_back(n);
        m.uv.push_back(uvs[i]);
    }
    // Both triangles wind so that cross(second - first, third - first) points along n, which keeps
    // winding and normal in agreement.
    for (int i : {0, 2, 1, 0, 3, 2})
        m.triangles.push_back(base + i);
}

// Four separate vertices per face, 24 in all, because corners shared between faces could not hold
// a flat normal for each.
Mesh cube() {
    Mesh m;
    const float h = 0.5f;
    addQuad(m, {0, 0, -h}, {h, 0, 0}, {0, h, 0});  // front (-Z)
    addQuad(m, {0, 0, h}, {-h, 0, 0}, {0, h, 0});  // back
    addQuad(m, {h, 0, 0}, {0, 0, h}, {0, h, 0});   // right
    addQuad(m, {-h, 0, 0}, {0, 0, -h}, {0, h, 0}); // left
    addQuad(m, {0, h, 0}, {h, 0, 0}, {0, 0, h});   // top
    addQuad(m, {0, -h, 0}, {h, 0, 0}, {0, 0, -h}); // bottom
    return m;
}

// A surface of revolution around Y from a profile of (radius, y) points, with normals given.
void lathe(Mesh& m, const std::vector<glm::vec2>& profile, const std::vector<glm::vec2>& normals,
           int segments, float v0, float v1) {
    // Profile and normals run in parallel, one normal per point. Points must go from bottom to
    // top, since the winding below faces outward only in that direction.
    int base = m.vertexCount();
    int rows = static_cast<int>(profile.size());
    for (int r = 0; r < rows; ++r) {
        // One column more than there are segments: the last repeats the first position but has u =
        // 1 instead of 0, so a texture closes at the seam without running backwards.
        for (int s = 0; s <= segments; ++s) {
            float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
            float ca = std::cos(a), sa = std::sin(a);
            m.vertices.emplace_back(profile[r].x * ca, profile[r].y, profile[r].x * sa);
            // The tiny upward nudge keeps normalize from dividing by zero if a profile normal has
            // no length.
            m.normals.push_back(glm::normalize(glm::vec3(normals[r].x * ca, normals[r].y, normals[r].x * sa) +
                                               glm::vec3(0, 1e-6f, 0)));
            float t = rows > 1 ? static_cast<float>(r) / static_cast<float>(rows - 1) : 0.0f;
            m.uv.emplace_back(static_cast<float>(s) / static_cast<float>(segments), v0 + (v1 - v0) * t);
        }
    }
    int stride = segments + 1;
    for (int r = 0; r + 1 < rows; ++r)
        for (int s = 0; s < segments; ++s) {
            // a and b are neighbours in one row, c and d the points above them. With 24 segments
            // the stride is 25, so the first cell of row 1 uses 25, 26, 50 and 51.
            int a = base + r * stride + s, b = a + 1, c = a + stride, d = c + 1;
            m.triangles.insert(m.triangles.end(), {a, c, b, b, c, d});
        }
}

// A fan around a centre vertex. It has its own rim vertices even where it meets a lathed wall, so
// the cap keeps a flat normal and the edge stays sharp.
void disc(Mesh& m, float y, float radius, bool up, int segments) {
    int center = m.vertexCount();
    glm::vec3 n(0, up ? 1.0f : -1.0f, 0);
    m.vertices.emplace_back(0, y, 0);
    m.normals.push_back(n);
    m.uv.emplace_back(0.5f, 0.5f);
    for (int s = 0; s <= segments; ++s) {
        float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
        m.vertices.emplace_back(radius * std::cos(a), y, radius * std::sin(a));
        m.normals.push_back(n);
        m.uv.emplace_back(0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a));
    }
    for (int s = 0; s < segments; ++s) {
        int a = center + 1 + s, b = a + 1;
        // The corner order flips with the direction so that the winding agrees with the normal.
        if (up)
            m.triangles.insert(m.triangles.end(), {center, b, a});
        else
            m.triangles.insert(m.triangles.end(), {center, a, b});
    }
}

Mesh sphere() {
    Mesh m;
    std::vector<glm::vec2> p, n;
    const int rings = 16;
    // phi runs from -90 to 90 degrees, bottom pole to top, giving 17 rows. On a unit circle the
    // point is its own normal; halving it gives radius 0.5, so at r = 8 the profile point is (0.5,
    // 0).
    for (int r = 0; r <= rings; ++r) {
        float phi = -kPi / 2 + kPi * static_cast<float>(r) / rings;
        n.emplace_back(std::cos(phi), std::sin(phi));
        p.push_back(0.5f * n.back());
    }
    lathe(m, p, n, 24, 0, 1);
    return m;
}

// Radius 0.5 and height 2, from y = -1 to 1. The wall is open at both ends until the two discs
// close it.
Mesh cylinder() {
    Mesh m;
    lathe(m, {{0.5f, -1.0f}, {0.5f, 1.0f}}, {{1, 0}, {1, 0}}, 24, 0, 1);
    disc(m, 1.0f, 0.5f, true, 24);
    disc(m, -1.0f, 0.5f, false, 24);
    return m;
}

// Two half-circles moved down and up by 0.5, so the total height is 2. Both include the equator:
// the lower one ends at y = -0.5 and the upper one starts at y = 0.5, and the band lathe draws
// between those two rows is the straight side.
Mesh capsule() {
    Mesh m;
    std::vector<glm::vec2> p, n;
    const int cap = 8;
    for (int r = 0; r <= cap; ++r) { // lower hemisphere
        float phi = -kPi / 2 + (kPi / 2) * static_cast<float>(r) / cap;
        n.emplace_back(std::cos(phi), std::sin(phi));
        p.push_back(0.5f * n.back() + glm::vec2(0, -0.5f));
    }
    for (int r = 0; r <= cap; ++r) { // upper hemisphere
        float phi = (kPi / 2) * static_cast<float>(r) / cap;
        n.emplace_back(std::cos(phi), std::sin(phi));
        p.push_back(0.5f * n.back() + glm::vec2(0, 0.5f));
    }
    lathe(m, p, n, 24, 0, 1);
    return m;
}

// Seen from inside: normals point in, and an equirectangular picture lies unmirrored with its middle
// (u = 0.5) straight ahead on +Z, its right half to the right (+X) and its top (v = 1) overhead.
Mesh innerSphere() {
    Mesh m;
    const int rings = 32, segments = 64;
    for (int r = 0; r <= rings; ++r) {
        const float v = static_cast<float>(r) / rings;
        const float pitch = (v - 0.5f) * kPi;
        for (int c = 0; c <= segments; ++c) {
            const float u = static_cast<float>(c) / segments;
            // Centres the picture on +Z: u = 0.5 gives yaw 0, and u = 0.75 gives a quarter turn,
            // which is +X.
            const float yaw = (u - 0.5f) * 2.0f * kPi;
            const glm::vec3 d(std::sin(yaw) * std::cos(pitch), std::sin(pitch),
                              std::cos(yaw) * std::cos(pitch));
            m.vertices.push_back(0.5f * d);
            m.normals.push_back(-d);
            m.uv.emplace_back(u, v);
        }
    }
    const int stride = segments + 1;
    for (int r = 0; r < rings; ++r)
        for (int c = 0; c < segments; ++c) {
            int a = r * stride + c, b = a + 1, d = a + stride, e = d + 1;
            m.triangles.insert(m.triangles.end(), {a, b, d, b, e, d});
        }
    m.centredOnView = true;
    return m;
}

// A flat 10 by 10 grid of unit cells centred on the origin and facing +Y: 11 by 11 vertices and
// 200 triangles, with one texture stretched across the whole.
Mesh plane() {
    Mesh m;
    const int cells = 10;
    for (int z = 0; z <= cells; ++z)
        for (int x = 0; x <= cells; ++x) {
            m.vertices.emplace_back(-5.0f + static_cast<float>(x), 0.0f, -5.0f + static_cast<float>(z));
            m.normals.emplace_back(0, 1, 0);
            m.uv.emplace_back(static_cast<float>(x) / cells, static_cast<float>(z) / cells);
        }
    for (int z = 0; z < cells; ++z)
        for (int x = 0; x < cells; ++x) {
            int a = z * (cells + 1) + x, b = a + 1, c = a + cells + 1, d = c + 1;
            m.triangles.insert(m.triangles.end(), {a, c, b, b, c, d});
        }
    return m;
}

// A unit square in the XY plane, visible from the -Z side as its normal points there.
Mesh quad() {
    Mesh m;
    addQuad(m, {0, 0, 0}, {0.5f, 0, 0}, {0, 0.5f, 0});
    return m;
}

} // namespace

std::shared_ptr<Mesh> createPrimitive(PrimitiveType type) {
    // Indexed by the enum's numeric value, so the order must follow PrimitiveType.
    static const char* const kNames[] = {"Cube",     "Sphere",  "Plane",      "Quad",
                                         "Cylinder", "Capsule", "InnerSphere"};
    Mesh m;
    switch (type) {
    case PrimitiveType::Cube:
        m = cube();
        break;
    case PrimitiveType::Sphere:
        m = sphere();
        break;
    case PrimitiveType::Plane:
        m = plane();
        break;
    case PrimitiveType::Quad:
        m = quad();
        break;
    case PrimitiveType::Cylinder:
        m = cylinder();
        break;
    case PrimitiveType::Capsule:
        m = capsule();
        break;
    case PrimitiveType::InnerSphere:
        m = innerSphere();
        break;
    }
    m.name = kNames[static_cast<int>(type)];
    m.recalculateBounds();
    return std::make_shared<Mesh>(std::move(m));
}

// Ignores case, so "Cube" and "cube" give the same shape. An unknown name returns null, which the
// asset loader turns into its error message.
std::shared_ptr<Mesh> createPrimitive(std::string_view name) {
    std::string n(name);
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // a plain char may hold.
    std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return std::tolower(c); });
    static const std::pair<const char*, PrimitiveType> kTypes[] = {
        {"cube", PrimitiveType::Cube},
        {"sphere", PrimitiveType::Sphere},
        {"plane", PrimitiveType::Plane},
        {"quad", PrimitiveType::Quad},
        {"cylinder", PrimitiveType::Cylinder},
        {"capsule", PrimitiveType::Capsule},
        {"innersphere", PrimitiveType::InnerSphere}};
    for (auto& [k, t] : kTypes)
        if (n == k) return createPrimitive(t);
    return nullptr;
}

} // namespace engine::gl
