#!/bin/sh
# Fails when anything in the tree reaches past OpenGL ES 2.0: an ES 3 or
# desktop GL header, an ES 3 entry point or enum, an ES 3 context request,
# or a shader that declares any version but 100. Mesa hands out ES 3 contexts
# even when ES 2 is asked for, so nothing else would notice.
#   check-gles2-only.sh [SOURCE_DIR]
root=${1:-.}
cd "$root" || exit 2

dirs=""
for d in engine src hosts player tools tests bench; do
    [ -d "$d" ] && dirs="$dirs $d"
done
[ -n "$dirs" ] || { echo "check-gles2-only: no sources under $root"; exit 2; }

files=$(find $dirs -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.c' -o -name '*.cc' -o -name '*.cpp' \
        -o -name '*.glsl' -o -name '*.vert' -o -name '*.frag' -o -name '*.vsh' -o -name '*.fsh' \) \
        -not -path '*/build/*')

status=0
report() {
    echo "check-gles2-only: $1:"
    echo "$2" | sed 's/^/    /'
    status=1
}

found=$(grep -HnE '#[[:space:]]*include[[:space:]]*[<"](GLES3/|GL/|OpenGL/)' $files)
[ -n "$found" ] && report "headers beyond GLES2/gl2.h and GLES2/gl2ext.h" "$found"

es3='glBindVertexArray|glGenVertexArrays|glDeleteVertexArrays|glDrawArraysInstanced|glDrawElementsInstanced|glVertexAttribDivisor|glDrawRangeElements|glDrawBuffers|glReadBuffer|glTexImage3D|glTexSubImage3D|glTexStorage2D|glTexStorage3D|glCompressedTexImage3D|glMapBufferRange|glUnmapBuffer|glFlushMappedBufferRange|glCopyBufferSubData|glBlitFramebuffer|glRenderbufferStorageMultisample|glFramebufferTextureLayer|glInvalidateFramebuffer|glGetStringi|glUniformBlockBinding|glGetUniformBlockIndex|glBindBufferBase|glBindBufferRange|glFenceSync|glClientWaitSync|glBeginQuery|glEndQuery|glGenSamplers|glBindSampler|glBeginTransformFeedback|glVertexAttribIPointer|glUniformMatrix2x3fv|glClearBufferfv|glProgramBinary|glGetProgramBinary|GL_TEXTURE_3D|GL_TEXTURE_2D_ARRAY|GL_DRAW_FRAMEBUFFER|GL_READ_FRAMEBUFFER|GL_RGBA8|GL_RGB8|GL_R8|GL_RG8|GL_RED|GL_RG|GL_HALF_FLOAT|GL_UNIFORM_BUFFER|GL_PIXEL_PACK_BUFFER|GL_PIXEL_UNPACK_BUFFER|GL_VERTEX_ARRAY_BINDING|GL_MAX_SAMPLES|GL_DEPTH24_STENCIL8|GL_COPY_READ_BUFFER|EGL_OPENGL_ES3_BIT|EGL_OPENGL_ES3_BIT_KHR|GL_ES_VERSION_3_0'
found=$(grep -HnwE "$es3" $files)
[ -n "$found" ] && report "OpenGL ES 3 entry points or enums" "$found"

found=$(grep -HnE '(EGL_CONTEXT_(CLIENT|MAJOR)_VERSION(_KHR)?|SDL_GL_CONTEXT_MAJOR_VERSION)[[:space:]]*,[[:space:]]*[3-9]' $files)
[ -n "$found" ] && report "an ES 3 context asked for" "$found"

found=$(grep -HnE '#version' $files | grep -vE '#version[[:space:]]+100([^0-9]|$)')
[ -n "$found" ] && report "shaders declaring a version other than 100" "$found"

[ $status -eq 0 ] && echo "check-gles2-only: $(echo "$files" | wc -l) files use OpenGL ES 2.0 only"
exit $status
