// Raw-data resources of a module.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace cb {

// The bytes of the raw-data resource `name` (ASCII letters upper-cased first)
// of `module`; "" when there is none. A plain name is looked up as RT_RCDATA,
// then as "RCDATA_" + name and "STRING_" + name; a name with the prefix
// "RCDATA_" is looked up as RT_RCDATA only, one with "STRING_" as RT_RCDATA
// and then as a resource of the custom type "String".
std::string LoadResourceData(std::string_view name, HMODULE module);

}  // namespace cb
