/*
 * Reads each adapter's first address and gateway through GetAdaptersInfo, or through a test reader
 * when one is set, and picks the local IP from that list.
 */
#include <winsock2.h>
#include <iphlpapi.h>

#include "framework/careline/adapter_list.h"

#include "common/core/caught_trace.h"
#include "common/core/locked.h"

namespace cb {

namespace {

Locked<std::function<bool(std::vector<AdapterEntry>&)>> reader_for_testing;

bool ReadSystemAdapters(std::vector<AdapterEntry>& adapters) {
  ULONG size = 0;
  if (GetAdaptersInfo(nullptr, &size) != ERROR_BUFFER_OVERFLOW || size == 0) return false;
  // The list can grow between the two calls: try a few times.
  for (int attempt = 0; attempt < 3; ++attempt) {
    std::vector<unsigned char> buffer(size);
    auto* first = reinterpret_cast<IP_ADAPTER_INFO*>(buffer.data());
    const ULONG result = GetAdaptersInfo(first, &size);
    // The failed call has written the size now needed into size, so the next attempt allocates
    // enough.
    if (result == ERROR_BUFFER_OVERFLOW) continue;
    if (result != NO_ERROR) return false;
    adapters.clear();
    for (const IP_ADAPTER_INFO* a = first; a != nullptr; a = a->Next) {
      // The texts are copied, since the buffer goes when the function returns.
      adapters.push_back({a->IpAddressList.IpAddress.String, a->GatewayList.IpAddress.String});
    }
    return true;
  }
  return false;
}

}  // namespace

bool ReadAdapterList(std::vector<AdapterEntry>& adapters) {
  // Works on its own copy, so replacing the reader meanwhile doesn't disturb this call.
  const std::function<bool(std::vector<AdapterEntry>&)> reader = reader_for_testing.Get();
  try {
    return reader ? reader(adapters) : ReadSystemAdapters(adapters);
  } catch (...) {
    TraceCaught("ReadAdapterList");
    return false;
  }
}

std::string LocalIpOfAdapters(const std::vector<AdapterEntry>& adapters) {
  for (const AdapterEntry& adapter : adapters) {
    if (!adapter.gateway.empty() && adapter.gateway != "0.0.0.0") return adapter.ip_address;
  }
  return {};
}

void SetAdapterListForTesting(std::function<bool(std::vector<AdapterEntry>&)> reader) {
  reader_for_testing.Set(std::move(reader));
}

}  // namespace cb
