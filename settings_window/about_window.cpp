#include "settings_window/about_window.h"

#include "about/logo.h"
#include "about/maker_texts.h"
#include "settings/text_encodings.h"
#include "settings_window/logo_bytes.h"

std::string Utf8Of(const wchar_t* text) {
  std::string utf8;
  for (; *text != L'\0'; ++text) ini::AppendUtf8(utf8, static_cast<uint32_t>(*text));
  return utf8;
}

namespace {

class AboutWindow final : public Gtk::Window {
 public:
  explicit AboutWindow(Gtk::Window& owner) : logo_(DecodeLogo(kLogoBytes, kLogoByteCount)) {
    set_title("バージョン情報");
    set_transient_for(owner);
    set_modal(true);
    set_resizable(false);
    layout_.set_margin(16);

    title_.set_markup("<span size='xx-large' weight='bold' foreground='#000060'>ゆらぽん</span>");
    version_.set_text("for Windows     Ver2.00");
    layout_.append(title_);
    layout_.append(version_);
    layout_.append(separators_[0]);

    const std::string home = Utf8Of(kHomePageUrl);
    const std::string mail = Utf8Of(kMailLink);
    homeLink_.set_uri(home);
    homeLink_.set_label(home);
    // The address shows without "mailto:"; the link opens whole.
    mailLink_.set_uri(mail);
    mailLink_.set_label(mail.substr(kMailtoLength));
    homeLabel_.set_xalign(1);
    mailLabel_.set_xalign(1);
    links_.set_column_spacing(8);
    links_.attach(homeLabel_, 0, 0);
    links_.attach(homeLink_, 1, 0);
    links_.attach(mailLabel_, 0, 1);
    links_.attach(mailLink_, 1, 1);
    links_.set_halign(Gtk::Align::CENTER);
    layout_.append(links_);
    layout_.append(separators_[1]);

    notice_.set_text(Utf8Of(kNoticeLine));
    logoArea_.set_content_width(kLogoWidth);
    logoArea_.set_content_height(kLogoHeight);
    logoArea_.set_draw_func(sigc::mem_fun(*this, &AboutWindow::DrawLogo));
    gtk_accessible_update_property(GTK_ACCESSIBLE(logoArea_.gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, "ロゴ", -1);
    bottom_.append(notice_);
    bottom_.append(logoArea_);
    bottom_.set_halign(Gtk::Align::CENTER);
    layout_.append(bottom_);

    ok_.set_halign(Gtk::Align::CENTER);
    ok_.set_size_request(96, -1);
    ok_.signal_clicked().connect([this] { hide(); });
    layout_.append(ok_);
    set_child(layout_);
    set_default_widget(ok_);
    ok_.grab_focus();
  }

 private:
  // Ink in red, the rest left as the window's background; one pixel of
  // the logo per unit, so whole screen pixels at any scale.
  void DrawLogo(const Cairo::RefPtr<Cairo::Context>& cairo, int, int) {
    cairo->set_source_rgb(1, 0, 0);
    for (int y = 0; y < kLogoHeight; ++y) {
      for (int x = 0; x < kLogoWidth; ++x) {
        if (logo_.ink[y][x]) cairo->rectangle(x, y, 1, 1);
      }
    }
    cairo->fill();
  }

  LogoPicture logo_;
  Gtk::Box layout_{Gtk::Orientation::VERTICAL, 10};
  Gtk::Label title_;
  Gtk::Label version_;
  Gtk::Separator separators_[2];
  Gtk::Grid links_;
  Gtk::Label homeLabel_{"HP-URL:"};
  Gtk::Label mailLabel_{"E-MAIL:"};
  Gtk::LinkButton homeLink_;
  Gtk::LinkButton mailLink_;
  Gtk::Box bottom_{Gtk::Orientation::HORIZONTAL, 16};
  Gtk::Label notice_;
  Gtk::DrawingArea logoArea_;
  Gtk::Button ok_{"OK"};
};

}  // namespace

std::unique_ptr<Gtk::Window> MakeAboutWindow(Gtk::Window& owner) { return std::make_unique<AboutWindow>(owner); }
