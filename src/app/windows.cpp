/*
 * Builds the descriptions of the windows opened at run time and applies the rules for opening,
 * focusing and closing them. A window's label is its identity: open_or_focus looks it up in the
 * shell, and the "case-" prefix lets the event rules count case windows. No state is kept here;
 * the shell's current labels are read each time. Closing main while a case window is open only
 * hides it, and it returns when the last case window is destroyed.
 */
#include "app/windows.hpp"

#include "support/form.hpp"

namespace ozt::app {
namespace {

using support::percent_encode;

// Shared by case_window_spec and the places that test labels, so a change here keeps building,
// counting and closing in step.
constexpr std::string_view kCasePrefix = "case-";

bool is_label_byte(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_';
}

} // namespace

std::string sanitize_label(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    if (is_label_byte(static_cast<unsigned char>(c)))
      out.push_back(c);
  }
  return out;
}

base::WindowSpec case_window_spec(const std::string &matter_id, const std::string &title) {
  // The label carries the sanitised id and the URL the whole id, encoded: "A/7" gives the label
  // "case-A7", while the query still stands for all of "A/7".
  return base::WindowSpec{std::string(kCasePrefix) + sanitize_label(matter_id),
                          "index.html?view=case&matter=" + percent_encode(matter_id),
                          title,
                          1440,
                          900,
                          1040,
                          640,
                          true};
}

base::WindowSpec item_window_spec(const std::string &matter_id, const std::string &kind,
                                  const std::string &id, const std::string &title) {
  // Matter "m1", kind "doc" and id "9" give "item-m1-doc-9". The "item-" start keeps these windows
  // out of the case count.
  return base::WindowSpec{"item-" + sanitize_label(matter_id) + "-" + sanitize_label(kind) + "-" +
                              sanitize_label(id),
                          "index.html?view=item&matter=" + percent_encode(matter_id) +
                              "&kind=" + percent_encode(kind) + "&id=" + percent_encode(id),
                          title,
                          1180,
                          820,
                          720,
                          480,
                          true,
                          true};
}

base::WindowSpec spare_window_spec() {
  // An item window's size, so that taking it changes nothing the page has laid out.
  return base::WindowSpec{"", "index.html?view=spare", "", 1180, 820, 720, 480, true, false};
}

base::WindowSpec new_case_window_spec() {
  return base::WindowSpec{"newcase", "index.html?view=newcase", "New Case", 1180, 780, 940, 620,
                          true};
}

base::WindowSpec settings_window_spec(const std::optional<std::string> &pane,
                                      const std::optional<std::string> &matter_id) {
  std::string url = "index.html?view=prefs";
  // An absent pane or matter leaves its key out of the query; a present but empty one still adds
  // the key.
  if (pane)
    url += "&pane=" + percent_encode(*pane);
  if (matter_id)
    url += "&matter=" + percent_encode(*matter_id);
  return base::WindowSpec{"prefs", std::move(url), "Settings", 860, 620, 760, 520, false};
}

std::expected<void, std::string> open_or_focus(base::Shell &shell, const base::WindowSpec &spec) {
  if (shell.has_window(spec.label)) {
    shell.show_and_focus(spec.label);
    return {};
  }
  return shell.build_window(spec);
}

void focus_main(base::Shell &shell) {
  if (shell.has_window("main"))
    shell.show_and_focus("main");
}

std::expected<void, std::string> new_case_window(base::Shell &shell) {
  return open_or_focus(shell, new_case_window_spec());
}

std::expected<void, std::string> settings_window(base::Shell &shell,
                                                 const std::optional<std::string> &pane,
                                                 const std::optional<std::string> &matter_id) {
  auto spec = settings_window_spec(pane, matter_id);
  // The shell frees the label of a window whose page still holds its close, so the new
  // window never waits for the old one's pending saves.
  if (shell.has_window(spec.label))
    shell.request_close(spec.label, base::CloseCause::User);
  // Built directly rather than through open_or_focus, which would only focus a window it found
  // open and leave it at its old pane.
  return shell.build_window(spec);
}

std::size_t count_case_windows(const base::Shell &shell) {
  std::size_t count = 0;
  for (const auto &label : shell.window_labels()) {
    if (label.starts_with(kCasePrefix))
      ++count;
  }
  return count;
}

bool on_window_event(base::Shell &shell, const std::string &label, base::WindowEvent event) {
  switch (event) {
  case base::WindowEvent::CloseRequested:
    // With one case window open, closing main hides it and answers false. With none open the close
    // goes ahead.
    if (label == "main" && count_case_windows(shell) > 0) {
      shell.hide_window(label);
      return false;
    }
    return true;
  case base::WindowEvent::Destroyed:
    // The count reaches 0 only once the shell no longer lists the destroyed label. Main may have
    // been hidden by open_case or by the close rule above, and without this step it would stay
    // hidden after the last case.
    if (label.starts_with(kCasePrefix) && count_case_windows(shell) == 0)
      focus_main(shell);
    return true;
  }
  return true;
}

} // namespace ozt::app
