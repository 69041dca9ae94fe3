/*
 * Builds the process-wide table of OpenGL entry points from a lookup function the caller supplies.
 * `Load` fills a local copy and puts it in place only when the core set is complete. Three slots
 * get wrappers that consult `faults` at each call and then pass on to the driver's pointers kept
 * here. A refused upload leaves an error that the next `GetError` reports, so callers see it the
 * way they see a real driver's.
 */
#include "platform/opengl/YOpenGL.h"

#include <dlfcn.h>

YOpenGL::Faults YOpenGL::faults;

namespace
{
// Its slots are null until a `Load` on it succeeds, so nothing may be called through it before
// `Loaded` is true.
YOpenGL g_table;

// The driver's own entry points behind the three that faults can change.
void (*g_getIntegerv)(GLenum, GLint*) = nullptr;
GLenum (*g_getError)() = nullptr;
void (*g_texImage2D)(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*) = nullptr;
// An error the fault layer raised, answered by the next glGetError before the driver's.
GLenum g_pendingError = GL_NO_ERROR;

// A power of two shares no bit with the number below it: 64 & 63 is 0, while 96 & 95 is 64. Zero
// and negative sizes count as no power of two.
bool IsPowerOfTwo(GLsizei value) noexcept
{
    return value > 0 && (value & (value - 1)) == 0;
}

// Lowers the driver's answer but never raises it: with a limit of 1024, 16384 becomes 1024 and 512
// stays 512.
void GetIntegervChecked(GLenum name, GLint* out)
{
    g_getIntegerv(name, out);
    if (name == GL_MAX_TEXTURE_SIZE && YOpenGL::faults.maxTextureSize > 0 && *out > YOpenGL::faults.maxTextureSize)
        *out = YOpenGL::faults.maxTextureSize;
}

GLenum GetErrorChecked()
{
    // Reading the raised error clears it, as `glGetError` does. An error the driver holds itself
    // stays there for a later call.
    if (g_pendingError != GL_NO_ERROR)
    {
        const GLenum error = g_pendingError;
        g_pendingError = GL_NO_ERROR;
        return error;
    }
    return g_getError();
}

// A refused upload never reaches the driver, so the bound texture keeps the image it had. With a
// limit of 1024, a 2048 x 64 upload is refused for its width; a limit of 0 switches this check
// off.
void TexImage2DChecked(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLint border,
                       GLenum format, GLenum type, const void* pixels)
{
    const int32_t limit = YOpenGL::faults.maxTextureSize;
    if ((YOpenGL::faults.refuseNonPowerOfTwo && (!IsPowerOfTwo(width) || !IsPowerOfTwo(height))) ||
        (limit > 0 && (width > limit || height > limit)))
    {
        g_pendingError = GL_INVALID_VALUE;
        return;
    }
    g_texImage2D(target, level, internalFormat, width, height, border, format, type, pixels);
}

// Stores the result even when it is null; the return value tells whether the entry point was
// found.
template <typename F> bool Take(F& slot, void* (*lookup)(const char*), const char* name) noexcept
{
    slot = reinterpret_cast<F>(lookup(name));
    return slot != nullptr;
}
} // namespace

YOpenGL& GL() noexcept
{
    return g_table;
}

bool YOpenGL::HasFramebuffers() const noexcept
{
    // The fault only hides the entry points; their slots stay filled, so clearing it takes effect
    // at the next call.
    return !faults.noFramebuffers && GenFramebuffers != nullptr && DeleteFramebuffers != nullptr &&
           BindFramebuffer != nullptr && FramebufferTexture2D != nullptr && DrawBuffers != nullptr &&
           CheckFramebufferStatus != nullptr;
}

bool YOpenGL::Load(void* (*lookup)(const char*)) noexcept
{
    // Filled apart from `*this`, so that a failed load leaves the slots of this table as they
    // were.
    YOpenGL t;
    // The chain stops at the first name that is not found.
    bool ok = Take(g_getIntegerv, lookup, "glGetIntegerv") && Take(g_getError, lookup, "glGetError") &&
              Take(g_texImage2D, lookup, "glTexImage2D");
    ok = ok && Take(t.GetString, lookup, "glGetString") && Take(t.Viewport, lookup, "glViewport") &&
         Take(t.Scissor, lookup, "glScissor") && Take(t.ClearColor, lookup, "glClearColor") &&
         Take(t.Clear, lookup, "glClear") && Take(t.MatrixMode, lookup, "glMatrixMode") &&
         Take(t.LoadIdentity, lookup, "glLoadIdentity") && Take(t.Ortho, lookup, "glOrtho") &&
         Take(t.Translatef, lookup, "glTranslatef") && Take(t.Enable, lookup, "glEnable") &&
         Take(t.Disable, lookup, "glDisable") && Take(t.Hint, lookup, "glHint") &&
         Take(t.TexEnvi, lookup, "glTexEnvi") && Take(t.EnableClientState, lookup, "glEnableClientState") &&
         Take(t.DisableClientState, lookup, "glDisableClientState") && Take(t.BlendFunc, lookup, "glBlendFunc") &&
         Take(t.Color4ub, lookup, "glColor4ub") && Take(t.Begin, lookup, "glBegin") && Take(t.End, lookup, "glEnd") &&
         Take(t.Vertex2i, lookup, "glVertex2i") && Take(t.Vertex2f, lookup, "glVertex2f") &&
         Take(t.TexCoord2f, lookup, "glTexCoord2f") && Take(t.LineWidth, lookup, "glLineWidth") &&
         Take(t.VertexPointer, lookup, "glVertexPointer") && Take(t.ColorPointer, lookup, "glColorPointer") &&
         Take(t.DrawArrays, lookup, "glDrawArrays") && Take(t.GenTextures, lookup, "glGenTextures") &&
         Take(t.DeleteTextures, lookup, "glDeleteTextures") && Take(t.BindTexture, lookup, "glBindTexture") &&
         Take(t.TexParameteri, lookup, "glTexParameteri") && Take(t.PixelStorei, lookup, "glPixelStorei") &&
         Take(t.ReadPixels, lookup, "glReadPixels") && Take(t.Flush, lookup, "glFlush") &&
         Take(t.Finish, lookup, "glFinish");
    if (!ok)
        return false;
    // The slots get the wrappers, while the driver's own functions stay in the `g_` pointers that
    // the wrappers call.
    t.GetIntegerv = GetIntegervChecked;
    t.GetError = GetErrorChecked;
    t.TexImage2D = TexImage2DChecked;
    // The results are ignored because these are optional; `HasFramebuffers` checks the slots
    // later.
    Take(t.GenFramebuffers, lookup, "glGenFramebuffers");
    Take(t.DeleteFramebuffers, lookup, "glDeleteFramebuffers");
    Take(t.BindFramebuffer, lookup, "glBindFramebuffer");
    Take(t.FramebufferTexture2D, lookup, "glFramebufferTexture2D");
    Take(t.DrawBuffers, lookup, "glDrawBuffers");
    Take(t.CheckFramebufferStatus, lookup, "glCheckFramebufferStatus");
    *this = t;
    return true;
}

const char* YOpenGL::ErrorText(GLenum error) noexcept
{
    // GLU's texts, through its library when it is installed (it is loaded once, never freed).
    using ErrorString = const GLubyte* (*)(GLenum);
    // Looked up at the first call only; a missing library is remembered as null and not tried
    // again.
    static const ErrorString glu = []() -> ErrorString {
        void* library = dlopen("libGLU.so.1", RTLD_NOW | RTLD_LOCAL);
        return library != nullptr ? reinterpret_cast<ErrorString>(dlsym(library, "gluErrorString")) : nullptr;
    }();
    if (glu != nullptr)
        if (const GLubyte* text = glu(error))
            return reinterpret_cast<const char*>(text);
    return "unknown error";
}
