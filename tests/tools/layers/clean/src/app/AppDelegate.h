#pragma once
#include "../activity/CActivity.h"
