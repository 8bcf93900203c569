#pragma once
// What the rebuild of a query's SQL text shares: what the MSysQueries attributes and
// query types mean, the rows of a group in list order, and names written so that
// the SQL reads them as one name.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/records/MSysQueryRow.h"

namespace querysql {

// A query's rows by Attribute; each group is a stack whose top is its back.
using Groups = std::map<int32_t, std::vector<MSysQueryRow>>;

enum Attribute : int32_t {
  kQueryType = 1,      // Flag: the QueryType; Name1: target table; Expression: stored statement
  kParameters = 2,     // Name1: parameter name; Flag: its data type
  kOptions = 3,        // Flag: the OptionBits; Name1: the n of TOP n
  kOtherDatabase = 4,  // Name1: path of the database read or written; Expression (or Name2): connect string
  kTables = 5,         // Name1: table (or Expression: a part of a union or a subquery); Name2: alias
  kColumns = 6,        // Expression; Name1: alias; Name2: assigned or appended field
  kJoins = 7,          // Flag: join kind; Name1, Name2: the two tables; Expression: condition
  kWhere = 8,
  kGroupBy = 9,
  kHaving = 10,
  kOrderBy = 11,       // Name1 "D" or "d": descending
};

enum QueryType : int32_t {
  kSelect = 1,
  kMakeTable = 2,
  kAppend = 3,
  kUpdate = 4,
  kDelete = 5,
  kCrosstab = 6,
  kDataDefinition = 7,
  kPassThrough = 8,
  kUnion = 9,
};

// Bits of the options Flag.
enum OptionBits : int32_t {
  kAllFields = 1,    // "*" in a select list; ALL between the parts of a union
  kDistinct = 2,
  kDistinctRow = 8,
  kTop = 16,         // TOP n
  kPercent = 32,     // TOP n PERCENT
};

// Flag of a crosstab's column rows (and of its column heading's GROUP BY row).
enum CrosstabRole : int32_t { kCrosstabValue = 0, kCrosstabColumnHeading = 1 };

// A copy of a group, its top first: the rows in list order; empty when absent.
std::vector<MSysQueryRow> RowsOf(const Groups& groups, int32_t attribute);

// Drops the last k characters; a shorter text becomes empty.
void Cut(std::u16string& s, size_t k);

// Exactly the empty text or one blank (how an empty cell reads).
bool IsBlank(const std::u16string& s);

// The name without white space at its ends, in brackets where SQL would not read
// it as one name: a blank or another character than letters, digits and "_", a
// digit first, or a word of the SQL language.
std::u16string SqlName(std::u16string_view name);

// Several conditions each in brackets, joined by AND; one condition as it is.
std::u16string JoinConditions(const std::vector<std::u16string>& conditions);

// "TOP n " or "TOP n PERCENT " where the options row asks for it; empty where its
// n is not a number (a damaged row), so nothing else reaches the text.
std::u16string TopValues(const MSysQueryRow& options);

// The IN clause of another database, from a row of Attribute 4: " IN 'path'",
// " IN '' [connect]" or " IN 'path' [connect]"; empty where the row names neither.
std::u16string InOtherDatabase(const MSysQueryRow& otherDatabase);

// The type word of a PARAMETERS declaration for a parameter row's Flag.
std::u16string ParameterTypeName(int32_t flag);

}  // namespace querysql
