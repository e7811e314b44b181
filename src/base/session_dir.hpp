#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>

namespace ozt::base {

// The system temporary directory: $TMPDIR when set, else the system's, else "/tmp".
std::filesystem::path system_temp_dir();
// "<temp>/brivel-ozt-<pid>", computed afresh at each call; creates nothing.
std::filesystem::path session_temp_dir();
// Removes the session directory and everything below it, and starts a new generation of
// SessionFiles; links are removed, never followed; every failure is ignored.
void remove_session_temp_dir();
// What the files fetched into the session directory hold, counted in memory as each fetch
// reserves room before it writes, so that fetches side by side share one budget. Every removal
// of the directory starts a new generation holding nothing; a fetch asked in an earlier one can
// reserve, create and keep nothing more. Any thread.
class SessionFiles {
public:
  enum class Reserved { Ok, Full, Ended };
  // The current generation, taken when a fetch is asked.
  [[nodiscard]] static std::uint64_t generation();
  // Adds `bytes` to what `generation` holds unless the total would pass `limit`.
  [[nodiscard]] static Reserved reserve(std::uint64_t generation, std::uint64_t bytes,
                                        std::uint64_t limit);
  // Takes back what a fetch reserved and does not keep (nothing once its generation has ended).
  static void release(std::uint64_t generation, std::uint64_t bytes);
  // Runs `step` (creating or keeping a file) while `generation` is current and no removal can
  // run; false when the generation has ended, without running it.
  [[nodiscard]] static bool while_current(std::uint64_t generation,
                                          const std::function<void()> &step);
};

// Creates the session directory owner-only when it is missing. Refuses (false) when something
// other than a directory of ours stands at its path, such as a link planted there.
[[nodiscard]] bool ensure_session_temp_dir();

} // namespace ozt::base
