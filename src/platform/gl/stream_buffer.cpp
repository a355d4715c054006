/*
 * Keeps one GL buffer that is rewritten from its start and grows when an upload does not fit.
 */
#include "platform/gl/stream_buffer.h"

#include <algorithm>

namespace engine::gl {

StreamBuffer::~StreamBuffer() {
    if (buffer_) glDeleteBuffers(1, &buffer_);
}

void StreamBuffer::Create(GLenum target, std::size_t bytes) {
    target_ = target;
    if (!buffer_) glGenBuffers(1, &buffer_);
    Bind();
    capacity_ = std::max<std::size_t>(bytes, 1);
    glBufferData(target_, GLsizeiptr(capacity_), nullptr, GL_DYNAMIC_DRAW);
}

void StreamBuffer::Upload(const void* data, std::size_t bytes) {
    Bind();
    if (bytes > capacity_) {
        // Doubling keeps slow growth from reallocating every time: from 100 bytes, 120 makes 200,
        // while 500 makes 500.
        capacity_ = std::max(bytes, capacity_ * 2);
        glBufferData(target_, GLsizeiptr(capacity_), nullptr, GL_DYNAMIC_DRAW);
    }
    if (bytes > 0) glBufferSubData(target_, 0, GLsizeiptr(bytes), data);
}

}  // namespace engine::gl
