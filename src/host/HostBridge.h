#pragma once
// Every wrapper the library calls on the host, in one include: the main
// activity's, the helper class's and the camera classes'. The web view has
// its own class (ZYWebView.h); the natives the host calls are in
// HostNatives.h.

#include "host/HostActivityBridge.h"
#include "host/HostCameraBridge.h"
#include "host/HostHelperBridge.h"
