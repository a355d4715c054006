#pragma once
// A GL buffer whose contents are replaced every frame. Its storage is made once
// with room for a frame's worth and rewritten in place with glBufferSubData;
// only a frame that outgrows it makes new storage (twice the size), so a running
// level re-specifies nothing: new storage every frame costs the driver an
// allocation and a copy.

#include <cstddef>

#include <epoxy/gl.h>

namespace engine::gl {

class StreamBuffer {
public:
    StreamBuffer() = default;
    ~StreamBuffer();
    StreamBuffer(const StreamBuffer&) = delete;
    StreamBuffer& operator=(const StreamBuffer&) = delete;

    /// Makes the buffer for `target` (GL_ARRAY_BUFFER, GL_ELEMENT_ARRAY_BUFFER) with `bytes` of storage.
    void Create(GLenum target, std::size_t bytes);
    /// Binds the buffer to its target (an index buffer into the bound vertex array).
    void Bind() const { glBindBuffer(target_, buffer_); }
    /// Binds the buffer and puts `bytes` of `data` at its start.
    void Upload(const void* data, std::size_t bytes);
    std::size_t capacity() const { return capacity_; }

private:
    GLenum target_ = GL_ARRAY_BUFFER;
    GLuint buffer_ = 0;
    std::size_t capacity_ = 0;  // bytes of storage
};

}  // namespace engine::gl
