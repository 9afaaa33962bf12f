// Marks a function or class as exported from its shared library (everything else stays hidden).
#pragma once

#define QZ_EXPORT __attribute__((visibility("default")))
