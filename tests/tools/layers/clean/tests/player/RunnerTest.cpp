#include "player/run/Runner.cpp"
#include "tests/support/Fixture.h"
