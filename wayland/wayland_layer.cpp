#include "wayland/wayland_layer.h"

#include <poll.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "framework_shared/frame_rate_overlay.h"
#include "hack/saver_hack.h"
#include "wayland/buffer_canvas.h"
#include "framework_shared/end_signals.h"
#include "wayland/pointer_travel.h"
#include "wayland/shm_buffer.h"
#include "fractional-scale-v1-client-protocol.h"
#include "relative-pointer-unstable-v1-client-protocol.h"
#include "viewporter-client-protocol.h"
#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#include "framework_shared/frame_clock.h"
#include "framework_shared/frame_rate_meter.h"
#include "xdg-output-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace {

// Three buffers let one be drawn while the compositor shows one and still
// holds the one before.
constexpr size_t kMostBuffers = 3;
constexpr uint32_t kAllEdges = ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                               ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT;
// A toplevel's size when neither the compositor nor the output's mode gives one.
constexpr int32_t kFallbackWidth = 640;
constexpr int32_t kFallbackHeight = 480;
// wp_fractional_scale_v1 gives scales in 120ths.
constexpr int32_t kScaleDenominator = 120;

struct Output {
  uint32_t globalName = 0;
  uint32_t number = 0;  // in the order outputs appeared
  uint32_t version = 0;
  wl_output* output = nullptr;
  std::string name;
  int32_t x = 0, y = 0;  // in the compositor's global space
  zxdg_output_v1* xdgOutput = nullptr;
  bool placed = false;  // where it lies in the compositor's logical space is known
  int32_t scale = 1;
  int32_t modeWidth = 0, modeHeight = 0;

  wl_surface* surface = nullptr;
  zwlr_layer_surface_v1* layerSurface = nullptr;
  xdg_surface* xdgSurface = nullptr;
  xdg_toplevel* toplevel = nullptr;
  int32_t pendingWidth = 0, pendingHeight = 0;  // from the toplevel's configure
  bool pendingActivated = false;
  bool activated = false;  // the toplevel has the compositor's activation
  wp_viewport* viewport = nullptr;
  wp_fractional_scale_v1* fractionalScale = nullptr;
  int32_t preferredScale = 0;  // in 120ths, once the compositor has said

  // The surface's size in the compositor's logical pixels; 0 until the
  // first configure.
  int32_t surfaceWidth = 0, surfaceHeight = 0;

  // The buffer size the hack draws for; 0 until the first configure.
  int32_t width = 0, height = 0;
  // The scale the present buffers were made for. `scale` can change at any time but reaches the
  // buffers at the next configure, and Present must divide by the one in use.
  int32_t bufferScale = 1;
  std::unique_ptr<SaverHack> hack;
  bool started = false;
  std::vector<ShmBuffer*> buffers;
  // Points into `buffers` and is null when they are dropped. DrawFrame reads through it unchecked,
  // which holds because Resize presents a first buffer before anything is drawn.
  ShmBuffer* latest = nullptr;  // shows the newest frame
  SurfaceFrames pictures;

  wl_callback* frameCallback = nullptr;
  FrameSteps steps{0};
  int32_t frames = 0;  // the hack's, drawn since the last start
  int64_t shown = 0;  // pictures given to the compositor since the last start
  bool stopReported = false;
  FrameRateMeter meter;

  std::string Label() const { return name.empty() ? "output " + std::to_string(number) : name; }
};

struct Seat {
  wl_seat* seat = nullptr;
  uint32_t version = 0;
  wl_pointer* pointer = nullptr;
  wl_keyboard* keyboard = nullptr;
  wl_touch* touch = nullptr;
  zwp_relative_pointer_v1* relativePointer = nullptr;
  Output* pointerOutput = nullptr;  // the output of our surface under the pointer
  wl_surface* keyboardFocus = nullptr;  // ours, while it has the keyboard
  bool hadKeyboard = false;             // one of ours has had it
};

enum class Ending { Running, Quit, Failed };

struct Client {
  const WaylandLayerOptions* options = nullptr;
  const HackFactory* makeHack = nullptr;
  wl_display* display = nullptr;
  wl_registry* registry = nullptr;
  wl_compositor* compositor = nullptr;
  uint32_t compositorVersion = 0;
  wl_shm* shm = nullptr;
  zwlr_layer_shell_v1* layerShell = nullptr;
  xdg_wm_base* wmBase = nullptr;
  zwp_relative_pointer_manager_v1* relativePointers = nullptr;
  zxdg_output_manager_v1* xdgOutputs = nullptr;
  wp_viewporter* viewporter = nullptr;
  wp_fractional_scale_manager_v1* fractionalScales = nullptr;
  bool hadActivation = false;  // one of its toplevels has been activated
  wl_callback* focusCheck = nullptr;
  std::vector<Seat*> seats;
  std::vector<Output*> outputs;
  // Does not go down when an output leaves, so numbers are not reused: if outputs 0 and 1 appear
  // and 1 goes away, the next one is 2.
  uint32_t outputsSeen = 0;
  bool surfacesAllowed = false;  // the shells are known: after the first round trip
  PointerTravel travel;
  Ending ending = Ending::Running;
};

Client client;

// A failure replaces an earlier Quit, whereas Quit leaves a failure alone, so the exit status
// reports the failure whichever came first.
void Fail(const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", client.options->program, message.c_str());
  client.ending = Ending::Failed;
}

void Quit() {
  if (client.ending == Ending::Running) client.ending = Ending::Quit;
}

Output* OutputOfSurface(wl_surface* surface) {
  for (Output* output : client.outputs) {
    // Outputs without a surface hold null too, so a null argument would match one of them without
    // the first test.
    if (surface != nullptr && output->surface == surface) return output;
  }
  return nullptr;
}

// --- Buffers and frames ---------------------------------------------------

void DropBuffers(Output& output) {
  // The pointers and `latest` must go together with the buffers, since both would dangle.
  for (ShmBuffer* buffer : output.buffers) DestroyShmBuffer(buffer);
  output.buffers.clear();
  output.latest = nullptr;
}

// Makes a buffer of the output's current size, so width and height must be set first. On failure
// the saver is already marked as failed, and callers just return.
ShmBuffer* AddBuffer(Output& output) {
  const char* error = "";
  ShmBuffer* buffer = CreateShmBuffer(client.shm, output.width, output.height, error);
  if (buffer == nullptr) {
    Fail("cannot make a buffer of " + std::to_string(output.width) + "x" + std::to_string(output.height) +
         " pixels for " + output.Label() + ": " + error);
    return nullptr;
  }
  output.buffers.push_back(buffer);
  return buffer;
}

// A buffer the compositor does not hold, the most up to date first; a new
// one while there are fewer than kMostBuffers; otherwise none.
ShmBuffer* FreeBuffer(Output& output) {
  ShmBuffer* best = nullptr;
  for (ShmBuffer* buffer : output.buffers) {
    // With free buffers of frames 6 and 7 and a busy one of frame 8, this picks 7, the one with
    // the least to catch up on.
    if (!buffer->state.busy && (best == nullptr || buffer->state.frame > best->state.frame)) best = buffer;
  }
  if (best != nullptr || output.buffers.size() >= kMostBuffers) return best;
  return AddBuffer(output);
}

// Whether a frame could be drawn now, leaving the deadline to Run. A true result means FreeBuffer
// finds a buffer or may make one, though making it can still fail.
bool CanDraw(const Output& output) {
  // Waiting for the callback keeps the drawing to the compositor's pace, and stops it while the
  // compositor withholds callbacks, as many do for a hidden surface.
  if (!output.started || output.frameCallback != nullptr) return false;
  // The frame that Resize presents is not counted: a limit of 3 allows three calls of DrawFrame
  // after it.
  if (client.options->frameLimit && output.frames >= *client.options->frameLimit) return false;
  if (output.buffers.size() < kMostBuffers) return true;
  return std::any_of(output.buffers.begin(), output.buffers.end(), [](ShmBuffer* b) { return !b->state.busy; });
}

// A callback fires once, so its object is destroyed here. Clearing the pointer is what lets
// CanDraw accept the output again on the next turn of the loop.
void OnFrameDone(void* data, wl_callback* callback, uint32_t) {
  Output& output = *static_cast<Output*>(data);
  wl_callback_destroy(callback);
  output.frameCallback = nullptr;
}
const wl_callback_listener kFrameListener = {OnFrameDone};

// Shows `buffer` with `damage` changed, and asks to hear when a next frame
// is worth drawing.
void Present(Output& output, ShmBuffer* buffer, DamageBox damage) {
  if (damage.Empty()) damage = DamageBox{0, 0, 1, 1};  // a commit with no damage may bring no frame callback
  wl_surface_attach(output.surface, buffer->buffer, 0, 0);
  if (client.compositorVersion >= 4) {
    wl_surface_damage_buffer(output.surface, damage.left, damage.top, damage.Width(), damage.Height());
  } else if (output.viewport != nullptr) {
    wl_surface_damage(output.surface, 0, 0, output.surfaceWidth, output.surfaceHeight);
  } else {
    // Surface coordinates: the buffer's divided by its scale, rounded outwards.
    const int32_t s = output.bufferScale;
    wl_surface_damage(output.surface, damage.left / s, damage.top / s, (damage.right + s - 1) / s - damage.left / s,
                      (damage.bottom + s - 1) / s - damage.top / s);
  }
  output.frameCallback = wl_surface_frame(output.surface);
  wl_callback_add_listener(output.frameCallback, &kFrameListener, &output);
  wl_surface_commit(output.surface);
  buffer->state.busy = true;
  output.latest = buffer;
}

// The compositor shows pictures at its output's refresh, which need not be
// the hack's pace: each picture takes every one of the hack's frames due by
// now, so that the hack moves at its own speed, and as many pictures as the
// output takes are drawn, up to one a frame.
void DrawFrame(Output& output, int64_t now) {
  ShmBuffer* buffer = FreeBuffer(output);
  if (buffer == nullptr) return;
  int32_t frames = output.steps.Take(now);
  if (frames == 0) return;
  if (client.options->frameLimit) frames = std::min(frames, *client.options->frameLimit - output.frames);
  DamageBox damage =
      output.pictures.DrawNext(*output.hack, buffer->state, output.latest->state, client.options->mono, frames);
  if (client.options->showFps) {
    // As on X11: counted, then drawn over the frame once there are figures.
    CountFrame(output.meter, now, ProcessCpuNow());
    const DamageBox overlay = DrawFrameRateOverlay(buffer->state.pixels, output.meter.text);
    output.pictures.DrawnOver(overlay);
    AddDamage(damage, overlay);
  }
  Present(output, buffer, damage);
  output.frames += frames;
  ++output.shown;
}

// How many of the output's own pixels the surface's logical size covers,
// and the integer buffer scale that gives them without a viewport.
struct DevicePixels {
  int32_t width, height;
  int32_t bufferScale;  // 1 when a viewport maps the buffer onto the surface
  bool viewport;
};

// A compositor that scales by a fraction shows a buffer of the integer
// scale above it shrunk, and one of scale 1 stretched: either breaks a
// line of one pixel.  With a viewport the buffer has the output's own
// pixels and is shown one to one: at the scale the compositor prefers for
// the surface where it says one, else (the surface covering the output)
// at the output's mode.
DevicePixels DevicePixelsOf(const Output& output, int32_t surfaceWidth, int32_t surfaceHeight) {
  const int32_t scale = std::max(output.scale, 1);
  if (client.viewporter != nullptr && output.preferredScale > 0) {
    // Rounded half away from zero, as the fractional scale protocol says.
    const auto scaled = [&](int32_t size) {
      return static_cast<int32_t>((static_cast<int64_t>(size) * output.preferredScale + kScaleDenominator / 2) /
                                  kScaleDenominator);
    };
    if (output.preferredScale % kScaleDenominator == 0) {
      const int32_t whole = output.preferredScale / kScaleDenominator;
      return {surfaceWidth * whole, surfaceHeight * whole, whole, false};
    }
    return {std::max(scaled(surfaceWidth), 1), std::max(scaled(surfaceHeight), 1), 1, true};
  }
  const bool fractional = output.modeWidth > 0 && output.modeHeight > 0 &&
                          (output.modeWidth != surfaceWidth * scale || output.modeHeight != surfaceHeight * scale);
  // The mode is the surface's own pixels only when the surface covers the
  // output in the same proportions (no rotation, no smaller window).
  const bool covers = fractional && output.modeWidth > surfaceWidth && output.modeHeight > surfaceHeight &&
                      output.modeWidth < surfaceWidth * scale && output.modeHeight < surfaceHeight * scale;
  if (client.viewporter != nullptr && covers) return {output.modeWidth, output.modeHeight, 1, true};
  return {surfaceWidth * scale, surfaceHeight * scale, scale, false};
}

// A configure of the surface's size in surface coordinates: a new start on
// black at the first, and at each new size.
void Resize(Output& output, int32_t surfaceWidth, int32_t surfaceHeight) {
  output.surfaceWidth = surfaceWidth;
  output.surfaceHeight = surfaceHeight;
  // Every pixel is opaque, so the compositor need neither draw what lies
  // below nor blend the saver over it.
  wl_region* opaque = wl_compositor_create_region(client.compositor);
  wl_region_add(opaque, 0, 0, surfaceWidth, surfaceHeight);
  wl_surface_set_opaque_region(output.surface, opaque);
  wl_region_destroy(opaque);
  const DevicePixels pixels = DevicePixelsOf(output, surfaceWidth, surfaceHeight);
  const int32_t width = pixels.width;
  const int32_t height = pixels.height;
  if (output.started && width == output.width && height == output.height &&
      (output.viewport != nullptr) == pixels.viewport) {
    if (output.viewport != nullptr) wp_viewport_set_destination(output.viewport, surfaceWidth, surfaceHeight);
    wl_surface_commit(output.surface);
    return;
  }
  DropBuffers(output);
  if (output.frameCallback != nullptr) {
    wl_callback_destroy(output.frameCallback);
    output.frameCallback = nullptr;
  }
  output.width = width;
  output.height = height;
  output.bufferScale = pixels.bufferScale;
  ShmBuffer* first = AddBuffer(output);
  if (first == nullptr) return;
  output.pictures.Start(first->state);
  if (!output.hack) {
    output.hack = (*client.makeHack)(OutputReport{output.number, output.name, output.x, output.y, width, height});
  }
  if (output.started) {
    output.hack->Reshape(width, height);
  } else {
    output.hack->Start(width, height);
    output.started = true;
  }
  output.frames = 0;
  output.shown = 0;
  output.stopReported = false;
  StartFrameRateMeter(output.meter, MonotonicNow(), ProcessCpuNow());
  if (pixels.viewport) {
    if (output.viewport == nullptr) output.viewport = wp_viewporter_get_viewport(client.viewporter, output.surface);
    wp_viewport_set_destination(output.viewport, surfaceWidth, surfaceHeight);
  } else if (output.viewport != nullptr) {
    wp_viewport_destroy(output.viewport);
    output.viewport = nullptr;
  }
  wl_surface_set_buffer_scale(output.surface, pixels.bufferScale);
  Present(output, first, DamageBox{0, 0, width, height});
  // The black picture first, then the hack's frames from a period on.
  output.steps = FrameSteps(client.options->framePeriodNs);
  output.steps.Start(MonotonicNow() + client.options->framePeriodNs);
}

// --- Surfaces -------------------------------------------------------------

void DestroySurface(Output& output) {
  DropBuffers(output);
  if (output.frameCallback != nullptr) wl_callback_destroy(output.frameCallback);
  output.frameCallback = nullptr;
  if (output.viewport != nullptr) wp_viewport_destroy(output.viewport);
  if (output.fractionalScale != nullptr) wp_fractional_scale_v1_destroy(output.fractionalScale);
  output.viewport = nullptr;
  output.fractionalScale = nullptr;
  output.preferredScale = 0;
  if (output.layerSurface != nullptr) zwlr_layer_surface_v1_destroy(output.layerSurface);
  if (output.toplevel != nullptr) xdg_toplevel_destroy(output.toplevel);
  if (output.xdgSurface != nullptr) xdg_surface_destroy(output.xdgSurface);
  if (output.surface != nullptr) wl_surface_destroy(output.surface);
  for (Seat* seat : client.seats) {
    if (seat->pointerOutput == &output) seat->pointerOutput = nullptr;
    if (seat->keyboardFocus == output.surface) seat->keyboardFocus = nullptr;
  }
  output.activated = output.pendingActivated = false;
  output.layerSurface = nullptr;
  output.toplevel = nullptr;
  output.xdgSurface = nullptr;
  output.surface = nullptr;
  output.hack.reset();
  output.started = false;
}

void OnLayerConfigure(void* data, zwlr_layer_surface_v1* surface, uint32_t serial, uint32_t width,
                      uint32_t height) {
  Output& output = *static_cast<Output*>(data);
  // The acknowledgement must come before the commit that answers it, which Resize makes.
  zwlr_layer_surface_v1_ack_configure(surface, serial);
  // Anchored to all four edges, the compositor gives the output's size; a
  // zero would mean the choice is ours, and the output's mode is the
  // nearest thing to full screen.
  const int32_t scale = std::max(output.scale, 1);
  // Modes are in pixels and this size is in surface units: a mode 3840 wide at scale 2 gives 1920,
  // which Resize turns back into 3840. With no mode known the result is 0 and the fallback
  // applies.
  const int32_t w = width != 0 ? static_cast<int32_t>(width) : output.modeWidth / scale;
  const int32_t h = height != 0 ? static_cast<int32_t>(height) : output.modeHeight / scale;
  Resize(output, w > 0 ? w : kFallbackWidth, h > 0 ? h : kFallbackHeight);
}

// The output went away, or the compositor will not show the surface: that
// output's saver ends; the others go on.
void OnLayerClosed(void* data, zwlr_layer_surface_v1*) { DestroySurface(*static_cast<Output*>(data)); }

const zwlr_layer_surface_v1_listener kLayerSurfaceListener = {OnLayerConfigure, OnLayerClosed};

void OnToplevelConfigure(void* data, xdg_toplevel*, int32_t width, int32_t height, wl_array* states) {
  Output& output = *static_cast<Output*>(data);
  output.pendingWidth = width;
  output.pendingHeight = height;
  output.pendingActivated = false;
  const uint32_t* state = static_cast<const uint32_t*>(states->data);
  for (size_t i = 0; i < states->size / sizeof(uint32_t); ++i) {
    if (state[i] == XDG_TOPLEVEL_STATE_ACTIVATED) output.pendingActivated = true;
  }
}

// Closing one of its windows ends the saver, as closing its window does on X11.
void OnToplevelClose(void*, xdg_toplevel*) { Quit(); }

// These two belong to later versions than the one bound in OnGlobal. The entries fill the table,
// because libwayland aborts on an event whose handler is null.
void OnToplevelBounds(void*, xdg_toplevel*, int32_t, int32_t) {}
void OnToplevelCapabilities(void*, xdg_toplevel*, wl_array*) {}

const xdg_toplevel_listener kToplevelListener = {OnToplevelConfigure, OnToplevelClose, OnToplevelBounds,
                                                 OnToplevelCapabilities};

void CheckFocusSoon();

void OnXdgSurfaceConfigure(void* data, xdg_surface* surface, uint32_t serial) {
  Output& output = *static_cast<Output*>(data);
  xdg_surface_ack_configure(surface, serial);
  if (output.pendingActivated) client.hadActivation = true;
  if (output.activated && !output.pendingActivated) CheckFocusSoon();
  output.activated = output.pendingActivated;
  const int32_t scale = std::max(output.scale, 1);
  int32_t w = output.pendingWidth > 0 ? output.pendingWidth : output.modeWidth / scale;
  int32_t h = output.pendingHeight > 0 ? output.pendingHeight : output.modeHeight / scale;
  Resize(output, w > 0 ? w : kFallbackWidth, h > 0 ? h : kFallbackHeight);
}

const xdg_surface_listener kXdgSurfaceListener = {OnXdgSurfaceConfigure};

void OnPreferredScale(void* data, wp_fractional_scale_v1*, uint32_t scale) {
  Output& output = *static_cast<Output*>(data);
  const int32_t preferred = static_cast<int32_t>(scale);
  if (preferred == output.preferredScale) return;
  output.preferredScale = preferred;
  // Drawn again at the new scale, once the surface has its size.
  if (output.surfaceWidth > 0) Resize(output, output.surfaceWidth, output.surfaceHeight);
}

const wp_fractional_scale_v1_listener kFractionalScaleListener = {OnPreferredScale};

void CreateSurface(Output& output) {
  output.surface = wl_compositor_create_surface(client.compositor);
  if (client.fractionalScales != nullptr && client.viewporter != nullptr) {
    output.fractionalScale =
        wp_fractional_scale_manager_v1_get_fractional_scale(client.fractionalScales, output.surface);
    wp_fractional_scale_v1_add_listener(output.fractionalScale, &kFractionalScaleListener, &output);
  }
  if (client.layerShell != nullptr) {
    output.layerSurface = zwlr_layer_shell_v1_get_layer_surface(client.layerShell, output.surface, output.output,
                                                                 ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY,
                                                                 client.options->appId);
    zwlr_layer_surface_v1_add_listener(output.layerSurface, &kLayerSurfaceListener, &output);
    zwlr_layer_surface_v1_set_size(output.layerSurface, 0, 0);
    zwlr_layer_surface_v1_set_anchor(output.layerSurface, kAllEdges);
    // Over panels too, whatever space they keep for themselves.
    zwlr_layer_surface_v1_set_exclusive_zone(output.layerSurface, -1);
    zwlr_layer_surface_v1_set_keyboard_interactivity(output.layerSurface,
                                                     ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_EXCLUSIVE);
  } else {
    output.xdgSurface = xdg_wm_base_get_xdg_surface(client.wmBase, output.surface);
    xdg_surface_add_listener(output.xdgSurface, &kXdgSurfaceListener, &output);
    output.toplevel = xdg_surface_get_toplevel(output.xdgSurface);
    xdg_toplevel_add_listener(output.toplevel, &kToplevelListener, &output);
    xdg_toplevel_set_title(output.toplevel, client.options->titleUtf8.c_str());
    xdg_toplevel_set_app_id(output.toplevel, client.options->appId);
    xdg_toplevel_set_fullscreen(output.toplevel, output.output);
  }
  wl_surface_commit(output.surface);
}

// --- Outputs --------------------------------------------------------------

void OnOutputGeometry(void* data, wl_output*, int32_t x, int32_t y, int32_t, int32_t, int32_t, const char*,
                      const char*, int32_t) {
  Output& output = *static_cast<Output*>(data);
  if (output.placed) return;
  output.x = x;
  output.y = y;
}

void OnOutputMode(void* data, wl_output*, uint32_t flags, int32_t width, int32_t height, int32_t) {
  Output& output = *static_cast<Output*>(data);
  // A compositor may list modes that are not in use; their sizes must not replace the current one.
  if ((flags & WL_OUTPUT_MODE_CURRENT) == 0) return;
  output.modeWidth = width;
  output.modeHeight = height;
}

void OnOutputDone(void*, wl_output*) {}

// Just recorded: the buffers keep their scale until the next configure reaches Resize.
void OnOutputScale(void* data, wl_output*, int32_t factor) { static_cast<Output*>(data)->scale = factor; }

void OnOutputName(void* data, wl_output*, const char* name) { static_cast<Output*>(data)->name = name; }

void OnOutputDescription(void*, wl_output*, const char*) {}

const wl_output_listener kOutputListener = {OnOutputGeometry, OnOutputMode,  OnOutputDone,
                                            OnOutputScale,    OnOutputName, OnOutputDescription};

// wlroots gives every wl_output a geometry of 0,0; xdg-output says where
// each lies in the space the pointer moves in.
void OnLogicalPosition(void* data, zxdg_output_v1*, int32_t x, int32_t y) {
  Output& output = *static_cast<Output*>(data);
  output.x = x;
  output.y = y;
  output.placed = true;
}
void OnLogicalSize(void*, zxdg_output_v1*, int32_t, int32_t) {}
void OnXdgOutputDone(void*, zxdg_output_v1*) {}
void OnXdgOutputName(void*, zxdg_output_v1*, const char*) {}
void OnXdgOutputDescription(void*, zxdg_output_v1*, const char*) {}
const zxdg_output_v1_listener kXdgOutputListener = {OnLogicalPosition, OnLogicalSize, OnXdgOutputDone,
                                                    OnXdgOutputName, OnXdgOutputDescription};

void WatchPlace(Output& output) {
  if (client.xdgOutputs == nullptr || output.xdgOutput != nullptr) return;
  output.xdgOutput = zxdg_output_manager_v1_get_xdg_output(client.xdgOutputs, output.output);
  zxdg_output_v1_add_listener(output.xdgOutput, &kXdgOutputListener, &output);
}

void AddOutput(uint32_t name, uint32_t version) {
  Output* output = new Output;
  output->globalName = name;
  output->number = client.outputsSeen++;
  output->version = std::min<uint32_t>(version, 4);
  output->output = static_cast<wl_output*>(wl_registry_bind(client.registry, name, &wl_output_interface, output->version));
  wl_output_add_listener(output->output, &kOutputListener, output);
  WatchPlace(*output);
  client.outputs.push_back(output);
  if (client.surfacesAllowed) CreateSurface(*output);
}

void RemoveOutput(Output* output) {
  DestroySurface(*output);
  if (output->xdgOutput != nullptr) zxdg_output_v1_destroy(output->xdgOutput);
  if (output->version >= WL_OUTPUT_RELEASE_SINCE_VERSION) {
    wl_output_release(output->output);
  } else {
    wl_output_destroy(output->output);
  }
  client.outputs.erase(std::find(client.outputs.begin(), client.outputs.end(), output));
  delete output;
}

// --- Input ----------------------------------------------------------------

// A seat's keyboard, or a toplevel's activation, left for what is not the
// saver: whatever took it (a new window, a lock screen) must be seen, and
// keys must not go to it unseen, so the saver ends.  Judged once the
// compositor has sent everything up to now, so that the keyboard moving
// from one of its surfaces to another does not count.
bool LostFocus() {
  for (const Seat* seat : client.seats) {
    if (seat->keyboard != nullptr && seat->hadKeyboard && seat->keyboardFocus == nullptr) return true;
  }
  if (!client.hadActivation) return false;
  for (const Output* output : client.outputs) {
    if (output->activated) return false;
  }
  return std::any_of(client.outputs.begin(), client.outputs.end(),
                     [](const Output* o) { return o->toplevel != nullptr; });
}

void OnFocusCheck(void*, wl_callback* callback, uint32_t) {
  wl_callback_destroy(callback);
  client.focusCheck = nullptr;
  if (LostFocus()) Quit();
}
const wl_callback_listener kFocusCheckListener = {OnFocusCheck};

void CheckFocusSoon() {
  if (client.focusCheck != nullptr) return;
  client.focusCheck = wl_display_sync(client.display);
  wl_callback_add_listener(client.focusCheck, &kFocusCheckListener, nullptr);
}

void EndOfPointerFrame() {
  if (client.travel.Frame()) Quit();
}

void OnPointerEnter(void* data, wl_pointer* pointer, uint32_t serial, wl_surface* surface, wl_fixed_t x,
                    wl_fixed_t y) {
  Seat& seat = *static_cast<Seat*>(data);
  seat.pointerOutput = OutputOfSurface(surface);
  if (seat.pointerOutput == nullptr) return;
  wl_pointer_set_cursor(pointer, serial, nullptr, 0, 0);  // no pointer over the saver
  const Output& output = *seat.pointerOutput;
  client.travel.Entered(output.x + wl_fixed_to_double(x), output.y + wl_fixed_to_double(y), output.placed);
  if (seat.version < WL_POINTER_FRAME_SINCE_VERSION) EndOfPointerFrame();
}

void OnPointerLeave(void* data, wl_pointer*, uint32_t, wl_surface*) {
  Seat& seat = *static_cast<Seat*>(data);
  seat.pointerOutput = nullptr;
  if (seat.version < WL_POINTER_FRAME_SINCE_VERSION) EndOfPointerFrame();
}

void OnPointerMotion(void* data, wl_pointer*, uint32_t, wl_fixed_t x, wl_fixed_t y) {
  Seat& seat = *static_cast<Seat*>(data);
  if (seat.pointerOutput == nullptr) return;
  const Output& output = *seat.pointerOutput;
  client.travel.At(output.x + wl_fixed_to_double(x), output.y + wl_fixed_to_double(y));
  if (seat.version < WL_POINTER_FRAME_SINCE_VERSION) EndOfPointerFrame();
}

void OnRelativeMotion(void* data, zwp_relative_pointer_v1*, uint32_t, uint32_t, wl_fixed_t dx, wl_fixed_t dy,
                      wl_fixed_t, wl_fixed_t) {
  Seat& seat = *static_cast<Seat*>(data);
  client.travel.Relative(wl_fixed_to_double(dx), wl_fixed_to_double(dy));
  if (seat.version < WL_POINTER_FRAME_SINCE_VERSION) EndOfPointerFrame();
}

const zwp_relative_pointer_v1_listener kRelativePointerListener = {OnRelativeMotion};

void OnPointerButton(void*, wl_pointer*, uint32_t, uint32_t, uint32_t, uint32_t state) {
  if (state == WL_POINTER_BUTTON_STATE_PRESSED) Quit();
}

void OnPointerAxis(void*, wl_pointer*, uint32_t, uint32_t, wl_fixed_t) {}
void OnPointerFrame(void*, wl_pointer*) { EndOfPointerFrame(); }
void OnPointerAxisSource(void*, wl_pointer*, uint32_t) {}
void OnPointerAxisStop(void*, wl_pointer*, uint32_t, uint32_t) {}
void OnPointerAxisDiscrete(void*, wl_pointer*, uint32_t, int32_t) {}
void OnPointerAxisValue120(void*, wl_pointer*, uint32_t, int32_t) {}

const wl_pointer_listener kPointerListener = {OnPointerEnter,        OnPointerLeave,       OnPointerMotion,
                                              OnPointerButton,       OnPointerAxis,        OnPointerFrame,
                                              OnPointerAxisSource,   OnPointerAxisStop,    OnPointerAxisDiscrete,
                                              OnPointerAxisValue120};

void OnKeymap(void*, wl_keyboard*, uint32_t, int32_t fd, uint32_t) { close(fd); }
// Keys already down when the focus comes are not presses, and their
// release is no new press either.
void OnKeyboardEnter(void* data, wl_keyboard*, uint32_t, wl_surface* surface, wl_array*) {
  Seat& seat = *static_cast<Seat*>(data);
  if (OutputOfSurface(surface) == nullptr) return;
  seat.keyboardFocus = surface;
  seat.hadKeyboard = true;
}

// A leave from a surface the saver has already let go of (its output
// went away) is no loss of the keyboard to someone else.
void OnKeyboardLeave(void* data, wl_keyboard*, uint32_t, wl_surface* surface) {
  Seat& seat = *static_cast<Seat*>(data);
  if (surface == nullptr || surface != seat.keyboardFocus) return;
  seat.keyboardFocus = nullptr;
  CheckFocusSoon();
}
void OnKey(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t state) {
  if (state == WL_KEYBOARD_KEY_STATE_PRESSED) Quit();
}
void OnModifiers(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {}
void OnRepeatInfo(void*, wl_keyboard*, int32_t, int32_t) {}

const wl_keyboard_listener kKeyboardListener = {OnKeymap, OnKeyboardEnter, OnKeyboardLeave,
                                                OnKey,    OnModifiers,     OnRepeatInfo};

void OnTouchDown(void*, wl_touch*, uint32_t, uint32_t, wl_surface*, int32_t, wl_fixed_t, wl_fixed_t) { Quit(); }
void OnTouchUp(void*, wl_touch*, uint32_t, uint32_t, int32_t) {}
void OnTouchMotion(void*, wl_touch*, uint32_t, int32_t, wl_fixed_t, wl_fixed_t) {}
void OnTouchFrame(void*, wl_touch*) {}
void OnTouchCancel(void*, wl_touch*) {}
void OnTouchShape(void*, wl_touch*, int32_t, wl_fixed_t, wl_fixed_t) {}
void OnTouchOrientation(void*, wl_touch*, int32_t, wl_fixed_t) {}

const wl_touch_listener kTouchListener = {OnTouchDown,   OnTouchUp,    OnTouchMotion,     OnTouchFrame,
                                          OnTouchCancel, OnTouchShape, OnTouchOrientation};

// Lets go of a device if there is one and nulls the caller's pointer through the reference, so a
// second call does nothing. Release tells the compositor too; older versions lack that request,
// and destroy drops just this side's object.
template <typename T>
void Release(T*& device, void (*release)(T*), void (*destroy)(T*), bool canRelease) {
  if (device == nullptr) return;
  (canRelease ? release : destroy)(device);
  device = nullptr;
}

void OnSeatCapabilities(void* data, wl_seat* wlSeat, uint32_t capabilities) {
  Seat& seat = *static_cast<Seat*>(data);
  const bool canRelease = seat.version >= WL_POINTER_RELEASE_SINCE_VERSION;
  if ((capabilities & WL_SEAT_CAPABILITY_POINTER) != 0 && seat.pointer == nullptr) {
    seat.pointer = wl_seat_get_pointer(wlSeat);
    wl_pointer_add_listener(seat.pointer, &kPointerListener, &seat);
    if (client.relativePointers != nullptr) {
      seat.relativePointer =
          zwp_relative_pointer_manager_v1_get_relative_pointer(client.relativePointers, seat.pointer);
      zwp_relative_pointer_v1_add_listener(seat.relativePointer, &kRelativePointerListener, &seat);
    }
  } else if ((capabilities & WL_SEAT_CAPABILITY_POINTER) == 0) {
    if (seat.relativePointer != nullptr) zwp_relative_pointer_v1_destroy(seat.relativePointer);
    seat.relativePointer = nullptr;
    Release(seat.pointer, wl_pointer_release, wl_pointer_destroy, canRelease);
    seat.pointerOutput = nullptr;
  }
  if ((capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0 && seat.keyboard == nullptr) {
    seat.keyboard = wl_seat_get_keyboard(wlSeat);
    wl_keyboard_add_listener(seat.keyboard, &kKeyboardListener, &seat);
  } else if ((capabilities & WL_SEAT_CAPABILITY_KEYBOARD) == 0) {
    Release(seat.keyboard, wl_keyboard_release, wl_keyboard_destroy, canRelease);
    seat.keyboardFocus = nullptr;
    seat.hadKeyboard = false;
  }
  if ((capabilities & WL_SEAT_CAPABILITY_TOUCH) != 0 && seat.touch == nullptr) {
    seat.touch = wl_seat_get_touch(wlSeat);
    wl_touch_add_listener(seat.touch, &kTouchListener, &seat);
  } else if ((capabilities & WL_SEAT_CAPABILITY_TOUCH) == 0) {
    Release(seat.touch, wl_touch_release, wl_touch_destroy, canRelease);
  }
}

void OnSeatName(void*, wl_seat*, const char*) {}

const wl_seat_listener kSeatListener = {OnSeatCapabilities, OnSeatName};

// --- Globals --------------------------------------------------------------

void OnPing(void*, xdg_wm_base* base, uint32_t serial) { xdg_wm_base_pong(base, serial); }
// A compositor may treat a client that leaves pings unanswered as hung.
const xdg_wm_base_listener kWmBaseListener = {OnPing};

template <typename T>
T* Bind(uint32_t name, const wl_interface* interface, uint32_t version, uint32_t most) {
  // Asking for more than the compositor offers is a protocol error, and more than `most` would
  // bring events the listeners are not written for.
  return static_cast<T*>(wl_registry_bind(client.registry, name, interface, std::min(version, most)));
}

void OnGlobal(void*, wl_registry*, uint32_t name, const char* interface, uint32_t version) {
  const std::string kind = interface;
  if (kind == wl_compositor_interface.name && client.compositor == nullptr) {
    client.compositorVersion = std::min<uint32_t>(version, 4);
    client.compositor = Bind<wl_compositor>(name, &wl_compositor_interface, version, 4);
  } else if (kind == wl_shm_interface.name && client.shm == nullptr) {
    client.shm = Bind<wl_shm>(name, &wl_shm_interface, version, 1);
  } else if (kind == zwlr_layer_shell_v1_interface.name && client.layerShell == nullptr) {
    client.layerShell = Bind<zwlr_layer_shell_v1>(name, &zwlr_layer_shell_v1_interface, version, 1);
  } else if (kind == xdg_wm_base_interface.name && client.wmBase == nullptr) {
    client.wmBase = Bind<xdg_wm_base>(name, &xdg_wm_base_interface, version, 1);
    xdg_wm_base_add_listener(client.wmBase, &kWmBaseListener, nullptr);
  } else if (kind == zwp_relative_pointer_manager_v1_interface.name && client.relativePointers == nullptr) {
    client.relativePointers =
        Bind<zwp_relative_pointer_manager_v1>(name, &zwp_relative_pointer_manager_v1_interface, version, 1);
  } else if (kind == zxdg_output_manager_v1_interface.name && client.xdgOutputs == nullptr) {
    client.xdgOutputs = Bind<zxdg_output_manager_v1>(name, &zxdg_output_manager_v1_interface, version, 2);
    for (Output* output : client.outputs) WatchPlace(*output);
  } else if (kind == wp_viewporter_interface.name && client.viewporter == nullptr) {
    client.viewporter = Bind<wp_viewporter>(name, &wp_viewporter_interface, version, 1);
  } else if (kind == wp_fractional_scale_manager_v1_interface.name && client.fractionalScales == nullptr) {
    client.fractionalScales =
        Bind<wp_fractional_scale_manager_v1>(name, &wp_fractional_scale_manager_v1_interface, version, 1);
  } else if (kind == wl_seat_interface.name) {
    Seat* seat = new Seat;
    seat->version = std::min<uint32_t>(version, 5);
    seat->seat = Bind<wl_seat>(name, &wl_seat_interface, version, 5);
    wl_seat_add_listener(seat->seat, &kSeatListener, seat);
    client.seats.push_back(seat);
  } else if (kind == wl_output_interface.name) {
    AddOutput(name, version);
  }
}

void OnGlobalRemove(void*, wl_registry*, uint32_t name) {
  for (Output* output : client.outputs) {
    if (output->globalName == name) {
      RemoveOutput(output);
      // RemoveOutput has erased an element of the vector this loop walks, so the loop must not go
      // on.
      return;
    }
  }
}

const wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};

// --- The loop ---------------------------------------------------------------

void ReportStops() {
  if (!client.options->frameLimit) return;
  for (Output* output : client.outputs) {
    // Said once the last frame's callback has come: it is on the screen.
    if (output->started && !output->stopReported && output->frames >= *client.options->frameLimit &&
        output->frameCallback == nullptr) {
      output->stopReported = true;
      std::printf("stopped after %d frames on %s (%dx%d), %lld presented\n", output->frames, output->Label().c_str(),
                  output->width, output->height, static_cast<long long>(output->shown));
      std::fflush(stdout);
    }
  }
}

// Says why the connection is of no more use and ends the run in failure.
void ConnectionLost() {
  const int error = wl_display_get_error(client.display);
  if (error == EPROTO) {
    const wl_interface* interface = nullptr;
    uint32_t id = 0;
    const uint32_t code = wl_display_get_protocol_error(client.display, &interface, &id);
    Fail(std::string("the compositor refused a request: error ") + std::to_string(code) + " on " +
         (interface != nullptr ? interface->name : "an object"));
  } else if (error != 0) {
    Fail(std::string("the connection to the Wayland compositor was lost: ") + std::strerror(error));
  } else {
    // A hang-up with nothing to read: the compositor closed its end.
    Fail("the connection to the Wayland compositor was lost: the compositor closed it");
  }
}

void Run() {
  const int fd = wl_display_get_fd(client.display);
  const int wake = EndSignalWakeDescriptor();
  while (client.ending == Ending::Running && EndSignal() == 0) {
    const int64_t now = MonotonicNow();
    std::optional<int64_t> due;
    for (Output* output : client.outputs) {
      if (!CanDraw(*output)) continue;
      const int64_t next = output->steps.NextDue();
      if (now >= next) {
        DrawFrame(*output, now);
        if (client.ending != Ending::Running) return;
      } else {
        due = due ? std::min(*due, next) : next;
      }
    }
    ReportStops();

    while (wl_display_prepare_read(client.display) != 0) {
      if (wl_display_dispatch_pending(client.display) < 0) {
        ConnectionLost();
        return;
      }
    }
    bool writeBlocked = false;
    if (wl_display_flush(client.display) < 0) {
      if (errno != EAGAIN) {
        wl_display_cancel_read(client.display);
        ConnectionLost();
        return;
      }
      writeBlocked = true;
    }
    pollfd fds[] = {{fd, static_cast<short>(POLLIN | (writeBlocked ? POLLOUT : 0)), 0}, {wake, POLLIN, 0}};
    int timeoutMs = -1;
    if (due) {
      const int64_t left = *due - MonotonicNow();
      timeoutMs = left <= 0 ? 0 : static_cast<int>((left + kNanosecondsPerMillisecond - 1) / kNanosecondsPerMillisecond);
    }
    const int ready = poll(fds, wake >= 0 ? 2 : 1, timeoutMs);
    if (ready > 0 && (fds[0].revents & POLLIN) != 0) {
      if (wl_display_read_events(client.display) < 0) {
        ConnectionLost();
        return;
      }
    } else {
      wl_display_cancel_read(client.display);
    }
    if (ready > 0 && (fds[0].revents & (POLLERR | POLLHUP)) != 0 && (fds[0].revents & POLLIN) == 0) {
      ConnectionLost();
      return;
    }
    if (wl_display_dispatch_pending(client.display) < 0) {
      ConnectionLost();
      return;
    }
  }
}

void Disconnect() {
  while (!client.outputs.empty()) RemoveOutput(client.outputs.back());
  for (Seat* seat : client.seats) {
    const bool canRelease = seat->version >= WL_POINTER_RELEASE_SINCE_VERSION;
    if (seat->relativePointer != nullptr) zwp_relative_pointer_v1_destroy(seat->relativePointer);
    Release(seat->pointer, wl_pointer_release, wl_pointer_destroy, canRelease);
    Release(seat->keyboard, wl_keyboard_release, wl_keyboard_destroy, canRelease);
    Release(seat->touch, wl_touch_release, wl_touch_destroy, canRelease);
    if (seat->version >= WL_SEAT_RELEASE_SINCE_VERSION) {
      wl_seat_release(seat->seat);
    } else {
      wl_seat_destroy(seat->seat);
    }
    delete seat;
  }
  client.seats.clear();
  if (client.focusCheck != nullptr) wl_callback_destroy(client.focusCheck);
  if (client.relativePointers != nullptr) zwp_relative_pointer_manager_v1_destroy(client.relativePointers);
  if (client.xdgOutputs != nullptr) zxdg_output_manager_v1_destroy(client.xdgOutputs);
  if (client.viewporter != nullptr) wp_viewporter_destroy(client.viewporter);
  if (client.fractionalScales != nullptr) wp_fractional_scale_manager_v1_destroy(client.fractionalScales);
  if (client.layerShell != nullptr) zwlr_layer_shell_v1_destroy(client.layerShell);
  if (client.wmBase != nullptr) xdg_wm_base_destroy(client.wmBase);
  if (client.shm != nullptr) wl_shm_destroy(client.shm);
  if (client.compositor != nullptr) wl_compositor_destroy(client.compositor);
  if (client.registry != nullptr) wl_registry_destroy(client.registry);
  // Never waits: a compositor that does not read cannot hold the end up.
  wl_display_flush(client.display);
  wl_display_disconnect(client.display);
  client.display = nullptr;
}

}  // namespace

int RunWaylandLayer(const WaylandLayerOptions& options, const HackFactory& makeHack) {
  std::string problem;
  if (!CatchEndSignals(problem)) std::fprintf(stderr, "%s: %s\n", options.program, problem.c_str());
  client.options = &options;
  client.makeHack = &makeHack;
  client.display = wl_display_connect(nullptr);
  if (client.display == nullptr) {
    const char* name = std::getenv("WAYLAND_DISPLAY");
    if (name == nullptr || *name == '\0') {
      std::fprintf(stderr, "%s: there is no Wayland compositor to draw on (WAYLAND_DISPLAY is not set)\n",
                   options.program);
    } else {
      std::fprintf(stderr, "%s: cannot connect to the Wayland compositor \"%s\": %s\n", options.program, name,
                   std::strerror(errno));
    }
    return 1;
  }
  client.registry = wl_display_get_registry(client.display);
  wl_registry_add_listener(client.registry, &kRegistryListener, nullptr);
  if (wl_display_roundtrip(client.display) < 0) {
    ConnectionLost();
  } else if (client.compositor == nullptr || client.shm == nullptr) {
    Fail("the compositor offers no wl_compositor or no wl_shm, which this program needs");
  } else if (client.layerShell == nullptr && client.wmBase == nullptr) {
    Fail("the compositor offers neither the layer shell (zwlr_layer_shell_v1) nor xdg_wm_base to show a surface");
  } else {
    client.surfacesAllowed = true;
    for (Output* output : client.outputs) CreateSurface(*output);
    Run();
  }
  const int signal = EndSignal();
  Disconnect();
  if (signal != 0) EndBySignal(signal);
  return client.ending == Ending::Failed ? 1 : 0;
}
