#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "linux_program/program_options.h"
#include "settings/settings.h"
#include "tests/linux_program/command_words.h"

namespace {

// XScreenSaver's settings program builds its dialog from yurapon.xml; the
// sliders and choices there must be the same settings, ranges and labels
// as the settings table and the options.
std::string Attribute(const std::string& element, const std::string& name) {
  const std::string key = " " + name + "=\"";
  const size_t at = element.find(key);
  if (at == std::string::npos) return "(none)";
  const size_t start = at + key.size();
  return element.substr(start, element.find('"', start) - start);
}

std::string Element(const std::string& xml, const std::string& tag, const std::string& id) {
  const size_t at = xml.find("<" + tag + " id=\"" + id + "\"");
  if (at == std::string::npos) return "";
  return xml.substr(at, xml.find('>', at) - at);
}

TEST(XScreenSaverDescription, AgreesWithTheSettingsTable) {
  std::ifstream file(YURAPON_SOURCE_DIR "/linux_program/yurapon.xml");
  ASSERT_TRUE(file);
  const std::string xml((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_NE(xml.find("<screensaver name=\"yurapon\" _label=\"ゆらぽん\">"), std::string::npos);
  EXPECT_NE(xml.find("<command arg=\"--root\"/>"), std::string::npos);

  struct Slider {
    const char* id;
    int32_t Settings::*field;
    const char* lowLabel;
    const char* highLabel;  // the dialog's texts: full-width closing parentheses
  };
  const Slider sliders[] = {
      {"lines", &Settings::lineCount, "(少)1", "999(多）"},
      {"fineness", &Settings::fineness, "(粗)100", "4999(密）"},
      {"change", &Settings::changeAmount, "(少)1", "64(多）"},
  };
  for (const Slider& slider : sliders) {
    const SettingDescription& row = DescriptionOf(slider.field);
    const std::string element = Element(xml, "number", slider.id);
    ASSERT_FALSE(element.empty()) << slider.id;
    EXPECT_EQ(Attribute(element, "arg"), std::string("--") + slider.id + " %");
    EXPECT_EQ(Attribute(element, "_label"), row.keyUtf8) << slider.id;
    EXPECT_EQ(Attribute(element, "low"), std::to_string(row.minimum)) << slider.id;
    EXPECT_EQ(Attribute(element, "high"), std::to_string(row.maximum)) << slider.id;
    EXPECT_EQ(Attribute(element, "default"), std::to_string(row.defaultValue)) << slider.id;
    EXPECT_EQ(Attribute(element, "_low-label"), slider.lowLabel) << slider.id;
    EXPECT_EQ(Attribute(element, "_high-label"), slider.highLabel) << slider.id;
  }

  // Each choice: the option that sends nothing is the stored default; the
  // other sends the other value.
  struct Choice {
    const char* id;
    int32_t Settings::*field;
    const char* offLabel;  // the dialog's radio button for 0
    const char* onLabel;   // and for 1
  };
  const Choice choices[] = {
      {"drift", &Settings::headColourDrift, "実行中: なし", "実行中: あり"},
      {"tail", &Settings::tailColourMode, "最後尾色: 黒", "最後尾色: ランダム"},
  };
  for (const Choice& choice : choices) {
    ASSERT_EQ(DescriptionOf(choice.field).defaultValue, 1) << choice.id;
    const std::string zero = Element(xml, "option", std::string(choice.id) + (choice.id[0] == 'd' ? "-off" : "-black"));
    const std::string one = Element(xml, "option", std::string(choice.id) + (choice.id[0] == 'd' ? "-on" : "-random"));
    EXPECT_EQ(Attribute(zero, "_label"), choice.offLabel);
    EXPECT_EQ(Attribute(zero, "arg-set"), std::string("--") + choice.id + " 0");
    EXPECT_EQ(Attribute(one, "_label"), choice.onLabel);
    EXPECT_EQ(Attribute(one, "arg-set"), "(none)");
  }

  // The frame-rate controls are the ones every hack's page has.
  const std::string delay = Element(xml, "number", "delay");
  EXPECT_EQ(Attribute(delay, "arg"), "--delay %");
  EXPECT_EQ(Attribute(delay, "default"), std::to_string(kDefaultDelayMicroseconds));
  EXPECT_EQ(Attribute(delay, "convert"), "invert");
  EXPECT_EQ(Attribute(Element(xml, "boolean", "showfps"), "arg-set"), "--fps");
}

// Every setting of the table that XScreenSaver's page can offer has its
// element there, with the table's option, range and default; one that says
// how the picture is shared among monitors has none, as XScreenSaver runs
// one program per monitor itself.
TEST(XScreenSaverDescription, EverySettingHasItsElementWhereItBelongs) {
  std::ifstream file(YURAPON_SOURCE_DIR "/linux_program/yurapon.xml");
  ASSERT_TRUE(file);
  const std::string xml((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  for (const SettingDescription& row : kSettingTable) {
    const std::string id = row.optionName;
    const std::string option = "--" + id;
    if (row.acrossMonitors) {
      EXPECT_EQ(xml.find("id=\"" + id + "\""), std::string::npos) << id << " is not offered";
      EXPECT_EQ(xml.find(option + " "), std::string::npos) << id << " is not offered";
      continue;
    }
    if (IsNumber(row)) {
      const std::string element = Element(xml, "number", id);
      ASSERT_FALSE(element.empty()) << id << ": no slider";
      EXPECT_EQ(Attribute(element, "arg"), option + " %");
      EXPECT_EQ(Attribute(element, "low"), std::to_string(row.minimum)) << id;
      EXPECT_EQ(Attribute(element, "high"), std::to_string(row.maximum)) << id;
      EXPECT_EQ(Attribute(element, "default"), std::to_string(row.defaultValue)) << id;
      continue;
    }
    // A choice: one option per value, in value order; the default's sends
    // nothing, each other's its value.
    const size_t at = xml.find("<select id=\"" + id + "\"");
    ASSERT_NE(at, std::string::npos) << id << ": no choice";
    const std::string select = xml.substr(at, xml.find("</select>", at) - at);
    size_t from = 0;
    for (int32_t value = row.minimum; value <= row.maximum; ++value) {
      from = select.find("<option", from);
      ASSERT_NE(from, std::string::npos) << id << ": no option for " << value;
      const std::string element = select.substr(from, select.find('>', from) - from);
      EXPECT_EQ(Attribute(element, "arg-set"), value == row.defaultValue ? "(none)" : option + " " + std::to_string(value))
          << id << " " << value;
      from += element.size();
    }
    EXPECT_EQ(select.find("<option", from), std::string::npos) << id << ": an option beyond the values";
  }
}

// Every argument the page can send, read from the description itself: each
// command, each choice's and each check box's, and each slider's at its
// low end, its high end and its default.
std::vector<std::string> ArgumentsOfTheDescription(const std::string& xml) {
  std::vector<std::string> found;
  for (size_t at = xml.find('<'); at != std::string::npos; at = xml.find('<', at + 1)) {
    const std::string element = xml.substr(at, xml.find('>', at) - at);
    for (const char* name : {"arg", "arg-set", "arg-unset"}) {
      const std::string value = Attribute(element, name);
      if (value == "(none)") continue;
      const size_t percent = value.find('%');
      if (percent == std::string::npos) {
        found.push_back(value);
        continue;
      }
      for (const char* end : {"low", "high", "default"}) {
        std::string filled = value;
        found.push_back(filled.replace(percent, 1, Attribute(element, end)));
      }
    }
  }
  return found;
}

TEST(XScreenSaverDescription, EveryArgumentItCanSendIsTaken) {
  std::ifstream file(YURAPON_SOURCE_DIR "/linux_program/yurapon.xml");
  ASSERT_TRUE(file);
  const std::string xml((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const std::vector<std::string> arguments = ArgumentsOfTheDescription(xml);
  EXPECT_GE(arguments.size(), 14u) << "the description's arguments were not found";
  std::vector<std::string> all;
  for (const std::string& argument : arguments) {
    ProgramOptions options;
    std::string error;
    EXPECT_TRUE(ParseOptions(Words(argument), "0x400001", options, error)) << argument << ": " << error;
    for (const std::string& word : Words(argument)) all.push_back(word);
  }
  // And all of them at once, as one command line.
  ProgramOptions options;
  std::string error;
  EXPECT_TRUE(ParseOptions(all, "0x400001", options, error)) << error;
}

TEST(XScreenSaverDescription, WhatThePageShowsAtItsDefaultsIsWhatRuns) {
  // The page sends nothing for a slider or choice at its default, so under
  // XScreenSaver the settings table's defaults stand in for them: the
  // description's defaults must be those.
  std::ifstream file(YURAPON_SOURCE_DIR "/linux_program/yurapon.xml");
  ASSERT_TRUE(file);
  const std::string xml((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  ProgramOptions options;
  std::string error;
  ASSERT_TRUE(ParseOptions(Words("--root"), "0x400001", options, error)) << error;
  EXPECT_TRUE(options.underXScreenSaver);
  const Settings used = WithOverrides(Settings{}, options);
  for (const SettingOption& option : kSettingOptions) {
    // Not on the page: XScreenSaver runs one program per monitor itself.
    if (DescriptionOf(option.field).acrossMonitors) continue;
    const std::string slider = Element(xml, "number", option.name);
    if (!slider.empty()) {
      EXPECT_EQ(Attribute(slider, "default"), std::to_string(used.*option.field)) << option.name;
      EXPECT_EQ(DescriptionOf(option.field).defaultValue, used.*option.field) << option.name;
    } else {
      // A choice: its option without arg-set is the one shown by default,
      // and it sends nothing, so the default must be the value the other
      // option does not send.
      ASSERT_NE(xml.find("<select id=\"" + std::string(option.name) + "\">"), std::string::npos) << option.name;
      const std::string sent = "--" + std::string(option.name) + " " + std::to_string(used.*option.field);
      EXPECT_EQ(xml.find("arg-set=\"" + sent + "\""), std::string::npos)
          << option.name << ": the page would send the default as a choice of its own";
    }
  }
  EXPECT_EQ(options.delayMicroseconds, std::stoi(Attribute(Element(xml, "number", "delay"), "default")));
  EXPECT_FALSE(options.showFps);
}

}  // namespace
