#include "engine/core/Node.h"
#include "activity/CActivity.h"
#include "src/app/AppDelegate.h"
  #  include "hosts/sim/SimHost.h"
#include <player/run/Runner.h>
#include "../../src/app/AppDelegate.h"
#include "activity/Gone.h"
// #include "player/run/Runner.h"
#include <SDL.h>
