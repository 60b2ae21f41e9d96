#pragma once
// The About texts, links and logo of the Windows About box, in a GTK window
// owned by the settings window.  OK closes it.
#include <gtkmm.h>

#include <memory>
#include <string>

std::unique_ptr<Gtk::Window> MakeAboutWindow(Gtk::Window& owner);

// UTF-8 of the maker's texts, which are wide strings for Windows' sake.
std::string Utf8Of(const wchar_t* text);
