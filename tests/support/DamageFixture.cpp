#include "tests/support/DamageFixture.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>

#include "engine/format/JetLayout.h"
#include "platform/core/WideText.h"
#include "tests/support/AccessFileBuilder.h"
#include "tests/support/TableLayout.h"

namespace {

constexpr int kLiveRows = 40;
constexpr int kRowsPerPage = 10;
constexpr int kFreedPages = 20;
constexpr int kOldRowsPerFreedPage = 5;
constexpr int kSameShapeRows = 24;
constexpr size_t kMapBitmapBytes = 8;
// Where the live pages lie among the freed ones, as Access leaves them after a while.
constexpr int kLivePagePlaces[] = {3, 9, 14, 20};
constexpr double kFirstDay = 45000;  // 2023-03-15
constexpr double kBeyondAnyCalendar = 1e300;

using Value = RowBuilder::Value;

Value Long(int32_t v) { return RowBuilder::U32(static_cast<uint32_t>(v)); }

// Orders with its pages, its map and its catalog row.
void AddOrders(AccessFileBuilder& builder, bool jet4, DamageFixture& fixture) {
  SyntheticFile& file = builder.file();
  TableLayout layout = TableLayout::Of(
      jet4, {{u"Id", jet::kTypeLong, 4}, {u"Name", jet::kTypeText, 0}, {u"Placed", jet::kTypeDateTime, 8}}, 510);
  layout.AddIndex(u"PrimaryKey", {0}, AccessFileBuilder::kPrimary);
  layout.tdef.SetRowCount(kLiveRows);
  const std::vector<int> definition = layout.tdef.AddTo(file);
  fixture.orders = definition.front();
  const auto owner = static_cast<uint32_t>(fixture.orders);
  const std::u16string controls = u"\x01\x02\x1B\x7F";

  int live = 0, freed = 0;
  for (int place = 0; place < kFreedPages + static_cast<int>(std::size(kLivePagePlaces)); ++place) {
    std::vector<RowBuilder::Bytes> rows;
    if (std::find(std::begin(kLivePagePlaces), std::end(kLivePagePlaces), place) != std::end(kLivePagePlaces)) {
      for (int r = 0; r < kRowsPerPage; ++r, ++live) {
        rows.push_back(layout.rows.Row({Long(live + 1), builder.Text(u"Order " + text::Number(live + 1)),
                                        RowBuilder::F64(kFirstDay + live)}));
      }
      fixture.listedPages.push_back(layout.rows.AddDataPage(file, owner, rows));
      continue;
    }
    for (int r = 0; r < kOldRowsPerFreedPage; ++r) {
      const int id = 1000 + freed * kOldRowsPerFreedPage + r;
      rows.push_back(
          layout.rows.Row({Long(id), builder.Text(u"Old order " + text::Number(id)), RowBuilder::F64(kFirstDay - id)}));
    }
    const int32_t strangeId = freed % 2 ? INT32_MIN : 167772160;
    rows.push_back(layout.rows.Row({std::nullopt, builder.Text(controls), RowBuilder::F64(kBeyondAnyCalendar)}));
    rows.push_back(layout.rows.Row({Long(freed % kLiveRows + 1), builder.Text(controls), RowBuilder::F64(-kBeyondAnyCalendar)}));
    rows.push_back(layout.rows.Row({Long(strangeId), builder.Text(controls), RowBuilder::F64(kBeyondAnyCalendar)}));
    const int page = layout.rows.AddDataPage(file, owner, rows);
    for (int r = 0; r < kOldRowsPerFreedPage; ++r) layout.rows.MarkDeleted(file, page, r);
    fixture.freedPages.push_back(page);
    ++freed;
  }

  const std::vector<uint8_t> map =
      TdefBuilder::InlineMapRow(static_cast<uint32_t>(fixture.orders + 1), fixture.listedPages, kMapBitmapBytes);
  layout.tdef.SetOwnedPagesMap(TdefBuilder::MapField(TdefBuilder::AddMapPage(file, {map}), 0)).WriteTo(file, definition);
  builder.AddCatalogRow({.id = fixture.orders, .name = u"Orders"});
}

}  // namespace

DamageFixture DamageFixture::Write(const std::filesystem::path& path, bool jet4) {
  AccessFileBuilder builder = jet4 ? AccessFileBuilder::Jet4() : AccessFileBuilder::Jet3();
  DamageFixture fixture;
  AddOrders(builder, jet4, fixture);

  std::vector<AccessFileBuilder::Row> readings, visits;
  for (int i = 1; i <= kSameShapeRows; ++i) {
    readings.push_back({{Long(i), RowBuilder::F64(i * 1234567.891)}});
    visits.push_back({{Long(500 + i), RowBuilder::F64(kFirstDay + 3 * i + 0.25)}});
  }
  fixture.readings = builder.AddTable({{u"Id", jet::kTypeLong, 4}, {u"Value", jet::kTypeDouble, 8}}, {}, readings,
                                      kSameShapeRows);
  fixture.visits = builder.AddTable({{u"Id", jet::kTypeLong, 4}, {u"Day", jet::kTypeDateTime, 8}}, {}, visits,
                                    kSameShapeRows);
  builder.AddCatalogRow({.id = fixture.readings, .name = u"Readings"});
  builder.AddCatalogRow({.id = fixture.visits, .name = u"Visits"});
  builder.Write(path);
  return fixture;
}
