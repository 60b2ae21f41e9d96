/*
 * Makes, listens to and frees pixel buffers whose memory the compositor maps as well, the
 * descriptor serving just to hand that memory over.
 */
#include "wayland/shm_buffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

void OnRelease(void* data, wl_buffer*) { static_cast<ShmBuffer*>(data)->state.busy = false; }
const wl_buffer_listener kBufferListener = {OnRelease};

}  // namespace

void* MapSharedMemory(size_t bytes, int& fd, const char*& error) {
  fd = memfd_create("yurapon-buffer", MFD_CLOEXEC);
  if (fd < 0) {
    error = std::strerror(errno);
    return nullptr;
  }
  void* memory = nullptr;
  if (ftruncate(fd, static_cast<off_t>(bytes)) == 0) {
    memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  }
  // A failed ftruncate leaves the memory null and a failed mmap gives MAP_FAILED. The reason is
  // taken before close, which may change errno.
  if (memory == nullptr || memory == MAP_FAILED) {
    error = std::strerror(errno);
    close(fd);
    fd = -1;
    return nullptr;
  }
  return memory;
}

ShmBuffer* CreateShmBuffer(wl_shm* shm, int32_t width, int32_t height, const char*& error) {
  const int32_t stride = width * 4;
  const size_t bytes = static_cast<size_t>(stride) * static_cast<size_t>(height);
  int fd = -1;
  void* memory = MapSharedMemory(bytes, fd, error);
  if (memory == nullptr) return nullptr;
  wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<int32_t>(bytes));
  wl_buffer* buffer = wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_XRGB8888);
  // The buffer keeps the pool's memory alive on the compositor's side, so the pool need not
  // outlive this call.
  wl_shm_pool_destroy(pool);
  close(fd);  // the compositor has its own copy of the descriptor

  ShmBuffer* shmBuffer = new ShmBuffer;
  shmBuffer->buffer = buffer;
  shmBuffer->memory = memory;
  shmBuffer->bytes = bytes;
  shmBuffer->state.pixels = PixelBuffer{static_cast<uint32_t*>(memory), width, height, width};
  // OnRelease writes through this pointer, so DestroyShmBuffer destroys the wl_buffer, which ends
  // its events, before it deletes the struct.
  wl_buffer_add_listener(buffer, &kBufferListener, shmBuffer);
  return shmBuffer;
}

void DestroyShmBuffer(ShmBuffer* buffer) {
  if (buffer == nullptr) return;
  wl_buffer_destroy(buffer->buffer);
  munmap(buffer->memory, buffer->bytes);
  delete buffer;
}
