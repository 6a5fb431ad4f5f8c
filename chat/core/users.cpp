/*
 * Keeps the user table in the order the list shows and keeps the selection on the same person
 * while rows move. Adding and removing both note the selected name first, change the table, then
 * look the name up again, because indexes shift. Entry 0 is treated apart: sorting and removal
 * leave it alone, and the own-account queries read it. Nothing here locks, so callers must not let
 * two threads use one table at once.
 */
#include "chat/core/users.h"

#include <algorithm>
#include <array>
#include <utility>

#include "chat/core/chat_time.h"

namespace cb {
namespace {

constexpr std::array<std::int32_t, 18> kLevelThresholds = {10,     1000,   2000,   3000,   5000,   7000,
                                                           10000,  20000,  30000,  40000,  60000,  80000,
                                                           100000, 200000, 400000, 600000, 800000, 1000000};

// The index of the first entry with that name, or -1.
int FindByName(const Users& users, std::wstring_view name) {
  const auto found =
      std::find_if(users.begin(), users.end(), [&](const UserRecord& user) { return user.Name == name; });
  return found == users.end() ? -1 : static_cast<int>(found - users.begin());
}

// The name the list selection stands on, so that it can follow its user.
struct RememberedSelection {
  // Tells "nothing selected" apart from a selected user whose name is empty.
  bool Any = false;
  std::wstring Name;
};

RememberedSelection Remember(const Users& users, int selected) {
  if (selected < 0 || static_cast<std::size_t>(selected) >= users.size()) return {};
  return {true, users[static_cast<std::size_t>(selected)].Name};
}

// Only the name is compared, so if two entries share it the selection lands on the first, even
// when the other was selected.
int Restore(const Users& users, const RememberedSelection& remembered) {
  return remembered.Any ? FindByName(users, remembered.Name) : -1;
}

// The two tests are independent: a guest of level 1 and a non-guest of level 0 each outrank the
// other. It is therefore no valid ordering for std::sort.
bool Outranks(const UserRecord& user, const UserRecord& above) {
  return user.AdminLevel > above.AdminLevel || (user.Guest == 0 && above.Guest != 0);
}

}  // namespace

// The index of the first threshold above points equals the number reached, so the table must stay
// ascending. 999 gives 1, 1000 gives 2, and 1000000 gives 18.
std::int32_t PointsToLevel(std::int32_t points) {
  return static_cast<std::int32_t>(std::upper_bound(kLevelThresholds.begin(), kLevelThresholds.end(), points) -
                                   kLevelThresholds.begin());
}

int AddOnlineUser(Users& users, UserRecord user, int selected) {
  if (users.empty()) return selected;
  const RememberedSelection remembered = Remember(users, selected);
  users.push_back(std::move(user));
  // Stopping at 2 keeps entry 1 from passing the own account. With own, A and B of level 0, a new
  // administrator at index 3 swaps twice and ends at index 1.
  for (std::size_t i = users.size() - 1; i >= 2; --i) {
    if (Outranks(users[i], users[i - 1])) std::swap(users[i], users[i - 1]);
  }
  return Restore(users, remembered);
}

UserRemoval RemoveOnlineUser(Users& users, std::wstring_view name, std::int32_t program_id, int selected) {
  const RememberedSelection remembered = Remember(users, selected);
  UserRemoval removal;
  for (std::size_t i = 1; i < users.size(); ++i) {
    if (users[i].Name == name && users[i].ProgramId == program_id) {
      users.erase(users.begin() + static_cast<std::ptrdiff_t>(i));
      // The index from before the erase, which is still the row's position in the list.
      removal.RemovedIndex = static_cast<int>(i);
      break;
    }
  }
  removal.Selected = Restore(users, remembered);
  return removal;
}

bool SetUserBackground(Users& users, std::wstring_view name, std::int32_t program_id, std::int32_t flag) {
  // Unlike removal, this starts at entry 0, so the own account can be flagged, though
  // OnlineCountsText leaves that flag out.
  for (UserRecord& user : users) {
    if (user.Name == name && user.ProgramId == program_id) {
      user.Background = flag;
      return true;
    }
  }
  return false;
}

std::wstring OnlineCountsText(const Users& users) {
  const auto n = static_cast<long long>(users.size());
  // The size test keeps begin() + 1 from being formed on an empty table. Five users with two of
  // the others in the background give 3, 2 and 5.
  const long long b = users.size() < 2 ? 0 : std::count_if(users.begin() + 1, users.end(), [](const UserRecord& user) {
    return user.Background != 0;
  });
  return L"在线(" + std::to_wstring(n - b) + L")  后台(" + std::to_wstring(b) + L")  共(" + std::to_wstring(n) + L")";
}

std::int32_t OwnAdminLevel(const Users& users) { return users.empty() ? 0 : users.front().AdminLevel; }

// A mute end that is no usable date (NaN, 1e308 from a damaged payload) would
// otherwise mute the account for ever: it counts as no mute.
bool IsOwnAccountMuted(const Users& users, double now) {
  return !users.empty() && IsUsableDateSerial(users.front().MuteUntil) && users.front().MuteUntil > now;
}

}  // namespace cb
