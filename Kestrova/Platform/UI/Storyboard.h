#pragma once

// Storyboard and Nib live together in Nib.h; this name is kept for callers.
#include "Platform/UI/Nib.h"
