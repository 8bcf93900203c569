#pragma once
// What the owner survey needs of a file generation: its pages, how it reads a row's
// layout and a Text value, and the shape of the definition at a page.
#include "engine/format/PageGeometry.h"
#include "engine/rows/DefinitionShape.h"
#include "engine/rows/RowShape.h"

class MdbParent;

struct OwnerSurveyLayout {
  PageGeometry pages;
  RowShapeReader rowShape;
  TextDecoder decodeText;
  // False when the page holds no definition that loads.
  bool (*definitionShape)(MdbParent& engine, int page, DefinitionShape& shape);
};
