#pragma once
// A wl_buffer of XRGB8888 pixels in shared memory that this process maps
// too, so that it can draw in it with the portable line drawing.
#include <wayland-client.h>

#include <cstdint>

#include "wayland/buffer_canvas.h"

struct ShmBuffer {
  wl_buffer* buffer = nullptr;
  void* memory = nullptr;
  size_t bytes = 0;
  FrameBuffer state;
};

// Memory that another process can map through `fd`, which the caller
// closes; nullptr, with the reason in `error`, when it cannot be had.
void* MapSharedMemory(size_t bytes, int& fd, const char*& error);

// Nullptr, with the reason in `error`, when the memory cannot be had.  The
// buffer's release listener sets `state.busy` back to false.
ShmBuffer* CreateShmBuffer(wl_shm* shm, int32_t width, int32_t height, const char*& error);

void DestroyShmBuffer(ShmBuffer* buffer);
