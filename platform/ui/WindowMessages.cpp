#include "platform/ui/WindowMessages.h"

#include <map>
#include <mutex>
#include <string>

UINT RegisterWindowMessageW(std::u16string_view name) {
  static std::mutex mutex;
  static std::map<std::u16string, UINT, std::less<>> ids;
  if (name.empty()) return 0;
  std::lock_guard lock(mutex);
  auto it = ids.find(name);
  if (it != ids.end()) return it->second;
  UINT id = 0xC000 + static_cast<UINT>(ids.size());
  ids.emplace(std::u16string(name), id);
  return id;
}
