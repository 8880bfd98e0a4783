/*
 * Holds one table of OpenGL functions and expands it into a null pointer variable per entry; Load
 * expands the same table again to fill them. Load has to succeed before code calls through these
 * names, since until then a call goes through a null pointer. The pointers are shared by the whole
 * program, so a later Load with another lookup replaces them for everybody.
 */
#pragma once
// The OpenGL functions the renderer uses, loaded at run time from the
// context's own procedure lookup (no link-time GL). Everything here is in
// both OpenGL 3.3 core and OpenGL ES 3.0.

#include <string>

#include <GL/glcorearb.h>

namespace engine::gl {

// X receives the pointer type and the function's name without its "gl" prefix. The entry for Clear
// becomes a variable engine::gl::Clear of type PFNGLCLEARPROC here, and a lookup of "glClear" in
// Load. Adding a function takes one entry, which also makes it required: Load fails when the
// lookup returns null for it. A function the program can do without is therefore better looked up
// where it is used, as the device query does with glGetStringi. The last entry ends without a
// backslash; the others need theirs, or the table would be cut short.
#define PARCEL_GL_FUNCTIONS(X)                                                  \
    X(PFNGLGETSTRINGPROC, GetString)                                            \
    X(PFNGLGETINTEGERVPROC, GetIntegerv)                                        \
    X(PFNGLGETERRORPROC, GetError)                                              \
    X(PFNGLFINISHPROC, Finish)                                                  \
    X(PFNGLVIEWPORTPROC, Viewport)                                              \
    X(PFNGLSCISSORPROC, Scissor)                                                \
    X(PFNGLENABLEPROC, Enable)                                                  \
    X(PFNGLDISABLEPROC, Disable)                                                \
    X(PFNGLCLEARPROC, Clear)                                                    \
    X(PFNGLCLEARCOLORPROC, ClearColor)                                          \
    X(PFNGLDEPTHFUNCPROC, DepthFunc)                                            \
    X(PFNGLDEPTHMASKPROC, DepthMask)                                            \
    X(PFNGLCOLORMASKPROC, ColorMask)                                            \
    X(PFNGLBLENDFUNCSEPARATEPROC, BlendFuncSeparate)                            \
    X(PFNGLCULLFACEPROC, CullFace)                                              \
    X(PFNGLFRONTFACEPROC, FrontFace)                                            \
    X(PFNGLPOLYGONOFFSETPROC, PolygonOffset)                                    \
    X(PFNGLREADPIXELSPROC, ReadPixels)                                          \
    X(PFNGLPIXELSTOREIPROC, PixelStorei)                                        \
    X(PFNGLGENTEXTURESPROC, GenTextures)                                        \
    X(PFNGLDELETETEXTURESPROC, DeleteTextures)                                  \
    X(PFNGLBINDTEXTUREPROC, BindTexture)                                        \
    X(PFNGLACTIVETEXTUREPROC, ActiveTexture)                                    \
    X(PFNGLTEXIMAGE2DPROC, TexImage2D)                                          \
    X(PFNGLTEXPARAMETERIPROC, TexParameteri)                                    \
    X(PFNGLGENERATEMIPMAPPROC, GenerateMipmap)                                  \
    X(PFNGLGENBUFFERSPROC, GenBuffers)                                          \
    X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                                    \
    X(PFNGLBINDBUFFERPROC, BindBuffer)                                          \
    X(PFNGLBUFFERDATAPROC, BufferData)                                          \
    X(PFNGLBUFFERSUBDATAPROC, BufferSubData)                                    \
    X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)                                \
    X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays)                          \
    X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)                                \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)                \
    X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)                        \
    X(PFNGLVERTEXATTRIBDIVISORPROC, VertexAttribDivisor)                        \
    X(PFNGLDRAWELEMENTSPROC, DrawElements)                                      \
    X(PFNGLDRAWELEMENTSINSTANCEDPROC, DrawElementsInstanced)                    \
    X(PFNGLDRAWARRAYSPROC, DrawArrays)                                          \
    X(PFNGLCREATESHADERPROC, CreateShader)                                      \
    X(PFNGLSHADERSOURCEPROC, ShaderSource)                                      \
    X(PFNGLCOMPILESHADERPROC, CompileShader)                                    \
    X(PFNGLGETSHADERIVPROC, GetShaderiv)                                        \
    X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)                              \
    X(PFNGLDELETESHADERPROC, DeleteShader)                                      \
    X(PFNGLCREATEPROGRAMPROC, CreateProgram)                                    \
    X(PFNGLATTACHSHADERPROC, AttachShader)                                      \
    X(PFNGLBINDATTRIBLOCATIONPROC, BindAttribLocation)                          \
    X(PFNGLLINKPROGRAMPROC, LinkProgram)                                        \
    X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                                      \
    X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)                            \
    X(PFNGLDELETEPROGRAMPROC, DeleteProgram)                                    \
    X(PFNGLUSEPROGRAMPROC, UseProgram)                                          \
    X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)                          \
    X(PFNGLUNIFORM1IPROC, Uniform1i)                                            \
    X(PFNGLUNIFORM1FPROC, Uniform1f)                                            \
    X(PFNGLUNIFORM2FPROC, Uniform2f)                                            \
    X(PFNGLUNIFORM3FPROC, Uniform3f)                                            \
    X(PFNGLUNIFORM4FPROC, Uniform4f)                                            \
    X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv)                              \
    X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers)                                \
    X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers)                          \
    X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer)                                \
    X(PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D)                      \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus)                  \
    X(PFNGLDRAWBUFFERSPROC, DrawBuffers)                                        \
    X(PFNGLREADBUFFERPROC, ReadBuffer)                                          \
    X(PFNGLFENCESYNCPROC, FenceSync)                                            \
    X(PFNGLCLIENTWAITSYNCPROC, ClientWaitSync)                                  \
    X(PFNGLDELETESYNCPROC, DeleteSync)

// The variable is inline so that the source files including this header share one pointer, the one
// Load sets. Without inline each of them would define its own and the program would not link. The
// short names can be hidden by a class member with the same name: inside a class that has a method
// called Finish, the pointer has to be written gl::Finish.
#define PARCEL_GL_DECLARE(type, name) inline type name = nullptr;
// Declares the variables in the table's order, inside the namespace. The declaring macro is
// dropped right after, but the table itself stays defined because Load expands it with a macro of
// its own.
PARCEL_GL_FUNCTIONS(PARCEL_GL_DECLARE)
#undef PARCEL_GL_DECLARE

// Loads every function; false, naming the first missing one in `missing`, when one is absent.
bool Load(void* (*getProc)(const char* name), std::string& missing);

}  // namespace engine::gl
