#pragma once
#include <string>
#include <string_view>

// Names of tables, columns and other objects, compared as Jet and SQLite both do:
// ignoring the case of ASCII letters.
bool SameName(std::u16string_view a, std::u16string_view b);
// The name with its ASCII letters in upper case: equal for names SameName matches,
// so that names can be kept in sets and maps.
std::u16string FoldedName(std::u16string_view name);

// A name as a quoted SQLite identifier in UTF-8: "name", with every '"' doubled, so
// that no name can end the identifier early.
std::string QuoteName(std::u16string_view name);
