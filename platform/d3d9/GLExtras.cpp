/*
 * Loads framebuffer, renderbuffer, shader and uniform entry points at run time and uses them to
 * render into textures and to run shader programs. Init must succeed before any other call,
 * because every other method calls through the loaded pointers. BindTarget and UnbindTarget are
 * used in pairs around a render-to-texture pass and share one lazily created framebuffer and depth
 * renderbuffer. CreateProgram builds programs, UseProgram activates them with their uniforms, and
 * DeleteProgram releases them. Uniform locations are cached per (program, name) pair in
 * m_Locations and dropped when their program is deleted.
 */
#include "platform/d3d9/GLExtras.h"

#include <SDL.h>

namespace d3d9 {

// Looks up a GL entry point through SDL by name and casts it to the pointer type of proc. Returns
// true only when the lookup found something.
template <class T>
static bool Load(T& proc, const char* name) {
    proc = reinterpret_cast<T>(SDL_GL_GetProcAddress(name));
    return proc != nullptr;
}

bool GLExtras::Init() {
    // The && chain stops at the first name that fails to load, so a false result means at least
    // one pointer is null.
    return Load(m_GenFramebuffers, "glGenFramebuffers") && Load(m_BindFramebuffer, "glBindFramebuffer") &&
           Load(m_FramebufferTexture2D, "glFramebufferTexture2D") && Load(m_GenRenderbuffers, "glGenRenderbuffers") &&
           Load(m_BindRenderbuffer, "glBindRenderbuffer") && Load(m_RenderbufferStorage, "glRenderbufferStorage") &&
           Load(m_FramebufferRenderbuffer, "glFramebufferRenderbuffer") &&
           Load(m_CheckFramebufferStatus, "glCheckFramebufferStatus") &&
           Load(m_DeleteFramebuffers, "glDeleteFramebuffers") && Load(m_DeleteRenderbuffers, "glDeleteRenderbuffers") &&
           Load(m_CreateShader, "glCreateShader") && Load(m_ShaderSource, "glShaderSource") &&
           Load(m_CompileShader, "glCompileShader") && Load(m_GetShaderiv, "glGetShaderiv") &&
           Load(m_GetShaderInfoLog, "glGetShaderInfoLog") && Load(m_DeleteShader, "glDeleteShader") &&
           Load(m_CreateProgram, "glCreateProgram") && Load(m_AttachShader, "glAttachShader") &&
           Load(m_LinkProgram, "glLinkProgram") && Load(m_GetProgramiv, "glGetProgramiv") &&
           Load(m_GetProgramInfoLog, "glGetProgramInfoLog") && Load(m_DeleteProgram, "glDeleteProgram") &&
           Load(m_UseProgram, "glUseProgram") && Load(m_GetUniformLocation, "glGetUniformLocation") &&
           Load(m_Uniform1f, "glUniform1f") && Load(m_Uniform1i, "glUniform1i") &&
           Load(m_Uniform4fv, "glUniform4fv") && Load(m_UniformMatrix4fv, "glUniformMatrix4fv");
}

GLExtras::~GLExtras() {
    // The context goes with the backend; names die with it.
}

bool GLExtras::BindTarget(GLuint texture, int width, int height) {
    // A zero name means the object has not been created yet, so each object is generated once and
    // then reused.
    if (!m_Framebuffer) m_GenFramebuffers(1, &m_Framebuffer);
    if (!m_Depth) m_GenRenderbuffers(1, &m_Depth);
    m_BindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
    m_FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    // Depth storage is reallocated only when the size changes. Example: binding 256x256 and then
    // 512x512 reallocates, but a second 512x512 bind reuses the storage.
    if (width != m_DepthWidth || height != m_DepthHeight) {
        m_BindRenderbuffer(GL_RENDERBUFFER, m_Depth);
        m_RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        m_DepthWidth = width;
        m_DepthHeight = height;
    }
    m_FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_Depth);
    m_Bound = m_CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // An incomplete framebuffer is unbound so later drawing goes to the default framebuffer.
    // m_Bound also tells UnbindTarget whether there is anything to undo.
    if (!m_Bound) m_BindFramebuffer(GL_FRAMEBUFFER, 0);
    return m_Bound;
}

void GLExtras::UnbindTarget(void* bytes, GLenum format, GLenum type, int width, int height) {
    // Does nothing after a failed or missing BindTarget.
    if (!m_Bound) return;
    // When bytes is given, the colour attachment is read back into it. The buffer must hold
    // width×height pixels of the given format and type.
    if (bytes) {
        glReadBuffer(GL_COLOR_ATTACHMENT0);
        glReadPixels(0, 0, width, height, format, type, bytes);
    }
    m_FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    m_BindFramebuffer(GL_FRAMEBUFFER, 0);
    // Restores the read buffer changed above, since GL_COLOR_ATTACHMENT0 is not a valid read
    // buffer for the default framebuffer.
    glReadBuffer(GL_BACK);
    m_Bound = false;
}

unsigned GLExtras::CreateProgram(const std::string& vertex, const std::string& fragment, std::string* log) {
    // Returns 0 on a failed compile, appending up to 1023 characters of the info log to *log when
    // log is non-null.
    auto compile = [&](GLenum kind, const std::string& source) -> GLuint {
        GLuint shader = m_CreateShader(kind);
        const char* text = source.c_str();
        m_ShaderSource(shader, 1, &text, nullptr);
        m_CompileShader(shader);
        GLint ok = 0;
        m_GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            char info[1024] = {};
            m_GetShaderInfoLog(shader, sizeof(info), nullptr, info);
            if (log) *log += info;
            m_DeleteShader(shader);
            return 0;
        }
        return shader;
    };
    GLuint vs = compile(GL_VERTEX_SHADER, vertex);
    // The fragment shader is compiled only if the vertex shader succeeded.
    GLuint fs = vs ? compile(GL_FRAGMENT_SHADER, fragment) : 0;
    if (!vs || !fs) {
        if (vs) m_DeleteShader(vs);
        return 0;
    }
    GLuint program = m_CreateProgram();
    m_AttachShader(program, vs);
    m_AttachShader(program, fs);
    m_LinkProgram(program);
    // The shaders can be deleted right after linking because GL keeps attached shaders alive until
    // the program is deleted.
    m_DeleteShader(vs);
    m_DeleteShader(fs);
    GLint ok = 0;
    m_GetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char info[1024] = {};
        m_GetProgramInfoLog(program, sizeof(info), nullptr, info);
        if (log) *log += info;
        m_DeleteProgram(program);
        return 0;
    }
    // Zero is returned for any compile or link failure, and GL never uses 0 as a program name.
    return program;
}

void GLExtras::DeleteProgram(unsigned program) {
    if (!program) return;
    // Drops every cached location for this program, so a program that later receives the same name
    // does not reuse stale locations.
    for (auto it = m_Locations.begin(); it != m_Locations.end();) {
        if (it->first.first == program) it = m_Locations.erase(it);
        else ++it;
    }
    m_DeleteProgram(program);
}

void GLExtras::UseProgram(const ProgramBinding* binding,
                          const std::function<ProgramTexture(IDirect3DBaseTexture9*)>& upload,
                          void (*activeTexture)(GLenum)) {
    // A null binding or a zero program returns to fixed-function drawing. glUseProgram(0) is
    // issued only if a program was in use.
    if (!binding || !binding->program) {
        if (m_ProgramInUse) m_UseProgram(0);
        m_ProgramInUse = false;
        return;
    }
    m_UseProgram(binding->program);
    m_ProgramInUse = true;
    int unit = 0;
    for (const ProgramUniform& u : binding->uniforms) {
        auto key = std::make_pair(binding->program, u.name);
        auto it = m_Locations.find(key);
        // Missing uniforms are cached as well, with GL's -1 location, so each (program, name) pair
        // is queried only once.
        if (it == m_Locations.end()) it = m_Locations.emplace(key, m_GetUniformLocation(binding->program, u.name.c_str())).first;
        const GLint location = it->second;
        // Skipped uniforms do not consume a texture unit.
        if (location < 0) continue;
        switch (u.kind) {
        case UniformKind::Float: m_Uniform1f(location, u.values[0]); break;
        case UniformKind::Vector: m_Uniform4fv(location, 1, u.values); break;
        // Row-vector matrices of the original are GL's column-major storage of the transpose.
        case UniformKind::Matrix: m_UniformMatrix4fv(location, 1, GL_FALSE, u.values); break;
        case UniformKind::Texture: {
            // Texture uniforms take consecutive units in list order. Example: the first valid
            // texture uniform gets unit 0 and the second gets unit 1.
            activeTexture(GL_TEXTURE0 + unit);
            const ProgramTexture bound = upload(u.texture);
            glBindTexture(bound.target, bound.name);
            m_Uniform1i(location, unit);
            ++unit;
            break;
        }
        }
    }
    // Leaves unit 0 active, so later texture calls affect unit 0 rather than the last unit
    // assigned.
    activeTexture(GL_TEXTURE0);
}

}  // namespace d3d9
