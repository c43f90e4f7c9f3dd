#include "tools/Packer.h"
