#include "engine/core/Node.h"
#include <activity/CActivity.h>
#include "tests/support/Fixture.h"
