/*
 * Loads effects from a text format of techniques, passes and GLSL sources, and takes their
 * parameters from the shaders' uniform declarations. Parse fills the techniques and parameters.
 * The handles given out point at the stored names and are compared as strings. A pass's program is
 * compiled through the device the first time it is needed and then cached with a tried flag, so a
 * failed compile is not retried until DropPrograms. BeginPass builds the pass, and CommitChanges
 * copies every parameter's current value into one binding that is handed to the device. EndPass
 * sets the device back to no program.
 */
#include "platform/d3dx9/D3DX9Effect.h"

#include "platform/win32/FileSystem.h"

#include <cctype>
#include <cstring>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

namespace {

// Strips spaces, tabs and carriage returns from both ends, so an all-blank line becomes empty.
std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
bool IsBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// Every "uniform <type> <name>;" declaration of a shader, in order. A plain
// scan: a pattern matcher recursing once per character overflows the stack on
// long runs of blanks in a damaged file.
std::vector<std::pair<std::string, std::string>> FindUniforms(const std::string& source) {
    static const std::string keyword = "uniform";
    std::vector<std::pair<std::string, std::string>> found;
    const size_t n = source.size();
    size_t at = source.find(keyword);
    // Each hit of the keyword is tried as keyword, blanks, type, blanks, name, optional blanks,
    // semicolon. For example, "uniform float t;" gives (float, t), while "uniform vec4 a, b;" and
    // "uniforms" give nothing.
    while (at != std::string::npos) {
        size_t i = at + keyword.size();
        auto blanks = [&] {
            const size_t start = i;
            while (i < n && IsBlank(source[i])) ++i;
            return i - start;
        };
        auto word = [&] {
            const size_t start = i;
            while (i < n && IsWordChar(source[i])) ++i;
            return source.substr(start, i - start);
        };
        bool matched = false;
        if (blanks() > 0) {
            std::string type = word();
            if (!type.empty() && blanks() > 0) {
                std::string name = word();
                if (!name.empty()) {
                    blanks();
                    if (i < n && source[i] == ';') {
                        found.emplace_back(std::move(type), std::move(name));
                        matched = true;
                        ++i;
                    }
                }
            }
        }
        // After a match the search goes on past the semicolon. Otherwise it goes on one character
        // after the failed hit, so the loop always moves forward.
        at = source.find(keyword, matched ? i : at + 1);
    }
    return found;
}

}  // namespace

// Programs are deleted through the device before the device reference is released.
ID3DXEffect::~ID3DXEffect() {
    DropPrograms();
    if (m_Device) m_Device->Release();
}

// AddRef comes first so that passing the current device again does not free it.
void ID3DXEffect::SetDevice(IDirect3DDevice9* device) {
    if (device) device->AddRef();
    if (m_Device) m_Device->Release();
    m_Device = device;
}

// Works line by line. A keyword line opens a technique, a pass or a shader block, and any other
// line is appended untrimmed to the open shader block. Outside a block, only blank and comment
// lines are allowed.
bool ID3DXEffect::Parse(const std::string& text, std::string& error) {
    std::istringstream in(text);
    std::string line;
    std::string* block = nullptr;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        const std::string t = Trim(line);
        // word is the first token and rest is what follows it, trimmed. For example, "technique
        // TWater_20" gives the word technique and the rest TWater_20.
        const std::string word = t.substr(0, t.find_first_of(" \t"));
        const std::string rest = Trim(t.size() > word.size() ? t.substr(word.size()) : "");
        if (word == "technique") {
            if (rest.empty()) {
                error = "line " + std::to_string(number) + ": technique without a name";
                return false;
            }
            // The name is everything after the keyword, inner spaces included. Duplicate names are
            // not rejected.
            m_Techniques.push_back({rest, {}});
            block = nullptr;
        } else if (word == "pass" && rest.empty()) {
            if (m_Techniques.empty()) {
                error = "line " + std::to_string(number) + ": pass outside a technique";
                return false;
            }
            m_Techniques.back().passes.emplace_back();
            block = nullptr;
        } else if ((word == "vertex" || word == "fragment") && rest.empty()) {
            if (m_Techniques.empty() || m_Techniques.back().passes.empty()) {
                error = "line " + std::to_string(number) + ": shader outside a pass";
                return false;
            }
            Pass& pass = m_Techniques.back().passes.back();
            // Later lines append to this shader. A second vertex line in the same pass appends to
            // the same text.
            block = word == "vertex" ? &pass.vertex : &pass.fragment;
        } else if (block) {
            *block += line + "\n";
        } else if (!t.empty() && t.rfind("//", 0) != 0) {
            error = "line " + std::to_string(number) + ": unexpected text";
            return false;
        }
    }
    // A technique with no passes is accepted; only a file with no technique fails.
    if (m_Techniques.empty()) {
        error = "no technique";
        return false;
    }
    // The parameters are the uniforms the shaders declare.
    for (const Technique& technique : m_Techniques) {
        for (const Pass& pass : technique.passes) {
            if (pass.vertex.empty() || pass.fragment.empty()) {
                error = "technique " + technique.name + ": a pass needs a vertex and a fragment shader";
                return false;
            }
            for (const std::string* source : {&pass.vertex, &pass.fragment}) {
                for (const auto& [type, name] : FindUniforms(*source)) {
                    // A uniform declared in several shaders or passes becomes one parameter, typed
                    // by the first declaration seen.
                    if (Find(name.c_str())) continue;
                    Parameter p;
                    p.name = name;
                    p.value.name = name;
                    // float, mat4 and the three sampler types are recognised. Every other type,
                    // vec2 and int included, is treated as a vector.
                    const bool sampler = type == "sampler2D" || type == "samplerCube" || type == "sampler3D";
                    p.value.kind = type == "float"  ? d3d9::UniformKind::Float
                                   : type == "mat4" ? d3d9::UniformKind::Matrix
                                   : sampler        ? d3d9::UniformKind::Texture
                                                    : d3d9::UniformKind::Vector;
                    m_Parameters.push_back(p);
                }
            }
        }
    }
    return true;
}

// The handle points at the stored technique name, not at the caller's string. An unknown or null
// name gives null.
D3DXHANDLE ID3DXEffect::GetTechniqueByName(const char* name) {
    if (!name) return nullptr;
    for (const Technique& t : m_Techniques)
        if (t.name == name) return t.name.c_str();
    return nullptr;
}

// The parent handle is ignored because parameters form one flat list looked up by name.
D3DXHANDLE ID3DXEffect::GetParameterByName(D3DXHANDLE, const char* name) {
    const Parameter* p = Find(name);
    return p ? p->name.c_str() : nullptr;
}

ID3DXEffect::Parameter* ID3DXEffect::Find(D3DXHANDLE name) {
    if (!name) return nullptr;
    for (Parameter& p : m_Parameters)
        if (p.name == name) return &p;
    return nullptr;
}

// Shares the lookup of the non-const overload. The cast allows no writes, since the result is
// returned as const.
const ID3DXEffect::Parameter* ID3DXEffect::Find(D3DXHANDLE name) const {
    return const_cast<ID3DXEffect*>(this)->Find(name);
}

// Names are compared as strings, so any string equal to a technique name works, not only handles
// from this effect. With duplicate names the first one wins.
HRESULT ID3DXEffect::SetTechnique(D3DXHANDLE technique) {
    if (!technique) return D3DERR_INVALIDCALL;
    for (size_t i = 0; i < m_Techniques.size(); ++i) {
        if (m_Techniques[i].name == technique) {
            m_Current = static_cast<int>(i);
            return D3D_OK;
        }
    }
    return D3DERR_INVALIDCALL;
}

// m_Current starts at 0, so without SetTechnique the first technique is current. Parse guarantees
// that at least one exists.
D3DXHANDLE ID3DXEffect::GetCurrentTechnique() const { return m_Techniques[m_Current].name.c_str(); }

// Builds the passes of every technique with this name, one pass index at a time. The first failed
// build gives D3DERR_NOTAVAILABLE. It returns D3D_OK as soon as a matching technique has no pass
// at the current index.
HRESULT ID3DXEffect::ValidateTechnique(D3DXHANDLE technique) {
    if (!GetTechniqueByName(technique)) return D3DERR_INVALIDCALL;
    for (UINT i = 0;; ++i) {
        bool found = false;
        for (Technique& t : m_Techniques) {
            if (t.name != technique) continue;
            if (i >= t.passes.size()) return D3D_OK;
            found = true;
            if (!Build(t.passes[i])) return D3DERR_NOTAVAILABLE;
        }
        if (!found) return D3D_OK;
    }
}

// Asking whether a pass runs may compile it. An unknown technique or pass index gives false.
bool ID3DXEffect::PassRuns(const char* technique, UINT pass) {
    for (Technique& t : m_Techniques)
        if (t.name == technique && pass < t.passes.size()) return Build(t.passes[pass]);
    return false;
}

// Compiles at most once per pass until DropPrograms resets tried. Without a device nothing is
// tried, so a later SetDevice can still build. The result is whether a program exists.
bool ID3DXEffect::Build(Pass& pass) {
    if (!pass.tried && m_Device) {
        pass.tried = true;
        pass.program = m_Device->CreateProgram(pass.vertex, pass.fragment, nullptr);
    }
    return pass.program != 0;
}

HRESULT ID3DXEffect::SetFloat(D3DXHANDLE parameter, float value) {
    Parameter* p = Find(parameter);
    if (!p) return D3DERR_INVALIDCALL;
    // Only the first of the 16 values is set, and the kind is not checked, so any parameter takes
    // a float.
    p->value.values[0] = value;
    return D3D_OK;
}

HRESULT ID3DXEffect::GetFloat(D3DXHANDLE parameter, float* value) const {
    const Parameter* p = Find(parameter);
    if (!p || !value) return D3DERR_INVALIDCALL;
    *value = p->value.values[0];
    return D3D_OK;
}

HRESULT ID3DXEffect::SetVector(D3DXHANDLE parameter, const D3DXVECTOR4* value) {
    Parameter* p = Find(parameter);
    if (!p || !value) return D3DERR_INVALIDCALL;
    // The vector fills the first four values, and the other twelve keep what they held.
    const float v[4] = {value->x, value->y, value->z, value->w};
    std::memcpy(p->value.values, v, sizeof(v));
    return D3D_OK;
}

HRESULT ID3DXEffect::SetMatrix(D3DXHANDLE parameter, const D3DXMATRIX* value) {
    Parameter* p = Find(parameter);
    if (!p || !value) return D3DERR_INVALIDCALL;
    // All 16 floats are copied in m[row][col] order, with no transpose.
    std::memcpy(p->value.values, &value->m[0][0], sizeof(float) * 16);
    return D3D_OK;
}

HRESULT ID3DXEffect::SetTexture(D3DXHANDLE parameter, IDirect3DBaseTexture9* texture) {
    Parameter* p = Find(parameter);
    if (!p) return D3DERR_INVALIDCALL;
    // Only the pointer is stored, and no reference is taken.
    p->value.texture = texture;
    return D3D_OK;
}

// Begin builds and binds nothing. It only opens the effect and reports the current technique's
// pass count, and the flags are ignored.
HRESULT ID3DXEffect::Begin(UINT* passes, DWORD) {
    if (m_InEffect) return D3DERR_INVALIDCALL;
    m_InEffect = true;
    ++m_Calls.begins;
    if (passes) *passes = static_cast<UINT>(m_Techniques[m_Current].passes.size());
    return D3D_OK;
}

HRESULT ID3DXEffect::BeginPass(UINT index) {
    // Fails outside Begin, while another pass is open, or for an index past the technique's
    // passes.
    if (!m_InEffect || m_InPass >= 0 || index >= m_Techniques[m_Current].passes.size()) return D3DERR_INVALIDCALL;
    m_InPass = static_cast<int>(index);
    ++m_Calls.beginPasses;
    // A failed build is not an error here. CommitChanges then hands the device no program, so the
    // pass draws without shaders.
    Build(m_Techniques[m_Current].passes[index]);
    return CommitChanges();
}

// Values set after BeginPass reach the device only through this call, which snapshots every
// parameter into m_Binding. The device keeps a pointer to that member, not a copy.
HRESULT ID3DXEffect::CommitChanges() {
    if (m_InPass < 0) return D3DERR_INVALIDCALL;
    const Pass& pass = m_Techniques[m_Current].passes[static_cast<size_t>(m_InPass)];
    m_Binding.program = pass.program;
    m_Binding.uniforms.clear();
    for (const Parameter& p : m_Parameters) m_Binding.uniforms.push_back(p.value);
    if (m_Device) m_Device->SetProgram(pass.program ? &m_Binding : nullptr);
    return D3D_OK;
}

HRESULT ID3DXEffect::EndPass() {
    if (m_InPass < 0) return D3DERR_INVALIDCALL;
    m_InPass = -1;
    ++m_Calls.endPasses;
    // Clears the device's program so that later draws outside the effect do not use it.
    if (m_Device) m_Device->SetProgram(nullptr);
    return D3D_OK;
}

HRESULT ID3DXEffect::End() {
    if (!m_InEffect) return D3DERR_INVALIDCALL;
    // An open pass is closed first, so End alone leaves the device without a program.
    if (m_InPass >= 0) EndPass();
    m_InEffect = false;
    ++m_Calls.ends;
    return D3D_OK;
}

// Deletes each compiled program and clears tried, so the next Build compiles again.
void ID3DXEffect::DropPrograms() {
    for (Technique& t : m_Techniques) {
        for (Pass& p : t.passes) {
            if (p.program && m_Device) m_Device->DeleteProgram(p.program);
            p.program = 0;
            p.tried = false;
        }
    }
}

HRESULT ID3DXEffect::OnLostDevice() {
    DropPrograms();
    return D3D_OK;
}

// Nothing is rebuilt here, because passes compile again the next time they are built.
HRESULT ID3DXEffect::OnResetDevice() { return D3D_OK; }

// On a parse error the new effect is released and errors receives the reason. The device is set
// only after a successful parse.
HRESULT D3DXCreateEffect(IDirect3DDevice9* device, const std::string& text, ID3DXEffect** effect,
                         std::string* errors) {
    if (!effect) return D3DERR_INVALIDCALL;
    *effect = nullptr;
    auto* e = new ID3DXEffect();
    std::string error;
    if (!e->Parse(text, error)) {
        if (errors) *errors = error;
        e->Release();
        return E_FAIL;
    }
    e->SetDevice(device);
    *effect = e;
    return D3D_OK;
}

HRESULT D3DXCreateEffectFromFileA(IDirect3DDevice9* device, const char* file, const void*, const void*, DWORD,
                                  void*, ID3DXEffect** effect, ID3DXBuffer**) {
    if (!effect || !file) return D3DERR_INVALIDCALL;
    *effect = nullptr;
    // The name goes through the file system's path resolver first. An empty result or a file that
    // will not open gives D3DERR_NOTFOUND. Parse errors are not reported through the errors
    // buffer.
    const std::string path = win32::ResolvePath(file);
    std::ifstream in(path, std::ios::binary);
    if (path.empty() || !in) return D3DERR_NOTFOUND;
    std::stringstream text;
    text << in.rdbuf();
    return D3DXCreateEffect(device, text.str(), effect, nullptr);
}
