// Beside this file, not the system's voice/ under src/: the compiler looks here first.
#include "voice/Mixer.h"
