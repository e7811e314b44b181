#pragma once

#include <sys/syscall.h>
#include <thread>
#include <type_traits>
#include <unistd.h>

namespace ozt::testing {

// Runs `fn` on a thread of its own with the user "nobody"'s rights, so permission checks bite
// even when the tests run as root. The raw system calls change that thread alone; it ends with
// `fn`. Without root, `fn` runs as it is.
template <class F> auto as_nobody(F fn) -> std::invoke_result_t<F &> {
  if (::geteuid() != 0)
    return fn();
  std::optional<std::invoke_result_t<F &>> out;
  std::thread worker([&] {
    constexpr long kNobody = 65534;
    if (::syscall(SYS_setgroups, 0, nullptr) != 0 ||
        ::syscall(SYS_setresgid, kNobody, kNobody, kNobody) != 0 ||
        ::syscall(SYS_setresuid, kNobody, kNobody, kNobody) != 0)
      std::abort();
    out.emplace(fn());
  });
  worker.join();
  return std::move(*out);
}

} // namespace ozt::testing
