#include "hosts/sim/SimPictures.h"

#include "engine/res/Image.h"
#include "hosts/sim/SimVideoHelper.h"

// Until the renderer is part of the build, no picture can be made.
SimPictures::SimPictures(const SimVideoHelper&) {}
SimPictures::~SimPictures() = default;

bool SimPictures::capture(engine::Image&, std::string& error) {
    error = "pictures need the renderer, which this build does not have";
    return false;
}

bool SimPictures::shot(const std::string&, std::string& error) {
    engine::Image picture;
    return capture(picture, error);
}

void SimPictures::dropContext() {}
