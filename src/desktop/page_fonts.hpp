#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace ozt::desktop {

// The page's interface and fixed-width font stacks, as its style sheet declares them.
inline constexpr std::string_view kPageFont =
    R"(-apple-system, BlinkMacSystemFont, "SF Pro Text", "Segoe UI Variable Text", "Segoe UI", system-ui, sans-serif)";
inline constexpr std::string_view kPageMono =
    R"("SF Mono", ui-monospace, Menlo, Consolas, monospace)";

// A user style sheet that gives the page's stacks without the families `installed` drops from
// them, or an empty text when it drops none.
std::string page_font_sheet(const std::function<std::string(std::string_view)> &installed);

// Starts working out this machine's sheet on a thread of its own: asking fontconfig takes some
// milliseconds, and the windows need it only as their first view is made.
void prepare_page_font_sheet();

// This machine's sheet, waiting for it if it is still being worked out. Main thread.
const std::string &machine_font_sheet();

} // namespace ozt::desktop
