#pragma once
#include "engine/base/Ref.h"
#include <png.h>
