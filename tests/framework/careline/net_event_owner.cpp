/*
 * Makes windows that turn each WM_NOTIFY into a copied record in one list shared by the whole test
 * program, with helpers that count and join those records and open loopback sockets. A window
 * procedure runs on the thread that created its window, so records are added only while that
 * thread handles messages; a test that waits must pump. winsock2.h comes first because windows.h
 * may otherwise bring in the older winsock.h, which clashes with it.
 */
#include <winsock2.h>

#include "tests/framework/careline/net_event_owner.h"

#include "tests/support/win/pump.h"

namespace cb::testing {

namespace {

// Not owned: it must be set back to nullptr before the watched control goes away, as the window
// procedure calls through it.
const NetworkControl* watched = nullptr;

LRESULT CALLBACK OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NOTIFY) {
    // Routed as any notification: through the header alone.
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    // Both pointers come from the same lParam, which works only while the NMHDR is the first
    // member of NetEvent.
    const auto* event = reinterpret_cast<const NetEvent*>(lParam);
    Seen().push_back({header->hwndFrom, header->idFrom, wParam, header->code, event->socket, event->value, event->data,
                      event->peer_address, event->peer_port, watched ? watched->GetClientSocket() : 0});
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

void WatchConnection(const NetworkControl* control) { watched = control; }

std::vector<SeenEvent>& Seen() {
  static std::vector<SeenEvent> seen;
  return seen;
}

HWND CreateRecordingOwner() {
  // The class is registered once per process, as a second registration under the same name would
  // fail. If the first fails, the kept 0 makes every later call give nullptr.
  static const ATOM atom = [] {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = OwnerProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"cb_network_owner";
    return RegisterClassW(&windowClass);
  }();
  return atom ? CreateWindowExW(0, L"cb_network_owner", L"", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr)
              : nullptr;
}

int CountCode(NetEventCode code) {
  int count = 0;
  for (const SeenEvent& e : Seen()) count += e.code == static_cast<UINT>(code);
  return count;
}

std::string JoinedData(NetEventCode code) {
  std::string bytes;
  for (const SeenEvent& e : Seen()) {
    if (e.code == static_cast<UINT>(code)) bytes += e.data;
  }
  return bytes;
}

std::uint16_t BoundPort(UINT_PTR s) {
  sockaddr_in where{};
  int size = sizeof where;
  if (getsockname(static_cast<SOCKET>(s), reinterpret_cast<sockaddr*>(&where), &size) != 0) return 0;
  return ntohs(where.sin_port);
}

UINT_PTR BindLoopback(int type) {
  const SOCKET s = socket(AF_INET, type, 0);
  // The port stays 0, which lets the system choose a free one; BoundPort then tells which. The
  // caller closes the socket.
  sockaddr_in where{};
  where.sin_family = AF_INET;
  where.sin_addr.s_addr = inet_addr("127.0.0.1");
  bind(s, reinterpret_cast<sockaddr*>(&where), sizeof where);
  return s;
}

std::string Pattern(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  return bytes;
}

void RecordedNetworkTest::SetUp() {
  // The list outlives each test, so records of the one before have to go.
  Seen().clear();
  owner_ = CreateRecordingOwner();
  ASSERT_NE(owner_, nullptr);
  net_.SetOwner(owner_);
  net_.SetId(121);
}

void RecordedNetworkTest::TearDown() {
  // Notifications still waiting are handled while their owner window exists.
  test::PumpUntilIdle();
  DestroyWindow(owner_);
}

}  // namespace cb::testing
