#include "activity/CActivity.h"
#include "src/app/AppDelegate.h"
#include "tools/Packer.h"
