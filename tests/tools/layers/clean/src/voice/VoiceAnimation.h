#pragma once
#include "engine/audio/voice/Mixer.h"
