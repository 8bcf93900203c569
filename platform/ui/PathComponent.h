#pragma once
#include <string>
#include <string_view>

// A name made safe as one component of a path: separators and NULs become '_',
// and "", "." and ".." get a '_' in front.
std::u16string OnePathComponent(std::u16string_view name);
