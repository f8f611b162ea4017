#pragma once

// The widget rig serves the screen tests too, so it lives with the shared test support.
#include "support/WidgetTestRig.h"
