#pragma once

#include "session/sessionhooks.h"

// What the main window takes from outside and a test puts in its place: the countdown's.
using TMain_FormHooks = SessionHooks;
