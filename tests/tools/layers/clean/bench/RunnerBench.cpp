#include "player/run/Runner.cpp"
