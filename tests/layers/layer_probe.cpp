// Compiled as a file of one layer's library, including one header: a header
// the layer may use must compile, one against the direction must not.
#include LAYER_PROBE_HEADER
