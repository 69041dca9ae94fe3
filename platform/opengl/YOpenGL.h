#pragma once

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdint>

/// The OpenGL calls the drawer makes, as one table of entry points loaded from the driver (Mesa
/// through EGL, `YWgl`), so that nothing links the GL library: the plug-in loads it only when a
/// window asks for OpenGL. Fixed-function 1.x calls for the drawing, the frame-buffer calls of 3.0
/// for the kept frame; a missing frame-buffer entry point leaves its slot null.
///
/// Tests stand in for weaker drivers through `Faults`: a lower `GL_MAX_TEXTURE_SIZE`, refused
/// uploads of textures whose sizes are not powers of two (`GL_INVALID_VALUE`, as such drivers
/// answer) and no frame-buffer entry points. GUI thread, with a context current.
struct YOpenGL
{
    void (*GetIntegerv)(GLenum, GLint*) = nullptr;
    GLenum (*GetError)() = nullptr;
    const GLubyte* (*GetString)(GLenum) = nullptr;
    void (*Viewport)(GLint, GLint, GLsizei, GLsizei) = nullptr;
    void (*Scissor)(GLint, GLint, GLsizei, GLsizei) = nullptr;
    void (*ClearColor)(GLfloat, GLfloat, GLfloat, GLfloat) = nullptr;
    void (*Clear)(GLbitfield) = nullptr;
    void (*MatrixMode)(GLenum) = nullptr;
    void (*LoadIdentity)() = nullptr;
    void (*Ortho)(GLdouble, GLdouble, GLdouble, GLdouble, GLdouble, GLdouble) = nullptr;
    void (*Translatef)(GLfloat, GLfloat, GLfloat) = nullptr;
    void (*Enable)(GLenum) = nullptr;
    void (*Disable)(GLenum) = nullptr;
    void (*Hint)(GLenum, GLenum) = nullptr;
    void (*TexEnvi)(GLenum, GLenum, GLint) = nullptr;
    void (*EnableClientState)(GLenum) = nullptr;
    void (*DisableClientState)(GLenum) = nullptr;
    void (*BlendFunc)(GLenum, GLenum) = nullptr;
    void (*Color4ub)(GLubyte, GLubyte, GLubyte, GLubyte) = nullptr;
    void (*Begin)(GLenum) = nullptr;
    void (*End)() = nullptr;
    void (*Vertex2i)(GLint, GLint) = nullptr;
    void (*Vertex2f)(GLfloat, GLfloat) = nullptr;
    void (*TexCoord2f)(GLfloat, GLfloat) = nullptr;
    void (*LineWidth)(GLfloat) = nullptr;
    void (*VertexPointer)(GLint, GLenum, GLsizei, const void*) = nullptr;
    void (*ColorPointer)(GLint, GLenum, GLsizei, const void*) = nullptr;
    void (*DrawArrays)(GLenum, GLint, GLsizei) = nullptr;
    void (*GenTextures)(GLsizei, GLuint*) = nullptr;
    void (*DeleteTextures)(GLsizei, const GLuint*) = nullptr;
    void (*BindTexture)(GLenum, GLuint) = nullptr;
    void (*TexImage2D)(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*) = nullptr;
    void (*TexParameteri)(GLenum, GLenum, GLint) = nullptr;
    void (*PixelStorei)(GLenum, GLint) = nullptr;
    void (*ReadPixels)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*) = nullptr;
    void (*Flush)() = nullptr;
    void (*Finish)() = nullptr;
    // Frame-buffer objects (null when the driver lacks them).
    void (*GenFramebuffers)(GLsizei, GLuint*) = nullptr;
    void (*DeleteFramebuffers)(GLsizei, const GLuint*) = nullptr;
    void (*BindFramebuffer)(GLenum, GLuint) = nullptr;
    void (*FramebufferTexture2D)(GLenum, GLenum, GLenum, GLuint, GLint) = nullptr;
    void (*DrawBuffers)(GLsizei, const GLenum*) = nullptr;
    GLenum (*CheckFramebufferStatus)(GLenum) = nullptr;

    /// What a test makes the driver refuse.
    struct Faults
    {
        int32_t maxTextureSize = 0;       ///< above 0: `GL_MAX_TEXTURE_SIZE` answers at most this
        bool refuseNonPowerOfTwo = false; ///< `glTexImage2D` of a size that is not a power of two fails
        bool noFramebuffers = false;      ///< the frame-buffer entry points are not there
    };
    static Faults faults;

    /// True when the core entry points are loaded; the frame-buffer ones may still be null.
    bool Loaded() const noexcept { return GetError != nullptr; }
    /// True when every frame-buffer entry point is there.
    bool HasFramebuffers() const noexcept;
    /// Loads the table through the driver's lookup (eglGetProcAddress, which answers core entry
    /// points as well); false when a core entry point is missing. The faults in force are applied.
    bool Load(void* (*lookup)(const char*)) noexcept;
    /// The text of a GL error number, as GLU gives it when its library is there.
    static const char* ErrorText(GLenum error) noexcept;
};

/// The process's table, loaded by `YWgl::LoadLibrary`.
YOpenGL& GL() noexcept;
