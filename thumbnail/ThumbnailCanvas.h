#pragma once
// The thumbnail's canvas: the source picture fitted and centred on white,
// each canvas pixel showing the source pixel under its centre. Two ways to
// the same pixels: straight from the file through the fast decoders, or
// through the picture object's stretch-copy with COLORONCOLOR.

#include <windows.h>

#include <optional>

#include "picture/codecs/FastPath.h"
#include "thumbnail/ThumbnailRules.h"

class CImage;

// Drawn straight from a file that OpenPictureFile opened. Nothing when a JPEG
// claims more pixels than its data can hold, or the fast path declines the
// picture or fails on it: the picture object then decides. outcome, when
// given, receives what the fast path did.
std::optional<Canvas> DrawStraightFromFile(HANDLE file, const ThumbnailSize& size,
                                           FastPathOutcome* outcome = nullptr);

// Drawn from a loaded picture onto a white 24-bit bitmap; nothing when that
// bitmap cannot be made or the stretch-copy fails (no thumbnail rather than a
// white or half-drawn one).
std::optional<Canvas> DrawThroughPicture(CImage& source, const ThumbnailSize& size);
