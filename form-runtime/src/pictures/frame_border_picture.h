#pragma once

namespace forms::internal {

/// Puts the picture from which the Fusion style draws a frame's border into
/// the toolkit's pixmap cache, read by the toolkit's own PNG reader, once for
/// the program. The style loads that picture by its file name, and the
/// toolkit then asks every image plugin whether it reads PNG before it reads
/// it itself: three plugins loaded at start, more than the rest of the first
/// paint of a frame, for one small picture. Found in the cache, the picture
/// is not loaded again; under another style nothing is kept.
void KeepFrameBorderPicture();

}  // namespace forms::internal
