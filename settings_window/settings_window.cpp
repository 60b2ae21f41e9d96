#include "settings_window/settings_window.h"

#include <cstdio>
#include <cstring>

#include "settings_window/about_window.h"
#include "settings_window/settings_opening.h"

// Each setting of the table with its controls' texts, as the Windows dialog
// labels them, and a mnemonic each; a number's slider pages as the Windows
// dialog's bar does.
struct NumberTexts {
  int32_t Settings::*field;
  const char* label;
  const char* low;
  const char* high;
  int32_t pageStep;
};
struct ModeTexts {
  int32_t Settings::*field;
  const char* title;
  std::array<const char*, 3> choices;  // from the row's minimum up
};

namespace {

// The closing parentheses of the right-hand labels are full-width, the
// opening ones half-width, as in the Windows dialog.
constexpr NumberTexts kNumberTexts[] = {
    {&Settings::lineCount, "線の数(_L)", "(少)1", "999(多）", 32},
    {&Settings::fineness, "細かさ(_F)", "(粗)100", "4999(密）", 128},
    {&Settings::changeAmount, "変化量(_C)", "(少)1", "64(多）", 4},
};
constexpr ModeTexts kModeTexts[] = {
    {&Settings::headColourDrift, "実行中", {"なし(_N)", "あり(_Y)", nullptr}},
    {&Settings::tailColourMode, "最後尾色", {"黒(_B)", "ランダム(_R)", nullptr}},
    {&Settings::monitorMode, "複数画面", {"全体で一つ(_S)", "画面ごと(_E)", "主画面のみ(_P)"}},
};

constexpr bool EverySettingHasControls() {
  for (const SettingDescription& row : kSettingTable) {
    bool found = false;
    for (const NumberTexts& n : kNumberTexts) found = found || (IsNumber(row) && n.field == row.field);
    for (const ModeTexts& m : kModeTexts) {
      if (!IsNumber(row) && m.field == row.field) {
        int count = 0;
        for (const char* choice : m.choices) count += choice != nullptr ? 1 : 0;
        found = count == row.maximum - row.minimum + 1;
      }
    }
    if (!found) return false;
  }
  return true;
}
static_assert(EverySettingHasControls(), "a setting of the table has no controls in the settings window");

// The name a screen reader says: the label without its mnemonic.
std::string Spoken(const char* label) {
  std::string text = label;
  const size_t open = text.find("(_");
  if (open != std::string::npos) text.erase(open);
  return text;
}

// The name alone: the label that names the control on the screen, with its
// mnemonic, is not said again after it.
void SayName(Gtk::Widget& widget, const std::string& name) {
  gtk_accessible_update_property(GTK_ACCESSIBLE(widget.gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, name.c_str(), -1);
  gtk_accessible_reset_relation(GTK_ACCESSIBLE(widget.gobj()), GTK_ACCESSIBLE_RELATION_LABELLED_BY);
}

// A mode's button: one of a group, so a radio button to a screen reader,
// which a check button of this GTK does not say by itself.
Gtk::CheckButton* MakeChoiceButton(const char* label) {
  auto* raw = g_object_new(GTK_TYPE_CHECK_BUTTON, "accessible-role", GTK_ACCESSIBLE_ROLE_RADIO, "label", label,
                           "use-underline", TRUE, nullptr);
  return Gtk::manage(Glib::wrap(GTK_CHECK_BUTTON(raw)));
}

// Preview size in the window's own units; the picture has the pixels of
// the screen it is on.
constexpr int kPreviewWidth = 256;
constexpr int kPreviewHeight = 192;
// The saver's frame period.
constexpr unsigned kFrameMilliseconds = 10;

}  // namespace

struct SettingsWindow::NumberRow {
  const NumberTexts* texts;
  Gtk::Entry box;
  Gtk::Scale slider{Gtk::Orientation::HORIZONTAL};
};

struct SettingsWindow::ModeRow {
  const ModeTexts* texts;
  std::vector<Gtk::CheckButton*> buttons;  // owned by their boxes
};

SettingsWindow::SettingsWindow(const SettingsWindowOptions& options)
    : options_(options), picture_(options.seed) {
  const OpenedSettings opened = OpenSettings(options_.path);
  form_ = std::make_unique<SettingsForm>(opened.values, opened.unreadable, opened.idle);
  unreadableMessage_ = opened.message;

  set_title("ゆらぽんの設定");
  set_resizable(false);
  layout_.set_margin(12);
  auto& top = Own<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 12);
  top.append(MakeColourFrame());
  top.append(MakeNumbers());
  layout_.append(top);
  layout_.append(MakeMonitorRow());
  layout_.append(MakeIdleFrame());
  layout_.append(MakePreview());
  layout_.append(MakeButtons());
  set_child(layout_);

  auto keys = Gtk::EventControllerKey::create();
  keys->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
  keys->signal_key_pressed().connect(sigc::mem_fun(*this, &SettingsWindow::OnKey), false);
  add_controller(keys);

  previewTimer_ = Glib::signal_timeout().connect(sigc::mem_fun(*this, &SettingsWindow::OnPreviewTick),
                                                 kFrameMilliseconds);
  if (!unreadableMessage_.empty()) {
    // Said once the window is on the screen behind it.
    signal_map().connect([this] {
      if (unreadableMessage_.empty()) return;
      const std::string message = unreadableMessage_;
      unreadableMessage_.clear();
      Glib::signal_idle().connect_once([this, message] { Tell(message); });
    });
  }
}

SettingsWindow::~SettingsWindow() { previewTimer_.disconnect(); }

Gtk::Widget& SettingsWindow::MakeColourFrame() {
  auto& frame = Own<Gtk::Frame>("色の設定");
  auto& column = Own<Gtk::Box>(Gtk::Orientation::VERTICAL, 6);
  column.set_margin(6);
  for (const ModeTexts& texts : kModeTexts) {
    if (DescriptionOf(texts.field).acrossMonitors) continue;
    auto& group = Own<Gtk::Frame>(texts.title);
    auto& buttons = Own<Gtk::Box>(Gtk::Orientation::VERTICAL, 2);
    buttons.set_margin(4);
    auto row = std::make_unique<ModeRow>();
    row->texts = &texts;
    group.set_child(buttons);
    column.append(group);
    modes_.push_back(std::move(row));
    ModeRow& mode = *modes_.back();
    const SettingDescription& description = DescriptionOf(texts.field);
    for (int32_t value = description.minimum; value <= description.maximum; ++value) {
      Gtk::CheckButton* button = MakeChoiceButton(texts.choices[value - description.minimum]);
      if (!mode.buttons.empty()) button->set_group(*mode.buttons.front());
      buttons.append(*button);
      mode.buttons.push_back(button);
    }
  }
  frame.set_child(column);
  return frame;
}

Gtk::Widget& SettingsWindow::MakeMonitorRow() {
  auto& line = Own<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 8);
  for (const ModeTexts& texts : kModeTexts) {
    const SettingDescription& description = DescriptionOf(texts.field);
    if (!description.acrossMonitors) continue;
    auto& title = Own<Gtk::Label>(texts.title);
    line.append(title);
    auto row = std::make_unique<ModeRow>();
    row->texts = &texts;
    modes_.push_back(std::move(row));
    ModeRow& mode = *modes_.back();
    for (int32_t value = description.minimum; value <= description.maximum; ++value) {
      Gtk::CheckButton* button = MakeChoiceButton(texts.choices[value - description.minimum]);
      if (!mode.buttons.empty()) button->set_group(*mode.buttons.front());
      line.append(*button);
      mode.buttons.push_back(button);
    }
  }
  // Every mode's buttons show what is stored; a stored value that is none
  // of them shows as the default and stays stored until one is chosen.
  for (auto& mode : modes_) {
    const SettingDescription& description = DescriptionOf(mode->texts->field);
    const int32_t shown = ShownChoice(description, form_->Pending().*mode->texts->field);
    mode->buttons[static_cast<size_t>(shown - description.minimum)]->set_active(true);
    for (size_t i = 0; i < mode->buttons.size(); ++i) {
      Gtk::CheckButton& button = *mode->buttons[i];
      SayName(button, mode->texts->title + std::string(" ") + Spoken(mode->texts->choices[i]));
      const int32_t value = description.minimum + static_cast<int32_t>(i);
      ModeRow* row = mode.get();
      button.signal_toggled().connect([this, row, value, &button] {
        if (!button.get_active()) return;
        form_->Choose(row->texts->field, value);
        if (!DescriptionOf(row->texts->field).acrossMonitors) OnPreviewSettingsChanged();
      });
    }
  }
  return line;
}

// The idle watcher's settings, which the Windows dialog does not have:
// below the ribbon's, in seconds as the file keeps them.  The lock is a
// check box of its own, so that "no lock" is never a 0 to be guessed.
Gtk::Widget& SettingsWindow::MakeIdleFrame() {
  auto& frame = Own<Gtk::Frame>("自動で起動するとき (yurapon-idle)");
  auto& grid = Own<Gtk::Grid>();
  grid.set_margin(6);
  grid.set_row_spacing(4);
  grid.set_column_spacing(8);
  const std::string range = "秒 (1～" + std::to_string(kLongestWaitSeconds) + ")";
  // A row of seconds: its label (which the mnemonic takes to the box), the
  // box and the unit with its range.
  const auto secondsRow = [&](int row, const char* label, Gtk::Entry& box) {
    auto& name = Own<Gtk::Label>(label, true);
    name.set_mnemonic_widget(box);
    name.set_xalign(0);
    auto& unit = Own<Gtk::Label>(range);
    unit.set_xalign(0);
    grid.attach(name, 1, row);
    grid.attach(box, 2, row);
    grid.attach(unit, 3, row);
  };

  secondsRow(0, "待ち秒数(_W)", waitBox_);
  lockCheck_.set_label("ロックする(_K)");
  lockCheck_.set_use_underline(true);
  SayName(lockCheck_, "ロックする");
  grid.attach(lockCheck_, 0, 1);
  secondsRow(1, "ロック秒数(_O)", lockBox_);

  for (Gtk::Entry* box : {&waitBox_, &lockBox_}) {
    box->set_width_chars(7);
    box->set_max_width_chars(7);
    box->set_activates_default(true);
    box->set_input_purpose(Gtk::InputPurpose::DIGITS);
  }
  SayName(waitBox_, "待ち秒数");
  SayName(lockBox_, "ロック秒数");
  ShowWait();
  ShowLock();

  auto waitFocus = Gtk::EventControllerFocus::create();
  waitFocus->signal_leave().connect([this] {
    form_->LeaveWaitBox(waitBox_.get_text());
    ShowWait();
  });
  waitBox_.add_controller(waitFocus);
  auto lockFocus = Gtk::EventControllerFocus::create();
  lockFocus->signal_leave().connect([this] {
    form_->LeaveLockBox(lockBox_.get_text());
    ShowLock();
  });
  lockBox_.add_controller(lockFocus);
  // Its mnemonic toggles it where the focus is, so a box being typed in
  // keeps its text until it is left.
  lockCheck_.signal_toggled().connect([this] {
    if (updating_) return;
    form_->SetLock(lockCheck_.get_active());
    lockBox_.set_sensitive(form_->LockOn());
  });
  frame.set_child(grid);
  return frame;
}

void SettingsWindow::ShowWait() { waitBox_.set_text(BoxText(form_->PendingIdle().waitSeconds)); }

void SettingsWindow::ShowLock() {
  updating_ = true;
  lockCheck_.set_active(form_->LockOn());
  lockBox_.set_text(BoxText(form_->LockBoxSeconds()));
  lockBox_.set_sensitive(form_->LockOn());
  updating_ = false;
}

Gtk::Widget& SettingsWindow::MakeNumbers() {
  auto& grid = Own<Gtk::Grid>();
  grid.set_row_spacing(4);
  grid.set_column_spacing(8);
  int line = 0;
  for (const NumberTexts& texts : kNumberTexts) {
    const SettingDescription& description = DescriptionOf(texts.field);
    auto row = std::make_unique<NumberRow>();
    row->texts = &texts;
    NumberRow& number = *row;
    numbers_.push_back(std::move(row));

    auto& label = Own<Gtk::Label>(texts.label, true);
    label.set_mnemonic_widget(number.box);
    label.set_xalign(0);
    auto& low = Own<Gtk::Label>(texts.low);
    low.set_xalign(0);
    auto& high = Own<Gtk::Label>(texts.high);
    high.set_xalign(1);
    grid.attach(label, 0, line);
    grid.attach(low, 1, line);
    grid.attach(high, 2, line);

    number.box.set_width_chars(5);
    number.box.set_max_width_chars(5);
    number.box.set_activates_default(true);
    number.box.set_input_purpose(Gtk::InputPurpose::DIGITS);
    SayName(number.box, Spoken(texts.label));
    auto adjustment = Gtk::Adjustment::create(description.minimum, description.minimum, description.maximum, 1,
                                              texts.pageStep, 0);
    number.slider.set_adjustment(adjustment);
    number.slider.set_draw_value(false);
    number.slider.set_hexpand(true);
    number.slider.set_size_request(200, -1);
    SayName(number.slider, Spoken(texts.label));
    grid.attach(number.box, 0, line + 1);
    grid.attach(number.slider, 1, line + 1, 2, 1);
    line += 2;

    ShowNumber(number);
    auto focus = Gtk::EventControllerFocus::create();
    focus->signal_leave().connect([this, &number] { OnBoxLeft(number); });
    number.box.add_controller(focus);
    number.slider.signal_value_changed().connect([this, &number] { OnSlider(number); });
  }
  return grid;
}

// The box shows the value as stored, even outside the range; the slider
// then stops at its end.
void SettingsWindow::ShowNumber(NumberRow& row) {
  updating_ = true;
  const int32_t value = form_->Pending().*row.texts->field;
  row.box.set_text(BoxText(value));
  row.slider.set_value(value);
  updating_ = false;
}

void SettingsWindow::OnBoxLeft(NumberRow& row) {
  form_->LeaveBox(row.texts->field, row.box.get_text());
  ShowNumber(row);
  OnPreviewSettingsChanged();
}

void SettingsWindow::OnSlider(NumberRow& row) {
  if (updating_) return;
  form_->Slide(row.texts->field, static_cast<int32_t>(row.slider.get_value() + 0.5));
  ShowNumber(row);
  OnPreviewSettingsChanged();
}

Gtk::Widget& SettingsWindow::MakePreview() {
  preview_.set_content_width(kPreviewWidth);
  preview_.set_content_height(kPreviewHeight);
  preview_.set_halign(Gtk::Align::CENTER);
  preview_.set_draw_func(sigc::mem_fun(*this, &SettingsWindow::DrawPreview));
  SayName(preview_, "プレビュー");
  gtk_accessible_update_property(GTK_ACCESSIBLE(preview_.gobj()), GTK_ACCESSIBLE_PROPERTY_DESCRIPTION,
                                 "今の設定で描いたリボン", -1);
  return preview_;
}

Gtk::Widget& SettingsWindow::MakeButtons() {
  auto& row = Own<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 8);
  row.set_homogeneous(true);
  auto& ok = Own<Gtk::Button>("OK");
  auto& cancel = Own<Gtk::Button>("キャンセル");
  auto& about = Own<Gtk::Button>("バージョン情報(_V)", true);
  SayName(about, "バージョン情報");
  ok.signal_clicked().connect(sigc::mem_fun(*this, &SettingsWindow::OnOk));
  cancel.signal_clicked().connect([this] { close(); });
  about.signal_clicked().connect([this] {
    about_ = MakeAboutWindow(*this);
    about_->present();
  });
  row.append(ok);
  row.append(cancel);
  row.append(about);
  okButton_ = &ok;
  set_default_widget(ok);
  return row;
}

bool SettingsWindow::OnKey(guint keyval, guint, Gdk::ModifierType state) {
  const auto modifiers = Gdk::ModifierType::CONTROL_MASK | Gdk::ModifierType::ALT_MASK;
  if ((state & modifiers) != Gdk::ModifierType{}) return false;
  if (keyval == GDK_KEY_Escape) {
    close();
    return true;
  }
  if (keyval == GDK_KEY_Return || keyval == GDK_KEY_KP_Enter || keyval == GDK_KEY_ISO_Enter) {
    // A focused push button takes Enter itself, as in the Windows dialog;
    // anywhere else Enter is OK.
    Gtk::Widget* focus = get_focus();
    if (focus != nullptr && dynamic_cast<Gtk::Button*>(focus) != nullptr && focus != okButton_) return false;
    OnOk();
    return true;
  }
  return false;
}

void SettingsWindow::OnOk() {
  // Enter leaves the focus in its box: what it holds counts as leaving the
  // box would count it.
  Gtk::Widget* focus = get_focus();
  for (auto& row : numbers_) {
    if (focus != nullptr && (focus == &row->box || focus->is_ancestor(row->box))) OnBoxLeft(*row);
  }
  // A box whose text was set without the keyboard (a screen reader sets
  // it through the accessibility tree) was never left: it counts as left
  // now.  Boxes showing their value are not touched, so a stored value
  // outside the range stays.
  for (auto& row : numbers_) {
    if (row->box.get_text().raw() != BoxText(form_->Pending().*row->texts->field)) OnBoxLeft(*row);
  }
  const bool focusInWait = focus != nullptr && (focus == &waitBox_ || focus->is_ancestor(waitBox_));
  if (focusInWait || waitBox_.get_text().raw() != BoxText(form_->PendingIdle().waitSeconds)) {
    form_->LeaveWaitBox(waitBox_.get_text());
  }
  const bool focusInLock = focus != nullptr && (focus == &lockBox_ || focus->is_ancestor(lockBox_));
  if (focusInLock || lockBox_.get_text().raw() != BoxText(form_->LockBoxSeconds())) {
    form_->LeaveLockBox(lockBox_.get_text());
  }
  const SaveOutcome outcome = SaveSettings(*form_, options_.path);
  if (!outcome.saved) {
    Tell(outcome.message);
    return;
  }
  if (options_.exitStatus != nullptr) *options_.exitStatus = 0;
  close();
}

void SettingsWindow::Tell(const std::string& message) {
  std::fprintf(stderr, "yurapon-settings: %s\n", message.c_str());
  auto dialog = std::make_unique<Gtk::MessageDialog>(*this, message, false, Gtk::MessageType::WARNING,
                                                     Gtk::ButtonsType::OK, true);
  dialog->set_title("ゆらぽん");
  dialog->signal_response().connect([this](int) { message_->hide(); });
  dialog->present();
  message_ = std::move(dialog);
}

void SettingsWindow::OnPreviewSettingsChanged() {
  previewStale_ = true;
  preview_.queue_draw();
}

bool SettingsWindow::OnPreviewTick() {
  if (previewStale_ || picture_.Width() == 0) return true;
  if (options_.previewFrames && picture_.Frames() >= *options_.previewFrames) return true;
  picture_.Step();
  preview_.queue_draw();
  return true;
}

void SettingsWindow::DrawPreview(const Cairo::RefPtr<Cairo::Context>& cairo, int width, int height) {
  const int scale = std::max(preview_.get_scale_factor(), 1);
  const int pixelWidth = width * scale;
  const int pixelHeight = height * scale;
  if (previewStale_ || picture_.Width() != pixelWidth || picture_.Height() != pixelHeight) {
    picture_.Restart(form_->Pending(), pixelWidth, pixelHeight);
    previewStale_ = false;
  }
  if (!previewSurface_ || previewSurface_->get_width() != pixelWidth || previewSurface_->get_height() != pixelHeight) {
    previewSurface_ = Cairo::ImageSurface::create(Cairo::Surface::Format::RGB24, pixelWidth, pixelHeight);
  }
  previewSurface_->flush();
  unsigned char* data = previewSurface_->get_data();
  const int stride = previewSurface_->get_stride();
  const std::vector<uint32_t>& pixels = picture_.Pixels();
  for (int y = 0; y < pixelHeight; ++y) {
    std::memcpy(data + static_cast<size_t>(y) * stride, pixels.data() + static_cast<size_t>(y) * pixelWidth,
                static_cast<size_t>(pixelWidth) * 4);
  }
  previewSurface_->mark_dirty();
  cairo_surface_set_device_scale(previewSurface_->cobj(), scale, scale);
  cairo->set_source(previewSurface_, 0, 0);
  cairo->paint();
}
