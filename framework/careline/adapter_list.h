// The network adapters as NetworkControl::GetLocalIP reads them, behind a
// seam so tests can give any list. Nothing here throws.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace cb {

// One adapter: its first IP address and its first gateway, dotted texts.
struct AdapterEntry {
  std::string ip_address;
  std::string gateway;
};

// The adapters in the order GetAdaptersInfo lists them; false when the list
// can't be read.
bool ReadAdapterList(std::vector<AdapterEntry>& adapters);

// The IP address of the first adapter whose gateway is neither empty nor
// "0.0.0.0"; "" when none qualifies.
std::string LocalIpOfAdapters(const std::vector<AdapterEntry>& adapters);

// Test seam: replaces ReadAdapterList; an empty function restores it.
void SetAdapterListForTesting(std::function<bool(std::vector<AdapterEntry>&)> reader);

}  // namespace cb
