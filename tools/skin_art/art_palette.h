// The skin's colours: a dark main window, light dialog cards and one warm
// accent in a few shades. global.xml names the same values for text.
#pragma once

#include "tools/skin_art/art_paint.h"

namespace skin_art::palette {

// Main window (dark).
inline const Color kNight = Rgb(0x0D0E10);
inline const Color kCaption = Rgb(0x0A0B0C);
inline const Color kSkyTop = Rgb(0x15171B);
inline const Color kSkyLow = Rgb(0x221A14);
inline const Color kRidgeFar = Rgb(0x1D1D20);
inline const Color kRidgeMid = Rgb(0x17171A);
inline const Color kRidgeNear = Rgb(0x111113);
inline const Color kGlyph = Rgb(0xA7ACB2);
inline const Color kInk = Rgb(0x1B1B1B);
inline const Color kWhite = Rgb(0xFFFFFF);

// The accent: ember amber, with a lighter and a deeper shade.
inline const Color kAccent = Rgb(0xF2C14E);
inline const Color kAccentLight = Rgb(0xF8D57A);
inline const Color kAccentDeep = Rgb(0xD9962B);
inline const Color kAccentDark = Rgb(0x8A5A17);

// Dialog cards (light).
inline const Color kCard = Rgb(0xF7F5F1);
inline const Color kCardEdge = Rgb(0xDCD7CF);
inline const Color kPanel = Rgb(0xEFECE6);
inline const Color kLine = Rgb(0xC9C4BB);
inline const Color kMuted = Rgb(0x9C978F);
inline const Color kSoft = Rgb(0xE3DFD8);

// The confirm buttons' blue, the cancel buttons' slate and the light
// buttons' grey.
inline const Color kBlue = Rgb(0x2F6DB0);
inline const Color kBlueLight = Rgb(0x3C82CB);
inline const Color kBlueDeep = Rgb(0x255A93);
inline const Color kSlate = Rgb(0x45484E);
inline const Color kSlateLight = Rgb(0x53575E);
inline const Color kSlateDeep = Rgb(0x35383D);
inline const Color kGrey = Rgb(0xE6E3DE);

}  // namespace skin_art::palette
