#pragma once
// A metafile drawn by the platform's player: its records played, one at a
// time, straight onto a bitmap the size of the canvas, so no picture of
// the metafile's own size is ever made. GDI+ plays both the EMF+ records
// that applications' spool files carry and the plain EMF records beside
// them; a Windows metafile is turned into an enhanced one first.

#include "picture/ByteSource.h"
#include "picture/MetafileHeader.h"
#include "picture/SampledCanvas.h"
#include "picture/Verdict.h"

// Reads the metafile (frame.bytes from the start of file, at most
// kMaxMetafileBytes, kMaxWmfBytes for a WMF), weighs its records (MetafileRecords.h) and plays
// them with the frame stretched onto area, counting their work and
// stopping past kMaxMetafileWork. Starts GDI+ for the call.
// Drawn; Damaged for a file that cannot be read whole, records that the
// weighing refuses or the player cannot take, or a drawing stopped past
// its work; OutOfMemory for a file too large or a bitmap in it that claims
// too much; SystemError when GDI+ cannot start.
Verdict DrawMetafile(ByteSource& file, const MetafileFrame& frame, Canvas& canvas,
                     const CanvasArea& area);
