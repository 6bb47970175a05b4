// Our own addition to the device: a GLSL program with the uniform values an
// effect pass draws with. Backends that run no shaders ignore it.
#pragma once

#include <string>
#include <vector>

class IDirect3DBaseTexture9;

namespace d3d9 {

enum class UniformKind { Float, Vector, Matrix, Texture };

struct ProgramUniform {
    std::string name;
    UniformKind kind = UniformKind::Float;
    float values[16] = {};
    IDirect3DBaseTexture9* texture = nullptr;  // not held
};

struct ProgramBinding {
    unsigned program = 0;
    std::vector<ProgramUniform> uniforms;
};

}  // namespace d3d9
