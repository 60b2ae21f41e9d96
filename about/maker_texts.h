#pragma once
// The maker's own texts in the About box, all in one place.  These are
// placeholders on reserved example names: whoever publishes this program puts
// their home page, mail address and notice of rights here.  The box sizes
// itself to whatever they are.

constexpr const wchar_t* kHomePageUrl = L"https://www.example.com/yurapon/";
// The box shows the address without "mailto:" and opens the whole link.
constexpr const wchar_t* kMailLink = L"mailto:yurapon@example.com";
constexpr const wchar_t* kNoticeLine = L"Copyright (C) 2026 Maker Name. All rights reserved.";
// Who publishes the program, as Windows' list of installed programs shows
// it; the installer's build takes it from here.
constexpr const wchar_t* kMakerName = L"Maker Name";

constexpr int kMailtoLength = 7;

constexpr bool StartsWithMailto(const wchar_t* link) {
  const wchar_t* mailto = L"mailto:";
  for (int i = 0; i < kMailtoLength; ++i) {
    if (link[i] != mailto[i]) return false;
  }
  return true;
}
static_assert(StartsWithMailto(kMailLink), "the mail link must start with mailto:");

constexpr bool TextContains(const wchar_t* text, const wchar_t* part) {
  for (; *text != L'\0'; ++text) {
    int i = 0;
    while (part[i] != L'\0' && text[i] == part[i]) ++i;
    if (part[i] == L'\0') return true;
  }
  return false;
}
static_assert(TextContains(kNoticeLine, kMakerName), "the notice line names the maker");
