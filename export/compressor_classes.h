// The compressors of the encoder table that AVI outputs name, registered in the device
// enumerator's compressor categories under their friendly names: a compressor the saving engine
// lists is found by that name (the graph utilities' lookup) and works as a filter in any graph.
#pragma once

namespace encodrix {

// Registers every such compressor whose FFmpeg encoder is present; once per process (it runs when
// the library is loaded, and again at no cost).
void RegisterCompressorClasses();

}  // namespace encodrix
