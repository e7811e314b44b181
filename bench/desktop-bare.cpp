// The reference for the desktop benchmarks: a bare WebKitGTK window that loads the same built
// page from disk through a custom scheme, with no bridge, no policy and no asset table. With
// --ipc it also answers a plain "ipc" reply handler (an echo) and runs the round-trip and
// 10 MB measurements in its page, printing them as one JSON line. With --page it loads that
// page of the folder (a path with its query, such as "index.html?view=prefs") instead of
// index.html, and with --size it takes that size instead of 880 x 600. With --note it runs that
// script as the document starts and prints "shown <ms since 1970>" when the script sets
// window.__benchShown.
//
//   desktop-bare <web/dist> [--ipc <round trips> <answer bytes>] [--page <page>] [--size <w> <h>]
//                [--note <script>]

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <webkit2/webkit2.h>

namespace {

std::string dist;
std::string big_answer;

void serve(WebKitURISchemeRequest *request, gpointer) {
  std::string path = webkit_uri_scheme_request_get_path(request);
  if (path.empty() || path == "/")
    path = "/index.html";
  std::ifstream in(dist + path, std::ios::binary);
  std::ostringstream body;
  body << in.rdbuf();
  auto *text = new std::string(body.str());
  GBytes *bytes = g_bytes_new_with_free_func(
      text->data(), text->size(), [](gpointer p) { delete static_cast<std::string *>(p); }, text);
  GInputStream *stream = g_memory_input_stream_new_from_bytes(bytes);
  const char *type = path.ends_with(".html")  ? "text/html"
                     : path.ends_with(".js")  ? "text/javascript"
                     : path.ends_with(".css") ? "text/css"
                     : path.ends_with(".svg") ? "image/svg+xml"
                                              : "application/octet-stream";
  webkit_uri_scheme_request_finish(request, stream, static_cast<gint64>(g_bytes_get_size(bytes)),
                                   type);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

gboolean echo(WebKitUserContentManager *, JSCValue *value, WebKitScriptMessageReply *reply,
              gpointer) {
  char *text = jsc_value_to_string(value);
  const bool big = std::string(text) == "big";
  g_free(text);
  const std::string answer =
      big ? "{\"ok\":true,\"value\":\"" + big_answer + "\"}" : "{\"ok\":true,\"value\":null}";
  JSCValue *out = jsc_value_new_string(jsc_value_get_context(value), answer.c_str());
  webkit_script_message_reply_return_value(reply, out);
  g_object_unref(out);
  return TRUE;
}

// The 4.1 API hands plain messages over as a WebKitJavascriptResult.
void done(WebKitUserContentManager *, WebKitJavascriptResult *result, gpointer) {
  char *text = jsc_value_to_string(webkit_javascript_result_get_js_value(result));
  std::printf("%s\n", text);
  std::fflush(stdout);
  g_free(text);
}

void print_load_time(GObject *view, GAsyncResult *result, gpointer) {
  JSCValue *value =
      webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, nullptr);
  if (value) {
    char *text = jsc_value_to_string(value);
    std::printf("load %s\n", text);
    std::fflush(stdout);
    g_free(text);
    g_object_unref(value);
  }
}

} // namespace

int main(int argc, char **argv) {
  if (argc < 2) {
    std::fprintf(
        stderr,
        "usage: desktop-bare <dist> [--ipc <n> <bytes>] [--page <page>] [--size <w> <h>]\n");
    return 2;
  }
  dist = argv[1];
  int rounds = 0;
  std::string page = "index.html";
  int width = 880, height = 600;
  std::string note;
  for (int i = 2; i < argc; i++) {
    const std::string flag = argv[i];
    if (flag == "--ipc" && i + 2 < argc) {
      rounds = std::atoi(argv[++i]);
      big_answer.assign(static_cast<std::size_t>(std::atol(argv[++i])), 'x');
    } else if (flag == "--page" && i + 1 < argc) {
      page = argv[++i];
    } else if (flag == "--note" && i + 1 < argc) {
      note = argv[++i];
    } else if (flag == "--size" && i + 2 < argc) {
      width = std::atoi(argv[++i]);
      height = std::atoi(argv[++i]);
    }
  }
  gtk_init(&argc, &argv);
  WebKitWebContext *context = webkit_web_context_new();
  webkit_web_context_register_uri_scheme(context, "ozt", serve, nullptr, nullptr);
  webkit_security_manager_register_uri_scheme_as_secure(
      webkit_web_context_get_security_manager(context), "ozt");
  WebKitUserContentManager *content = webkit_user_content_manager_new();
  webkit_user_content_manager_register_script_message_handler_with_reply(content, "ipc", nullptr);
  g_signal_connect(content, "script-message-with-reply-received::ipc", G_CALLBACK(echo), nullptr);
  webkit_user_content_manager_register_script_message_handler(content, "done");
  g_signal_connect(content, "script-message-received::done", G_CALLBACK(done), nullptr);
  if (!note.empty()) {
    webkit_user_content_manager_register_script_message_handler(content, "shown");
    g_signal_connect(
        content, "script-message-received::shown",
        G_CALLBACK(+[](WebKitUserContentManager *, WebKitJavascriptResult *result, gpointer) {
          char *text = jsc_value_to_string(webkit_javascript_result_get_js_value(result));
          std::printf("shown %s\n", text);
          std::fflush(stdout);
          g_free(text);
        }),
        nullptr);
    // The note only sets a property: handed on at once, as the page's own setter.
    const std::string script = "Object.defineProperty(window, '__benchShown', {set(v) {"
                               " window.webkit.messageHandlers.shown.postMessage(String(v)); }});" +
                               note + ";";
    WebKitUserScript *user =
        webkit_user_script_new(script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, user);
    webkit_user_script_unref(user);
  }
  GtkWidget *window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), width, height);
  GtkWidget *view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                            "user-content-manager", content, nullptr));
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  g_signal_connect(
      view, "load-changed", G_CALLBACK(+[](WebKitWebView *v, WebKitLoadEvent event, gpointer data) {
        if (event != WEBKIT_LOAD_FINISHED)
          return;
        const char *load = "performance.timeOrigin + "
                           "performance.getEntriesByType('navigation')[0].loadEventEnd";
        webkit_web_view_evaluate_javascript(v, load, -1, nullptr, nullptr, nullptr, print_load_time,
                                            nullptr);
        const int n = GPOINTER_TO_INT(data);
        if (n <= 0)
          return;
        const std::string bench =
            "(async () => { const ipc = window.webkit.messageHandlers.ipc;"
            "const times = [];"
            "for (let i = 0; i < " +
            std::to_string(n) +
            " / 10; i++) {"
            "  const s = performance.now();"
            "  for (let j = 0; j < 10; j++)"
            "    JSON.parse(await ipc.postMessage(JSON.stringify({cmd: 'x', args: {}})));"
            "  times.push((performance.now() - s) / 10); }"
            "const bigMs = []; let big = '';"
            "for (let i = 0; i < 5; i++) { const s = performance.now();"
            "  big = JSON.parse(await ipc.postMessage('big')).value;"
            "  bigMs.push(performance.now() - s); }"
            "window.webkit.messageHandlers.done.postMessage(JSON.stringify("
            "{times, bigMs, bigLength: big.length})); })()";
        webkit_web_view_evaluate_javascript(v, bench.c_str(), -1, nullptr, nullptr, nullptr,
                                            nullptr, nullptr);
      }),
      GINT_TO_POINTER(rounds));
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), ("ozt://localhost/" + page).c_str());
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
