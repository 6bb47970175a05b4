// The GL backend's framebuffer-object render targets and GLSL programs,
// kept apart from its fixed-function draw path.
#pragma once

#include "platform/d3d9/Program.h"

#include <SDL_opengl.h>

#include <functional>
#include <map>
#include <string>

class IDirect3DTexture9;

namespace d3d9 {

// A texture's GL name and the target it binds to.
struct ProgramTexture {
    GLuint name;
    GLenum target;
};

class GLExtras {
public:
    bool Init();
    ~GLExtras();

    // Binds a framebuffer object drawing into the texture's GL name (with a
    // depth buffer of its size); false when it cannot be made.
    bool BindTarget(GLuint texture, int width, int height);
    // Back to the window; reads the target's pixels (rows as GL stores them)
    // into `bytes` with the given format and type first.
    void UnbindTarget(void* bytes, GLenum format, GLenum type, int width, int height);
    bool TargetBound() const { return m_Framebuffer != 0 && m_Bound; }

    unsigned CreateProgram(const std::string& vertex, const std::string& fragment, std::string* log);
    void DeleteProgram(unsigned program);
    // Uses the binding's program with its uniforms (textures on units from
    // 0, uploaded by `upload`), or the fixed-function pipeline for null.
    void UseProgram(const ProgramBinding* binding,
                    const std::function<ProgramTexture(IDirect3DBaseTexture9*)>& upload,
                    void (*activeTexture)(GLenum));

private:
    PFNGLGENFRAMEBUFFERSPROC m_GenFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFERPROC m_BindFramebuffer = nullptr;
    PFNGLFRAMEBUFFERTEXTURE2DPROC m_FramebufferTexture2D = nullptr;
    PFNGLGENRENDERBUFFERSPROC m_GenRenderbuffers = nullptr;
    PFNGLBINDRENDERBUFFERPROC m_BindRenderbuffer = nullptr;
    PFNGLRENDERBUFFERSTORAGEPROC m_RenderbufferStorage = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC m_FramebufferRenderbuffer = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC m_CheckFramebufferStatus = nullptr;
    PFNGLDELETEFRAMEBUFFERSPROC m_DeleteFramebuffers = nullptr;
    PFNGLDELETERENDERBUFFERSPROC m_DeleteRenderbuffers = nullptr;
    PFNGLCREATESHADERPROC m_CreateShader = nullptr;
    PFNGLSHADERSOURCEPROC m_ShaderSource = nullptr;
    PFNGLCOMPILESHADERPROC m_CompileShader = nullptr;
    PFNGLGETSHADERIVPROC m_GetShaderiv = nullptr;
    PFNGLGETSHADERINFOLOGPROC m_GetShaderInfoLog = nullptr;
    PFNGLDELETESHADERPROC m_DeleteShader = nullptr;
    PFNGLCREATEPROGRAMPROC m_CreateProgram = nullptr;
    PFNGLATTACHSHADERPROC m_AttachShader = nullptr;
    PFNGLLINKPROGRAMPROC m_LinkProgram = nullptr;
    PFNGLGETPROGRAMIVPROC m_GetProgramiv = nullptr;
    PFNGLGETPROGRAMINFOLOGPROC m_GetProgramInfoLog = nullptr;
    PFNGLDELETEPROGRAMPROC m_DeleteProgram = nullptr;
    PFNGLUSEPROGRAMPROC m_UseProgram = nullptr;
    PFNGLGETUNIFORMLOCATIONPROC m_GetUniformLocation = nullptr;
    PFNGLUNIFORM1FPROC m_Uniform1f = nullptr;
    PFNGLUNIFORM1IPROC m_Uniform1i = nullptr;
    PFNGLUNIFORM4FVPROC m_Uniform4fv = nullptr;
    PFNGLUNIFORMMATRIX4FVPROC m_UniformMatrix4fv = nullptr;

    GLuint m_Framebuffer = 0, m_Depth = 0;
    int m_DepthWidth = 0, m_DepthHeight = 0;
    bool m_Bound = false;
    bool m_ProgramInUse = false;
    std::map<std::pair<unsigned, std::string>, GLint> m_Locations;
};

}  // namespace d3d9
