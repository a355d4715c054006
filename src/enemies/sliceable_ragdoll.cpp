#include "enemies/sliceable_ragdoll.h"

// The component is all data; its cuts are the slicer's. This file gives the
// folder's library a home for it.
