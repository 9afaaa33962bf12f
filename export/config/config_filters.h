// The encoder, multiplexer and writer filters that the saving engine configures by class id, as
// this system has them: each holds the configuration its interfaces receive, and tells the
// saving engine's writers (IEncoderTrack) what FFmpeg encodes as that configuration says. They
// stream nothing themselves and have no pins: a graph that tries to connect them fails.
#pragma once

namespace encodrix::config {

// Registers the filters under their class ids in the graph layer, once; a class the registry
// already knows (or hides) is left as it is.
void RegisterConfigFilters();

}  // namespace encodrix::config
