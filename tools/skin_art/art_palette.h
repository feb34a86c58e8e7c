// The skin's colours: a dark main window, light dialog cards and one warm
// accent in a few shades. global.xml names the same values for text.
#pragma once

#include "tools/skin_art/art_paint.h"

namespace skin_art::palette {

// Main window (dark).
inline const Colour kNight = Rgb(0x0D0E10);
inline const Colour kCaption = Rgb(0x0A0B0C);
inline const Colour kSkyTop = Rgb(0x15171B);
inline const Colour kSkyLow = Rgb(0x221A14);
inline const Colour kRidgeFar = Rgb(0x1D1D20);
inline const Colour kRidgeMid = Rgb(0x17171A);
inline const Colour kRidgeNear = Rgb(0x111113);
inline const Colour kGlyph = Rgb(0xA7ACB2);
inline const Colour kInk = Rgb(0x1B1B1B);
inline const Colour kWhite = Rgb(0xFFFFFF);

// The accent: ember amber, with a lighter and a deeper shade.
inline const Colour kAccent = Rgb(0xF2C14E);
inline const Colour kAccentLight = Rgb(0xF8D57A);
inline const Colour kAccentDeep = Rgb(0xD9962B);
inline const Colour kAccentDark = Rgb(0x8A5A17);

// Dialog cards (light).
inline const Colour kCard = Rgb(0xF7F5F1);
inline const Colour kCardEdge = Rgb(0xDCD7CF);
inline const Colour kPanel = Rgb(0xEFECE6);
inline const Colour kLine = Rgb(0xC9C4BB);
inline const Colour kMuted = Rgb(0x9C978F);
inline const Colour kSoft = Rgb(0xE3DFD8);

// The confirm buttons' blue, the cancel buttons' slate and the light
// buttons' grey.
inline const Colour kBlue = Rgb(0x2F6DB0);
inline const Colour kBlueLight = Rgb(0x3C82CB);
inline const Colour kBlueDeep = Rgb(0x255A93);
inline const Colour kSlate = Rgb(0x45484E);
inline const Colour kSlateLight = Rgb(0x53575E);
inline const Colour kSlateDeep = Rgb(0x35383D);
inline const Colour kGrey = Rgb(0xE6E3DE);

}  // namespace skin_art::palette
