#pragma once

/// Marks the host library's exported interface; everything else stays hidden.
#define ZAVREL_HOST_API __attribute__((visibility("default")))
