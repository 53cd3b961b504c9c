// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
// libstb's resizer, compiled here from Debian's libstb-dev header rather than taken from its
// shared library: that build keeps the library's assertions in its inner loops, where they
// take about a third of the instructions of a fit. Nothing else differs; every call goes
// through picture_fit.cpp.
#define STBIR_ASSERT(condition) ((void)0)
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include <stb_image_resize.h>
