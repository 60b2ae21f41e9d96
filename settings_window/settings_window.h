#pragma once
// The settings window: the Windows settings dialog's controls in GTK, with
// a live preview of the ribbon below them.  OK stores and closes; キャンセル,
// Esc or closing the window leaves the file as it was.
#include <gtkmm.h>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "settings_window/preview_picture.h"
#include "settings_window/settings_form.h"

struct SettingsWindowOptions {
  std::string path;                     // the settings file
  std::optional<uint32_t> seed;         // the preview's seed, fixed for tests
  std::optional<int64_t> previewFrames;  // the preview stops after this many frames
  int* exitStatus = nullptr;             // set to 0 once OK has stored
};

class SettingsWindow : public Gtk::Window {
 public:
  explicit SettingsWindow(const SettingsWindowOptions& options);
  ~SettingsWindow() override;

 private:
  struct NumberRow;
  struct ModeRow;

  Gtk::Widget& MakeColourFrame();
  Gtk::Widget& MakeNumbers();
  Gtk::Widget& MakeMonitorRow();
  Gtk::Widget& MakeIdleFrame();
  void ShowWait();
  void ShowLock();
  Gtk::Widget& MakePreview();
  Gtk::Widget& MakeButtons();
  void ShowNumber(NumberRow& row);
  void OnBoxLeft(NumberRow& row);
  void OnSlider(NumberRow& row);
  void OnOk();
  bool OnKey(guint keyval, guint keycode, Gdk::ModifierType state);
  void Tell(const std::string& message);
  void OnPreviewSettingsChanged();
  bool OnPreviewTick();
  void DrawPreview(const Cairo::RefPtr<Cairo::Context>& cairo, int width, int height);

  SettingsWindowOptions options_;
  std::unique_ptr<SettingsForm> form_;
  std::string unreadableMessage_;
  bool updating_ = false;

  Gtk::Box layout_{Gtk::Orientation::VERTICAL, 8};
  std::vector<std::unique_ptr<Gtk::Widget>> owned_;
  std::vector<std::unique_ptr<NumberRow>> numbers_;
  std::vector<std::unique_ptr<ModeRow>> modes_;
  Gtk::DrawingArea preview_;
  PreviewPicture picture_;
  bool previewStale_ = true;
  Cairo::RefPtr<Cairo::ImageSurface> previewSurface_;
  sigc::connection previewTimer_;
  Gtk::Entry waitBox_;
  Gtk::CheckButton lockCheck_;
  Gtk::Entry lockBox_;
  Gtk::Button* okButton_ = nullptr;
  std::unique_ptr<Gtk::Window> message_;
  std::unique_ptr<Gtk::Window> about_;

  template <typename W, typename... A>
  W& Own(A&&... arguments) {
    auto widget = std::make_unique<W>(std::forward<A>(arguments)...);
    W& result = *widget;
    owned_.push_back(std::move(widget));
    return result;
  }
};
