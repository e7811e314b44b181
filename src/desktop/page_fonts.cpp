/*
 * Works out which font stacks this machine needs overridden and keeps the resulting sheet for the
 * life of the process, computed once on another thread.
 */
#include "desktop/page_fonts.hpp"

#include <future>

#include "platform/fonts.hpp"

namespace ozt::desktop {
namespace {

std::shared_future<std::string> &sheet_future() {
  static std::shared_future<std::string> sheet;
  return sheet;
}

} // namespace

std::string page_font_sheet(const std::function<std::string(std::string_view)> &installed) {
  std::string rules;
  for (const auto &[property, stack] : {std::pair{"--font", kPageFont}, {"--mono", kPageMono}}) {
    const std::string kept = installed(stack);
    if (kept != stack)
      rules += std::string(property) + ": " + kept + " !important; ";
  }
  // Important in the user's origin, the one way a user sheet wins over the page's own rule.
  return rules.empty() ? std::string() : ":root { " + rules + "}";
}

void prepare_page_font_sheet() {
  // An invalid future means the work was never started, so repeated calls start it once. Keeping
  // the future also matters: a discarded one from std::async would block until the work ended.
  if (!sheet_future().valid())
    sheet_future() = std::async(std::launch::async, [] {
                       return page_font_sheet(platform::installed_font_stack);
                     }).share();
}

const std::string &machine_font_sheet() {
  prepare_page_font_sheet();
  return sheet_future().get();
}

} // namespace ozt::desktop
