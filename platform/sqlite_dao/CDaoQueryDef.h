#pragma once
#include <string>

class CDaoDatabase;

// A saved query of a CDaoDatabase: Create gives it a name and its Jet SQL, Append
// stores it (3012 when the name is taken by a table or another query).
class CDaoQueryDef {
 public:
  explicit CDaoQueryDef(CDaoDatabase* pDatabase) : m_pDatabase(pDatabase) {}

  void Create(const std::u16string& name, const std::u16string& sql);
  void Append();
  void Close() { m_bOpen = false; }
  bool IsOpen() const { return m_bOpen; }

 private:
  CDaoDatabase* m_pDatabase;
  std::u16string m_name;
  std::u16string m_sql;
  bool m_bOpen = false;
};
