#include "platform/ui/PathComponent.h"

std::u16string OnePathComponent(std::u16string_view name) {
  std::u16string component;
  component.reserve(name.size());
  for (char16_t c : name) component += (c == u'/' || c == u'\\' || c == 0) ? u'_' : c;
  if (component.empty() || component == u"." || component == u"..") component.insert(0, 1, u'_');
  return component;
}
