/*
 * Parses a glTF model with tinygltf and flattens it into one mesh. File access goes through
 * callbacks to the caller's reader, so the parser does not open files itself. After parsing, the
 * node tree is walked from the scene's roots, multiplying transforms on the way down, and each
 * triangle primitive is appended to the shared output with its indices shifted past the vertices
 * already there. Axes, texture coordinates and winding are converted while appending, so the
 * output is in engine conventions throughout.
 */
#include "engine/gl/GltfMesh.h"

#include <tiny_gltf.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <cstring>

namespace engine::gl {

namespace {

// Passed to the file callbacks as tinygltf's untyped user pointer. It borrows the caller's reader
// function, which must stay alive for the whole load.
struct Reader {
    const GltfFileReader* read = nullptr;
    std::string baseDir;
};

// The reader offers no separate existence query, so this does a full read and drops the bytes.
bool fileExists(const std::string& path, void* user) {
    auto* r = static_cast<Reader*>(user);
    return r->read && (*r->read)(path).has_value();
}
// Paths stay as they are, so the reader receives them relative to the model's folder.
std::string expand(const std::string& path, void*) {
    return path;
}
bool readWhole(std::vector<unsigned char>* out, std::string* err, const std::string& path, void* user) {
    auto* r = static_cast<Reader*>(user);
    auto bytes = r->read ? (*r->read)(path) : std::nullopt;
    if (!bytes) {
        if (err) *err += "missing file '" + path + "'";
        return false;
    }
    out->assign(bytes->begin(), bytes->end());
    return true;
}
// tinygltf's callback set includes writing; loading does not need it, so it just reports failure.
bool writeWhole(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
    if (err) *err += "writing is not supported";
    return false;
}
// Only geometry is used: images are skipped rather than decoded.
bool skipImage(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int,
               void*) {
    // Returning false would make tinygltf fail the whole model over an image nobody uses.
    return true;
}

// Element i of an accessor as up to four floats (normalised integers scaled to 0..1).
bool readElement(const tinygltf::Model& m, const tinygltf::Accessor& a, std::size_t i, float* out,
                 int& comps) {
    // An accessor without a buffer view, or with an index out of range, is reported as unreadable
    // rather than followed.
    if (a.bufferView < 0 || a.bufferView >= static_cast<int>(m.bufferViews.size())) return false;
    const auto& view = m.bufferViews[static_cast<std::size_t>(a.bufferView)];
    if (view.buffer < 0 || view.buffer >= static_cast<int>(m.buffers.size())) return false;
    const auto& buf = m.buffers[static_cast<std::size_t>(view.buffer)].data;
    comps = tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(a.type));
    int csize = tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(a.componentType));
    // out has room for four floats, so matrix types, which have more components in all but the
    // smallest case, are refused here.
    if (comps <= 0 || comps > 4 || csize <= 0) return false;
    // A byteStride of 0 means the elements are tightly packed. Three floats then step by 12 bytes,
    // so with both offsets 0 element 2 starts at byte 24 and the buffer must hold at least 36.
    std::size_t stride = view.byteStride ? view.byteStride : static_cast<std::size_t>(comps * csize);
    std::size_t off = view.byteOffset + a.byteOffset + i * stride;
    if (off + static_cast<std::size_t>(comps * csize) > buf.size()) return false;
    const unsigned char* p = buf.data() + off;
    for (int c = 0; c < comps; ++c) {
        const unsigned char* q = p + c * csize;
        switch (a.componentType) {
        case TINYGLTF_COMPONENT_TYPE_FLOAT:
            // memcpy because the data may not be aligned for the type being read.
            std::memcpy(&out[c], q, 4);
            break;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            // A normalised byte of 51 becomes 0.2; without the flag it stays 51, which is what
            // index accessors rely on.
            out[c] = a.normalized ? *q / 255.0f : *q;
            break;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            std::uint16_t v;
            std::memcpy(&v, q, 2);
            out[c] = a.normalized ? v / 65535.0f : v;
            break;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
            std::uint32_t v;
            std::memcpy(&v, q, 4);
            out[c] = static_cast<float>(v);
            break;
        }
        default:
            return false;
        }
    }
    return true;
}

// A node has either a full matrix or separate parts. The matrix copies straight across, as glTF
// and glm both store columns first. The parts are multiplied as translation, rotation, scale, so a
// point is scaled first and moved last; absent parts leave the identity in place.
glm::mat4 nodeMatrix(const tinygltf::Node& n) {
    if (n.matrix.size() == 16) {
        glm::mat4 m;
        for (int i = 0; i < 16; ++i)
            glm::value_ptr(m)[i] = static_cast<float>(n.matrix[static_cast<std::size_t>(i)]);
        return m;
    }
    glm::mat4 m(1.0f);
    if (n.translation.size() == 3)
        m = glm::translate(m, glm::vec3(n.translation[0], n.translation[1], n.translation[2]));
    // glTF stores a quaternion as x, y, z, w while glm's constructor takes w first, hence index 3
    // in front.
    if (n.rotation.size() == 4)
        m *= glm::mat4_cast(glm::quat(static_cast<float>(n.rotation[3]), static_cast<float>(n.rotation[0]),
                                      static_cast<float>(n.rotation[1]), static_cast<float>(n.rotation[2])));
    if (n.scale.size() == 3) m = glm::scale(m, glm::vec3(n.scale[0], n.scale[1], n.scale[2]));
    return m;
}

void addPrimitive(const tinygltf::Model& model, const tinygltf::Primitive& prim, const glm::mat4& xf,
                  Mesh& out) {
    // tinygltf uses -1 for a mode that was not given, which glTF defines as triangles. Points,
    // lines, strips and fans are skipped.
    if (prim.mode != TINYGLTF_MODE_TRIANGLES && prim.mode != -1) return;
    auto pos = prim.attributes.find("POSITION");
    if (pos == prim.attributes.end()) return;
    const auto& pa = model.accessors[static_cast<std::size_t>(pos->second)];
    // Must be taken before any vertex is appended: the primitive's own indices start at 0 and are
    // shifted by this amount.
    int base = out.vertexCount();
    // Normals need the inverse transpose; under uneven scaling the plain matrix would tilt them
    // off the surface.
    glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(xf)));
    const tinygltf::Accessor* na = nullptr;
    const tinygltf::Accessor* ta = nullptr;
    if (auto it = prim.attributes.find("NORMAL"); it != prim.attributes.end())
        na = &model.accessors[static_cast<std::size_t>(it->second)];
    if (auto it = prim.attributes.find("TEXCOORD_0"); it != prim.attributes.end())
        ta = &model.accessors[static_cast<std::size_t>(it->second)];
    for (std::size_t i = 0; i < pa.count; ++i) {
        float v[4] = {0, 0, 0, 0};
        int comps = 0;
        // Stops before anything is appended for this vertex, so vertices, normals and uv keep
        // equal lengths.
        if (!readElement(model, pa, i, v, comps)) return;
        glm::vec3 p = glm::vec3(xf * glm::vec4(v[0], v[1], v[2], 1.0f));
        out.vertices.emplace_back(-p.x, p.y, p.z);
        glm::vec3 n(0, 1, 0);
        // A missing or unreadable normal falls back to straight up. The x mirroring below applies
        // to normals just as it does to positions.
        if (na && readElement(model, *na, i, v, comps)) n = glm::normalize(nm * glm::vec3(v[0], v[1], v[2]));
        out.normals.emplace_back(-n.x, n.y, n.z);
        glm::vec2 uv(0.0f);
        // glTF texture coordinates start at the top; the engine's at the bottom.
        if (ta && readElement(model, *ta, i, v, comps)) uv = {v[0], 1.0f - v[1]};
        out.uv.push_back(uv);
    }
    // Collected separately first, so an unreadable index leaves the output without a partial set
    // of triangles from this primitive.
    std::vector<int> idx;
    if (prim.indices >= 0) {
        const auto& ia = model.accessors[static_cast<std::size_t>(prim.indices)];
        for (std::size_t i = 0; i < ia.count; ++i) {
            float v[4];
            int comps = 0;
            if (!readElement(model, ia, i, v, comps)) return;
            idx.push_back(static_cast<int>(v[0]));
        }
    } else {
        // Without an index accessor the vertices are used in order, three per triangle.
        for (std::size_t i = 0; i < pa.count; ++i)
            idx.push_back(static_cast<int>(i));
    }
    // Mirroring x turns the winding over; swap two corners to keep it.
    for (std::size_t t = 0; t + 2 < idx.size(); t += 3) {
        // With base 4, the corners 0, 1, 2 are stored as 4, 6, 5. Leftover indices that do not
        // fill a triangle are ignored by the loop condition.
        out.triangles.push_back(base + idx[t]);
        out.triangles.push_back(base + idx[t + 2]);
        out.triangles.push_back(base + idx[t + 1]);
    }
}

// Depth-first walk in which parent * local gives the node's transform in scene space. The depth
// limit ends the recursion when a malformed file lists a node among its own descendants.
void addNode(const tinygltf::Model& model, int index, const glm::mat4& parent, Mesh& out, int depth) {
    if (index < 0 || index >= static_cast<int>(model.nodes.size()) || depth > 64) return;
    const auto& node = model.nodes[static_cast<std::size_t>(index)];
    glm::mat4 xf = parent * nodeMatrix(node);
    if (node.mesh >= 0 && node.mesh < static_cast<int>(model.meshes.size()))
        for (const auto& prim : model.meshes[static_cast<std::size_t>(node.mesh)].primitives)
            addPrimitive(model, prim, xf, out);
    for (int c : node.children)
        addNode(model, c, xf, out, depth + 1);
}

} // namespace

std::shared_ptr<Mesh> loadGltfMesh(std::string_view bytes, bool binary, const GltfFileReader& readFile,
                                   std::string& error) {
    tinygltf::TinyGLTF loader;
    // The callbacks keep a pointer to this local, which works because all file reads happen inside
    // the load call below.
    Reader reader{&readFile, ""};
    tinygltf::FsCallbacks fs{};
    fs.FileExists = fileExists;
    fs.ExpandFilePath = expand;
    fs.ReadWholeFile = readWhole;
    fs.WriteWholeFile = writeWhole;
    fs.user_data = &reader;
    loader.SetFsCallbacks(fs);
    loader.SetImageLoader(skipImage, nullptr);
    tinygltf::Model model;
    std::string err, warn;
    bool ok = binary ? loader.LoadBinaryFromMemory(&model, &err, &warn,
                                                   reinterpret_cast<const unsigned char*>(bytes.data()),
                                                   static_cast<unsigned>(bytes.size()), "")
                     : loader.LoadASCIIFromString(&model, &err, &warn, bytes.data(),
                                                  static_cast<unsigned>(bytes.size()), "");
    if (!ok) {
        error = err.empty() ? "not a glTF 2.0 model" : err;
        return nullptr;
    }
    auto mesh = std::make_shared<Mesh>();
    // tinygltf leaves defaultScene at -1 when the file names none; the first scene is used then.
    int scene = model.defaultScene >= 0 ? model.defaultScene : 0;
    if (scene < static_cast<int>(model.scenes.size())) {
        for (int n : model.scenes[static_cast<std::size_t>(scene)].nodes)
            addNode(model, n, glm::mat4(1.0f), *mesh, 0);
    } else {
        // With no usable scene there are no node transforms to apply, so each mesh is added once,
        // untransformed.
        for (const auto& m : model.meshes)
            for (const auto& prim : m.primitives)
                addPrimitive(model, prim, glm::mat4(1.0f), *mesh);
    }
    // Also catches models that parse well but hold only skipped primitives, such as lines or
    // points.
    if (mesh->triangles.empty()) {
        error = "the model has no triangles";
        return nullptr;
    }
    if (!model.meshes.empty()) mesh->name = model.meshes[0].name;
    mesh->recalculateBounds();
    return mesh;
}

} // namespace engine::gl
