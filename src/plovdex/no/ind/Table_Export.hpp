#pragma once

/// Marks the plug-in's exported interface; everything else stays hidden.
#define PLOVDEX_API __attribute__((visibility("default")))
