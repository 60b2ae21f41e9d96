#pragma once
// The maker's own texts in the About box, all in one place.  These are
// placeholders on reserved example names: whoever publishes this program puts
// their home page, mail address and notice of rights here.  The box sizes
// itself to whatever they are.

constexpr const wchar_t* kHomePageUrl = L"https://www.example.com/yurapon/";
// The box shows the address without "mailto:" and opens the whole link.
constexpr const wchar_t* kMailLink = L"mailto:yurapon@example.com";
constexpr const wchar_t* kNoticeLine = L"Copyright (C) 2026 Maker Name. All rights reserved.";

constexpr int kMailtoLength = 7;

constexpr bool StartsWithMailto(const wchar_t* link) {
  const wchar_t* mailto = L"mailto:";
  for (int i = 0; i < kMailtoLength; ++i) {
    if (link[i] != mailto[i]) return false;
  }
  return true;
}
static_assert(StartsWithMailto(kMailLink), "the mail link must start with mailto:");
