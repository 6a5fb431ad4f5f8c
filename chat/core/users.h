// The user table: the own account in entry 0 and the other users online in
// the order of the user list, each row of the list being the entry of the
// same index. Window-free: the list's selection comes in and goes out as an
// index (-1 = nothing selected); the window copies it to and from the list.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace cb {

// One user. A new record is all zero with an empty name.
struct UserRecord {
  std::wstring Name;  // decoded from UTF-8
  std::int32_t Points = 0;
  std::int32_t Level = 0;       // PointsToLevel(Points)
  std::int32_t Credits = 0;     // the member currency 澜珠, own account only
  std::int32_t AdminLevel = 0;  // 0 = ordinary user; higher = administrator of that rank
  double MuteUntil = 0;         // date serial; 0 or a past moment = not muted
  double BurstStart = 0;        // start of the current one-minute sending window
  std::int32_t BurstCount = 0;  // messages sent in that window
  std::int32_t ProgramId = 0;
  std::int32_t Guest = 0;       // non-zero = guest account
  std::int32_t Background = 0;  // non-zero = in the background
};

// Entry 0 is the own account once a login was accepted; the table is empty
// before the first accepted login.
using Users = std::vector<UserRecord>;

// The number of the 18 thresholds 10, 1000, 2000, 3000, 5000, 7000, 10000,
// 20000, 30000, 40000, 60000, 80000, 100000, 200000, 400000, 600000, 800000
// and 1000000 that `points` reaches: 0 to 18; negative points are level 0.
std::int32_t PointsToLevel(std::int32_t points);

// A user who came online: appended, then moved towards the top in one pass
// from the new index down to 2 (entry i passes entry i - 1 when its admin
// level is higher, or when it is no guest and entry i - 1 is); entry 0 never
// moves. Returns the selection restored by name: the first entry named as the
// one `selected` named, or -1. Does nothing (and returns `selected`) while the
// table has no own account: a stranger must never become entry 0.
int AddOnlineUser(Users& users, UserRecord user, int selected);

// Where an offline notice left the table.
struct UserRemoval {
  int RemovedIndex = -1;  // the list row to delete; -1 when nobody matched
  int Selected = -1;      // the selection restored by name
};

// A user who went offline: the first entry from index 1 whose name and
// program id both match is removed. Entry 0, the own account, is never
// removed: the rest of the client takes it to be there.
UserRemoval RemoveOnlineUser(Users& users, std::wstring_view name, std::int32_t program_id, int selected);

// Sets the background flag of the first entry whose name and program id
// match. False when none does.
bool SetUserBackground(Users& users, std::wstring_view name, std::int32_t program_id, std::int32_t flag);

// The online counts: n users (own account included), b of entries 1 to n - 1
// in the background: "在线(" n - b ")  后台(" b ")  共(" n ")".
std::wstring OnlineCountsText(const Users& users);

// The own account's admin level; 0 while the table is empty.
std::int32_t OwnAdminLevel(const Users& users);

// True when the own account exists and its mute lasts beyond `now`; a mute
// end that is not a finite date in years 1..9999 is no mute.
bool IsOwnAccountMuted(const Users& users, double now);

}  // namespace cb
