#pragma once
#include <cstddef>

#include "platform/core/WinTypes.h"

// One picture drawn at build time (res/DrawResources.cpp), as PNG bytes.
struct EmbeddedImage {
  UINT id;
  int width;
  int height;
  const unsigned char* png;
  size_t size;
};

extern const EmbeddedImage kEmbeddedImages[];
extern const size_t kEmbeddedImageCount;
