#include "engine/pages/PageRows.h"

#include <algorithm>

#include "engine/MdbParent.h"
#include "platform/core/ByteView.h"

PageRows::PageRows(MdbParent& engine, const OwnerSurveyLayout& layout, int page) : m_layout(layout) {
  const PageGeometry& pages = layout.pages;
  if (!engine.ReadPage(page)) return;
  m_bytes.assign(engine.m_pPageBuf, engine.m_pPageBuf + pages.pageSize);
  const ByteView bytes(m_bytes.data(), m_bytes.size());
  const int rows = std::min<int>(bytes.u16or(pages.rowCountOffset, 0), pages.rowsPerPage);
  for (int r = 0; r < rows; ++r) {
    const RowSlot slot = ReadRowSlot(bytes, pages, r);
    if (!slot.Empty() && slot.HoldsRow() && !slot.Deleted()) m_slots.push_back(slot);
  }
}

PageFit PageRows::FitOf(const DefinitionShape& definition) const {
  const ByteView bytes(m_bytes.data(), m_bytes.size());
  const std::vector<RowShape>& shapes = ShapesFor(definition.VariableTable());
  PageFit fit;
  size_t fitting = 0, whole = 0;
  for (size_t r = 0; r < m_slots.size(); ++r) {
    const RowShape& shape = shapes[r];
    if (!definition.Fits(shape)) continue;
    const ByteView row = bytes.sub(static_cast<size_t>(m_slots[r].start), shape.length);
    const DefinitionShape::ValueFit values = definition.ValuesFit(row, shape, m_layout.decodeText);
    if (values == DefinitionShape::ValueFit::RuledOut) continue;
    ++fitting;
    if (values == DefinitionShape::ValueFit::Fits) ++fit.rows;
    if (definition.HoldsAllColumnsOf(shape)) ++whole;
  }
  fit.all = !m_slots.empty() && fitting == m_slots.size();
  fit.whole = fit.all && whole == m_slots.size();
  return fit;
}

const std::vector<RowShape>& PageRows::ShapesFor(bool variableTable) const {
  std::optional<std::vector<RowShape>>& shapes = m_shapes[variableTable ? 1 : 0];
  if (!shapes) {
    const ByteView bytes(m_bytes.data(), m_bytes.size());
    shapes.emplace();
    for (const RowSlot& slot : m_slots) shapes->push_back(m_layout.rowShape(bytes, slot, variableTable));
  }
  return *shapes;
}
