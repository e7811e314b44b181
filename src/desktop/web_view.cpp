#include "desktop/web_view.hpp"

#include <cstdlib>
#include <memory>
#include <string_view>

#include "desktop/bridge.hpp"
#include "desktop/caret_rest.hpp"
#include "desktop/drops.hpp"
#include "desktop/gtk_shell.hpp"
#include "desktop/page_fonts.hpp"
#include "desktop/schemes.hpp"
#include "platform/graphics.hpp"
#include "platform/launcher.hpp"

namespace ozt::desktop {

using platform::cache_dir_for;
using platform::draw_without_compositing;
using platform::open_with_system;

namespace {

std::string scheme_of(const char *uri) {
  if (!uri)
    return {};
  GText scheme(g_uri_parse_scheme(uri));
  return scheme ? scheme.get() : "";
}

// Schemes a frame of the page may show; everything else is refused.
bool frame_scheme_allowed(const std::string &scheme) {
  return scheme == kAppScheme || scheme == kAssetScheme || scheme == "about" || scheme == "data" ||
         scheme == "blob";
}

// Web links leave the program: a click on one opens the system browser instead.
void open_link_outside(const char *uri, bool user_gesture) {
  const std::string scheme = scheme_of(uri);
  if (!user_gesture || (scheme != "http" && scheme != "https" && scheme != "mailto"))
    return;
  open_with_system(uri, nullptr); // nobody to tell of a failure: the page has moved on
}

gboolean on_decide_policy(WebKitWebView *, WebKitPolicyDecision *decision,
                          WebKitPolicyDecisionType type, gpointer) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
    auto *response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
    // A page replacing the app page (even a local file the scope admits) would be a window
    // without the bridge: only the app scheme may fill the main frame.
    if (webkit_response_policy_decision_is_main_frame_main_resource(response)) {
      WebKitURIRequest *request = webkit_response_policy_decision_get_request(response);
      if (scheme_of(webkit_uri_request_get_uri(request)) != kAppScheme) {
        webkit_policy_decision_ignore(decision);
        return TRUE;
      }
    }
    return FALSE;
  }
  auto *navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
  WebKitNavigationAction *action =
      webkit_navigation_policy_decision_get_navigation_action(navigation);
  const char *uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  const bool gesture = webkit_navigation_action_is_user_gesture(action);
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    open_link_outside(uri, gesture);
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  if (frame_scheme_allowed(scheme_of(uri)))
    return FALSE;
  open_link_outside(uri, gesture);
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

// Keeps the editing entries of the built-in context menu and drops those that navigate,
// download or open windows.
gboolean on_context_menu(WebKitWebView *, WebKitContextMenu *menu, GdkEvent *,
                         WebKitHitTestResult *, gpointer) {
  GList *items = g_list_copy(webkit_context_menu_get_items(menu));
  for (GList *l = items; l; l = l->next) {
    auto *item = WEBKIT_CONTEXT_MENU_ITEM(l->data);
    switch (webkit_context_menu_item_get_stock_action(item)) {
    case WEBKIT_CONTEXT_MENU_ACTION_COPY:
    case WEBKIT_CONTEXT_MENU_ACTION_CUT:
    case WEBKIT_CONTEXT_MENU_ACTION_PASTE:
    case WEBKIT_CONTEXT_MENU_ACTION_DELETE:
    case WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL:
    case WEBKIT_CONTEXT_MENU_ACTION_SPELLING_GUESS:
    case WEBKIT_CONTEXT_MENU_ACTION_NO_GUESSES_FOUND:
    case WEBKIT_CONTEXT_MENU_ACTION_IGNORE_SPELLING:
    case WEBKIT_CONTEXT_MENU_ACTION_LEARN_SPELLING:
    case WEBKIT_CONTEXT_MENU_ACTION_INPUT_METHODS:
    case WEBKIT_CONTEXT_MENU_ACTION_UNICODE:
    case WEBKIT_CONTEXT_MENU_ACTION_INSERT_EMOJI:
    case WEBKIT_CONTEXT_MENU_ACTION_PASTE_AS_PLAIN_TEXT:
    case WEBKIT_CONTEXT_MENU_ACTION_NO_ACTION:
      break;
    default:
      webkit_context_menu_remove(menu, item);
    }
  }
  g_list_free(items);
  return webkit_context_menu_get_n_items(menu) == 0; // nothing left: show no menu
}

gboolean on_permission_request(WebKitWebView *, WebKitPermissionRequest *request, gpointer) {
  webkit_permission_request_deny(request); // no camera, location, web notifications...
  return TRUE;
}

GtkWidget *on_create(WebKitWebView *, WebKitNavigationAction *, gpointer) {
  return nullptr; // new windows come only from the window commands
}

// window.close() in a page, or WebDriver closing a window: the same road as the close button.
void on_view_close(WebKitWebView *view, GtkShell *shell) {
  if (ShellWindow *w = shell->find(view))
    shell->close_requested(*w);
}

void on_web_process_terminated(WebKitWebView *view, WebKitWebProcessTerminationReason, gpointer) {
  webkit_web_view_reload(view); // a crashed page comes back rather than leaving a blank window
}

WebKitWebView *on_automation_create_view(WebKitAutomationSession *, GtkShell *shell) {
  return shell->first_view();
}

void on_automation_started(WebKitWebContext *, WebKitAutomationSession *session, GtkShell *shell) {
  WebKitApplicationInfo *info = webkit_application_info_new();
  webkit_application_info_set_name(info, shell->context().package.package_name.c_str());
  webkit_application_info_set_version(info, 0, 1, 34);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_automation_create_view), shell);
}

gboolean on_input(GtkWidget *, GdkEvent *, gpointer) {
  program_caret_rest().wake();
  return FALSE; // the page still gets the event
}

// Without a GPU, compositing costs a window at rest a redraw of the whole view for each change
// (a running clock, a pulse, a caret) and tens of MB per web process; drawing straight into
// the view repaints only what changed. With one, WebKit's own choice stands. Decided once.
bool plain_drawing() {
  static const bool plain =
      draw_without_compositing("/dev/dri", std::getenv("LIBGL_ALWAYS_SOFTWARE"));
  return plain;
}

gboolean relax_size(gpointer data) {
  auto *view = static_cast<GtkWidget *>(data);
  const int min_width = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(view), "ozt-min-width"));
  const int min_height = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(view), "ozt-min-height"));
  gtk_widget_set_size_request(view, min_width, min_height);
  g_object_unref(view);
  return G_SOURCE_REMOVE;
}

} // namespace

GRef<WebKitWebContext> make_web_context(GtkShell &shell, bool automation) {
  const auto data = shell.app_data_dir() / "webview";
  const auto cache = cache_dir_for(shell.context().identity.identifier) / "webview";
  auto manager = GRef<WebKitWebsiteDataManager>::adopt(WEBKIT_WEBSITE_DATA_MANAGER(
      g_object_new(WEBKIT_TYPE_WEBSITE_DATA_MANAGER, "base-data-directory", data.c_str(),
                   "base-cache-directory", cache.c_str(), nullptr)));
  auto context = GRef<WebKitWebContext>::adopt(
      webkit_web_context_new_with_website_data_manager(manager.get()));
  register_schemes(shell, context.get());
  if (automation) {
    webkit_web_context_set_automation_allowed(context.get(), TRUE);
    g_signal_connect(context.get(), "automation-started", G_CALLBACK(on_automation_started),
                     &shell);
  }
  return context;
}

WebKitWebView *create_web_view(GtkShell &shell, ShellWindow &window, WebKitWebContext *context,
                               bool automation) {
  window.content = GRef<WebKitUserContentManager>::adopt(webkit_user_content_manager_new());
  install_bridge(shell, window);
  if (const std::string &fonts = machine_font_sheet(); !fonts.empty()) {
    WebKitUserStyleSheet *sheet =
        webkit_user_style_sheet_new(fonts.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                    WEBKIT_USER_STYLE_LEVEL_USER, nullptr, nullptr);
    webkit_user_content_manager_add_style_sheet(window.content.get(), sheet);
    webkit_user_style_sheet_unref(sheet);
  }
  WebKitSettings *settings = webkit_settings_new_with_settings(
      "enable-developer-extras", automation, "javascript-can-open-windows-automatically", FALSE,
      "allow-file-access-from-file-urls", FALSE, "allow-universal-access-from-file-urls", FALSE,
      "enable-back-forward-navigation-gestures", FALSE, "enable-html5-local-storage", TRUE,
      "enable-write-console-messages-to-stdout", FALSE, nullptr);
  if (plain_drawing())
    webkit_settings_set_hardware_acceleration_policy(settings,
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  auto *view = WEBKIT_WEB_VIEW(g_object_new(
      WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", window.content.get(),
      "settings", settings, "is-controlled-by-automation", automation, nullptr));
  g_object_unref(settings);
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
  g_signal_connect(view, "context-menu", G_CALLBACK(on_context_menu), nullptr);
  g_signal_connect(view, "permission-request", G_CALLBACK(on_permission_request), nullptr);
  g_signal_connect(view, "create", G_CALLBACK(on_create), nullptr);
  g_signal_connect(view, "close", G_CALLBACK(on_view_close), &shell);
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(on_web_process_terminated), nullptr);
  for (const char *input : {"key-press-event", "button-press-event", "focus-in-event"})
    g_signal_connect(view, input, G_CALLBACK(on_input), nullptr);
  program_caret_rest().wake();
  if (window.file_drops)
    accept_file_drops(shell, window, GTK_WIDGET(view));
  return view;
}

void size_view(ShellWindow &window, const base::WindowSpec &spec) {
  GtkWidget *view = GTK_WIDGET(window.view);
  // The window grows around the view (and the menu bar); after the first layout the view may
  // shrink down to the minimum size.
  gtk_widget_set_size_request(view, static_cast<int>(spec.width), static_cast<int>(spec.height));
  g_object_set_data(G_OBJECT(view), "ozt-min-width",
                    GINT_TO_POINTER(static_cast<int>(spec.min_width)));
  g_object_set_data(G_OBJECT(view), "ozt-min-height",
                    GINT_TO_POINTER(static_cast<int>(spec.min_height)));
  g_idle_add_full(G_PRIORITY_LOW, relax_size, g_object_ref(view), nullptr);
}

void forget_web_view(ShellWindow &window) {
  if (window.content)
    g_signal_handlers_disconnect_matched(window.content.get(), G_SIGNAL_MATCH_DATA, 0, 0, nullptr,
                                         nullptr, &window);
  if (window.view)
    g_signal_handlers_disconnect_matched(window.view, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr,
                                         &window);
}

std::string event_script(const std::string &event, const Json &payload) {
  std::string script = "window.__ozt&&window.__ozt.__dispatch(";
  write_json_string(script, event);
  script += ',';
  write_json(script, payload);
  script += ')';
  return script;
}

void evaluate(ShellWindow &window, const std::string &script) {
  webkit_web_view_evaluate_javascript(window.view, script.data(),
                                      static_cast<gssize>(script.size()), nullptr, nullptr, nullptr,
                                      nullptr, nullptr);
}

void evaluate_then(ShellWindow &window, const std::string &script, std::function<void()> done) {
  evaluate_then_value(window, script, [done = std::move(done)](bool) { done(); });
}

void evaluate_then_value(ShellWindow &window, const std::string &script,
                         std::function<void(bool)> done) {
  auto *then = new std::function<void(bool)>(std::move(done));
  webkit_web_view_evaluate_javascript(
      window.view, script.data(), static_cast<gssize>(script.size()), nullptr, nullptr, nullptr,
      +[](GObject *view, GAsyncResult *result, gpointer data) {
        const std::unique_ptr<std::function<void(bool)>> then(
            static_cast<std::function<void(bool)> *>(data));
        GError *error = nullptr;
        bool yes = false;
        if (JSCValue *value =
                webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error)) {
          yes = jsc_value_is_boolean(value) && jsc_value_to_boolean(value);
          g_object_unref(value);
        }
        if (error)
          g_error_free(error); // a page that threw or went away has run its script all the same
        (*then)(yes);
      },
      then);
}

} // namespace ozt::desktop
