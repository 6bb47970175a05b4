// Our stand-in for the effect interface: an effect file of ours holds named
// techniques, each with passes that are GLSL programs with named uniforms.
//
//   // comments start with two slashes
//   technique TWater_20
//   pass
//   vertex
//   ...GLSL vertex shader...
//   fragment
//   ...GLSL fragment shader...
//   pass
//   ...
//
// A keyword stands alone on its line. The shaders are compatibility-profile
// GLSL: the fixed-function transforms, colours and texture coordinates are
// there (gl_ModelViewProjectionMatrix, gl_Color, gl_MultiTexCoord0). The
// parameters are the uniforms the shaders declare; a matrix parameter keeps
// the row-vector convention when a shader writes `m * v`. A backend that
// runs no shaders draws the passes with the fixed-function pipeline.
#pragma once

#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/Program.h"
#include "platform/d3dx9/D3DX9Math.h"

#include <memory>
#include <string>
#include <vector>

typedef const char* D3DXHANDLE;

struct ID3DXBuffer;

class ID3DXEffect : public D3DUnknown {
public:
    // Parses the text; false with the reason in `error`.
    bool Parse(const std::string& text, std::string& error);
    void SetDevice(IDirect3DDevice9* device);

    D3DXHANDLE GetTechniqueByName(const char* name);
    D3DXHANDLE GetParameterByName(D3DXHANDLE parent, const char* name);
    HRESULT SetTechnique(D3DXHANDLE technique);
    D3DXHANDLE GetCurrentTechnique() const;
    HRESULT ValidateTechnique(D3DXHANDLE technique);

    HRESULT SetFloat(D3DXHANDLE parameter, float value);
    HRESULT SetVector(D3DXHANDLE parameter, const D3DXVECTOR4* value);
    HRESULT SetMatrix(D3DXHANDLE parameter, const D3DXMATRIX* value);
    HRESULT SetTexture(D3DXHANDLE parameter, IDirect3DBaseTexture9* texture);
    HRESULT GetFloat(D3DXHANDLE parameter, float* value) const;

    HRESULT Begin(UINT* passes, DWORD flags);
    HRESULT BeginPass(UINT pass);
    HRESULT CommitChanges();
    HRESULT EndPass();
    HRESULT End();
    // Programs are dropped before a device reset and built again on use.
    HRESULT OnLostDevice();
    HRESULT OnResetDevice();

    // Our own: whether the technique's passes compiled on this device.
    bool PassRuns(const char* technique, UINT pass);
    // Our own, for tests: the calls that succeeded so far.
    struct Calls {
        UINT begins = 0, beginPasses = 0, endPasses = 0, ends = 0;
    };
    const Calls& GetCalls() const { return m_Calls; }

protected:
    ~ID3DXEffect() override;

private:
    struct Pass {
        std::string vertex, fragment;
        unsigned program = 0;
        bool tried = false;
    };
    struct Technique {
        std::string name;
        std::vector<Pass> passes;
    };
    struct Parameter {
        std::string name;
        d3d9::ProgramUniform value;
    };
    Parameter* Find(D3DXHANDLE parameter);
    const Parameter* Find(D3DXHANDLE parameter) const;
    bool Build(Pass& pass);
    void DropPrograms();

    IDirect3DDevice9* m_Device = nullptr;  // held
    std::vector<Technique> m_Techniques;
    std::vector<Parameter> m_Parameters;
    int m_Current = 0;
    bool m_InEffect = false;
    int m_InPass = -1;
    d3d9::ProgramBinding m_Binding;
    Calls m_Calls;
};

// The file read through the file system's case-insensitive paths.
HRESULT D3DXCreateEffectFromFileA(IDirect3DDevice9* device, const char* file, const void* defines,
                                  const void* include, DWORD flags, void* pool, ID3DXEffect** effect,
                                  ID3DXBuffer** errors);
HRESULT D3DXCreateEffect(IDirect3DDevice9* device, const std::string& text, ID3DXEffect** effect,
                         std::string* errors);
