#pragma once
// What every program sets up before it builds its window: the German locale
// and toolkit texts, and the small face its window is laid out for. The
// runtime's Application calls it, and so do the plain Qt programs that the
// benchmarks measure the runtime against, so that they differ only in the
// runtime.

namespace forms {

/// Applies the settings to the running toolkit application; call it once,
/// after the toolkit's application object exists.
void UseProgramSettings();

}  // namespace forms
