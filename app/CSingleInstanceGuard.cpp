#include "app/CSingleInstanceGuard.h"

CSingleInstanceGuard::CSingleInstanceGuard(const std::u16string& mutexName) {
  m_hMutex = NamedMutex::Create(mutexName, m_dwLastError);
}

CSingleInstanceGuard::~CSingleInstanceGuard() {
  if (m_hMutex) {
    delete m_hMutex;
    m_hMutex = nullptr;
  }
}
