/*
 * Turns a call by name into a call of the matching C++ function, and that function's result into a
 * reply. dispatch_command finds the name in a fixed table and runs the command either on the
 * calling thread or in one of two thread pools. On both ways run_guarded catches exceptions,
 * with_args reads the arguments in order, and an answer() overload shapes the result. A body may
 * instead return Later and reply through a callback of its own. The argument specs that drive the
 * reading also produce the description in command_table, so the two cannot drift apart.
 */
#include "app/dispatch.hpp"

#include <exception>
#include <functional>
#include <memory>
#include <tuple>

#include "app/save_commands.hpp"
#include "app/services.hpp"
#include "app/web_launcher.hpp"
#include "app/window_commands.hpp"
#include "drive/commands.hpp"
#include "server/commands.hpp"
#include "support/task_pool.hpp"
#include "transfer/commands.hpp"

namespace ozt::app {
namespace {

// Argument kinds, each read through base::ArgReader so every command words its failures alike.
struct Text {
  // The kind is a compile-time constant for command_table, key is the argument's name in the call,
  // and type is what with_args reserves room for. A new argument kind needs these three and
  // read().
  static constexpr ArgKind kind = ArgKind::Text;
  const char *key;
  using type = std::string;
  auto read(const base::ArgReader &r) const { return r.text(key); }
};
struct OptText {
  static constexpr ArgKind kind = ArgKind::OptionalText;
  const char *key;
  using type = std::optional<std::string>;
  // The result is itself an optional, so with_args ends up with one optional inside another: the
  // outer says the argument was read, the inner whether it holds a text.
  auto read(const base::ArgReader &r) const { return r.optional_text(key); }
};
struct Value {
  static constexpr ArgKind kind = ArgKind::Json;
  const char *key;
  using type = Json;
  auto read(const base::ArgReader &r) const { return r.value(key); }
};
struct OptValue {
  static constexpr ArgKind kind = ArgKind::OptionalJson;
  const char *key;
  using type = std::optional<Json>;
  auto read(const base::ArgReader &r) const { return r.optional_value(key); }
};
struct Bytes {
  static constexpr ArgKind kind = ArgKind::Bytes;
  const char *key;
  using type = std::vector<std::uint8_t>;
  auto read(const base::ArgReader &r) const { return r.bytes(key); }
};

// The overloads let with_args treat all bodies alike: the body's return type selects one. Here an
// error becomes the JSON form of an AppError.
base::Reply answer(base::CommandResult result) {
  if (result)
    return base::Reply{true, std::move(*result)};
  return base::Reply{false, result.error().to_json()};
}

// A text error is sent as a plain JSON string, not as an object like the errors of the overload
// above.
base::Reply answer(base::TextResult result) {
  if (result)
    return base::Reply{true, std::move(*result)};
  return base::Reply{false, Json(std::move(result.error()))};
}

// For bodies that have already built their reply, such as the one of api_request.
base::Reply answer(base::Reply reply) { return reply; }

// What a body returns when it has taken the call's answer over and gives it later itself.
struct Later {};
// The empty optional tells dispatch_command to send nothing.
[[nodiscard]] std::optional<base::Reply> answer(Later) { return std::nullopt; }

// The call's answer, for a body that gives it later and from any thread.
std::function<void(base::CommandResult)> answer_later(const base::Call &call) {
  // Copies the reply function and not the call, because an immediate command's call is gone once
  // dispatch_command returns. A body that returns Later must see to it that this function gets
  // called, as nothing else answers the page.
  return [reply = call.reply](base::CommandResult result) { reply(answer(std::move(result))); };
}

// Reads the arguments in the listed order; the first failure ends the command with its text.
// Answers nothing when the body answers later.
template <class Body, class... Specs>
[[nodiscard]] std::optional<base::Reply> with_args(const base::Call &call, Body body,
                                                   Specs... specs) {
  const base::ArgReader reader(call);
  // Each value sits in an optional, so it can start empty and be filled when its turn comes.
  std::tuple<std::optional<typename Specs::type>...> values;
  std::string failure;
  auto read_one = [&](auto &slot, const auto &spec) {
    // The failure text doubles as the stop flag, so the reader's errors must not be empty. If both
    // root and file of drive_add cannot be read, only the error about root is reported.
    if (!failure.empty())
      return;
    auto got = spec.read(reader);
    if (got)
      slot = std::move(*got);
    else
      failure = std::move(got.error());
  };
  // A fold over the comma operator runs from left to right, which is what keeps the reading in the
  // listed order.
  std::apply([&](auto &...slots) { (read_one(slots, specs), ...); }, values);
  if (!failure.empty())
    return base::Reply{false, Json(failure)};
  // With no failure each slot is filled, so all can be dereferenced. They are passed as lvalues,
  // which is why the bodies take their arguments as auto &. The return type is spelled out because
  // answer() gives a Reply for some bodies and an optional for Later.
  return std::apply(
      [&](auto &...slots) -> std::optional<base::Reply> { return answer(body(*slots...)); },
      values);
}

// Task commands run in one of two lanes: those that wait on the service (or on the session,
// which a refresh holds across the network) apart from those that work on this computer.
enum class Kind { Immediate, Task, NetworkTask };

// Hides the differing argument lists behind one function type, so all commands fit in one vector.
struct Command {
  std::string_view name;
  Kind kind;
  std::vector<ArgSpec> args;
  // An empty result means the body gives the answer itself later.
  std::function<std::optional<base::Reply>(base::Shell &, const Services &, const base::Call &)>
      run;
};

// A command whose arguments are read by `specs`, in order, and handed to `body` after the shell,
// the services and the call; the same specs describe the command in `command_table`.
template <class Body, class... Specs>
Command command(std::string_view name, Kind kind, Body body, Specs... specs) {
  // Both pack expansions keep the order of the specs, so args lists the arguments as the body
  // receives them. The stored function holds copies of the body and specs, since it outlives this
  // call.
  return Command{
      name,
      kind,
      {ArgSpec{specs.key, Specs::kind}...},
      [body, specs...](base::Shell &shell, const Services &services, const base::Call &call) {
        // Capturing by reference is enough here, because with_args calls this lambda before it
        // returns.
        return with_args(
            call, [&](auto &...values) { return body(shell, services, call, values...); },
            specs...);
      }};
}

// Grouped by name length, in the order names are compared within each length. Built on first
// use, so nothing depends on the order in which files start up.
const std::vector<Command> &commands() {
  // The table does not change once built, so find_command can hand out pointers into it, and pool
  // tasks may keep them after dispatch_command has returned. C++ builds a local static once even
  // when several threads arrive together.
  static const std::vector<Command> table = {
      // length 8
      command(
          "api_meta", Kind::NetworkTask,
          [](base::Shell &, const Services &, const base::Call &, auto &server) {
            return server::api_meta(server);
          },
          Text{"server"}),
      command(
          "open_web", Kind::NetworkTask,
          [](base::Shell &s, const Services &v, const base::Call &, auto &path) {
            // Takes the auth state, so it belongs in the network lane: a wait for the session then
            // holds up neither the calling thread nor the drive work.
            return open_web(s, v.auth, path);
          },
          Text{"path"}),
      // length 9
      command(
          "open_case", Kind::Immediate,
          [](base::Shell &s, const Services &, const base::Call &, auto &matter, auto &title) {
            return open_case(s, matter, title);
          },
          Text{"matterId"}, Text{"title"}),
      command(
          "open_item", Kind::Immediate,
          [](base::Shell &s, const Services &, const base::Call &, auto &matter, auto &kind,
             auto &id, auto &title) { return open_item(s, matter, kind, id, title); },
          Text{"matterId"}, Text{"kind"}, Text{"id"}, Text{"title"}),
      command("lock_idle", Kind::NetworkTask,
              [](base::Shell &s, const Services &v, const base::Call &) {
                // Has no arguments to read. The session it works on may be held by a refresh,
                // hence the network lane.
                return server::lock_idle(s, v.auth, v.keychain);
              }),
      command(
          "drive_add", Kind::Task,
          [](base::Shell &, const Services &v, const base::Call &, auto &root, auto &subfolder,
             auto &file) { return drive::drive_add(v.scope, root, subfolder, file); },
          Text{"root"}, Text{"subfolder"}, Text{"file"}),
      // length 10
      command("show_cases", Kind::Immediate,
              [](base::Shell &s, const Services &, const base::Call &) { return show_cases(s); }),
      command(
          "api_stream", Kind::NetworkTask,
          [](base::Shell &s, const Services &v, const base::Call &, auto &id, auto &path,
             auto &body) { return transfer::api_stream(s, v.auth, v.keychain, id, path, body); },
          Text{"id"}, Text{"path"}, Value{"body"}),
      command(
          "api_upload", Kind::NetworkTask,
          [](base::Shell &s, const Services &v, const base::Call &, auto &id, auto &matter,
             auto &file, auto &fields) {
            // Uses the local file as well as the service; the waiting on the service decides the
            // lane.
            return transfer::api_upload(s, v.scope, v.auth, v.keychain, v.upload_pause, id, matter,
                                        file, fields);
          },
          Text{"id"}, Text{"matterId"}, Text{"file"}, Value{"fields"}),
      command(
          "drive_path", Kind::Immediate,
          [](base::Shell &, const Services &v, const base::Call &, auto &root, auto &rel) {
            return drive::drive_path(v.scope, root, rel);
          },
          Text{"root"}, Text{"relativePath"}),
      command(
          "drive_text", Kind::Task,
          [](base::Shell &, const Services &v, const base::Call &, auto &root, auto &rel) {
            // Extracting text from a document can take long, so it runs in a pool, while
            // drive_path above answers on the calling thread.
            return drive::drive_text(v.scope, root, rel);
          },
          Text{"root"}, Text{"relativePath"}),
      command(
          "drive_read", Kind::Task,
          [](base::Shell &, const Services &v, const base::Call &, auto &root, auto &rel) {
            return drive::drive_read(v.scope, root, rel);
          },
          Text{"root"}, Text{"relativePath"}),
      command(
          "open_prefs", Kind::Immediate,
          [](base::Shell &s, const Services &, const base::Call &, auto &pane, auto &matter) {
            // Both arguments arrive as std::optional and may be empty, so open_prefs has to cope
            // with either one alone or with neither.
            return open_prefs(s, pane, matter);
          },
          OptText{"pane"}, OptText{"matterId"}),
      // length 11
      command(
          "drive_allow", Kind::Immediate,
          [](base::Shell &s, const Services &v, const base::Call &, auto &root) {
            return drive::drive_allow(s, v.scope, root);
          },
          Text{"root"}),
      command(
          "api_request", Kind::NetworkTask,
          [](base::Shell &, const Services &v, const base::Call &c, auto &method, auto &path,
             auto &body) {
            if (c.with_ahead)
              return server::api_request_with_ahead(v.auth, v.keychain, method, path, body);
            // A lambda's return statements must agree in type, so this result is turned into a
            // Reply here to match the branch above.
            return answer(server::api_request(v.auth, v.keychain, method, path, body));
          },
          Text{"method"}, Text{"path"}, OptValue{"body"}),
      command(
          "drive_write", Kind::Task,
          [](base::Shell &, const Services &v, const base::Call &, auto &root, auto &rel,
             auto &text) { return drive::drive_write(v.scope, root, rel, text); },
          Text{"root"}, Text{"relativePath"}, Text{"text"}),
      // length 12
      command(
          "auth_restore", Kind::NetworkTask,
          [](base::Shell &, const Services &v, const base::Call &, auto &server) {
            return server::auth_restore(v.auth, v.keychain, server);
          },
          Text{"server"}),
      command(
          "auth_sign_in", Kind::NetworkTask,
          [](base::Shell &s, const Services &v, const base::Call &c, auto &server) {
            return server::auth_sign_in(s, v.auth, v.keychain, server, v.sign_in_limits, c.window);
          },
          Text{"server"}),
      command(
          "drive_status", Kind::Task,
          [](base::Shell &, const Services &v, const base::Call &, auto &root) {
            return drive::drive_status(v.scope, root);
          },
          Text{"root"}),
      command(
          "drive_reveal", Kind::Immediate,
          [](base::Shell &s, const Services &v, const base::Call &c, auto &root, auto &rel) {
            // The callback answers the page, so Later has to follow: returning a result here as
            // well would answer the call twice.
            drive::drive_reveal(s, v.scope, root, rel, answer_later(c));
            return Later{};
          },
          Text{"root"}, Text{"relativePath"}),
      command("print_window", Kind::Immediate,
              [](base::Shell &s, const Services &, const base::Call &c) {
                // Takes the window from the call and not from an argument, so a page cannot name
                // another window.
                return print_window(s, base::Caller{c.window});
              }),
      // length 13
      command("auth_sign_out", Kind::NetworkTask,
              [](base::Shell &, const Services &v, const base::Call &) {
                return server::auth_sign_out(v.auth, v.keychain);
              }),
      command(
          "api_save_file", Kind::NetworkTask,
          [](base::Shell &, const Services &v, const base::Call &, auto &path, auto &dest) {
            return transfer::api_save_file(v.scope, v.auth, v.keychain, path, dest);
          },
          Text{"path"}, Text{"dest"}),
      command(
          "open_new_case", Kind::Immediate,
          [](base::Shell &s, const Services &, const base::Call &) { return open_new_case(s); }),
      command(
          "api_multipart", Kind::NetworkTask,
          [](base::Shell &, const Services &v, const base::Call &, auto &path, auto &file,
             auto &field) {
            return transfer::api_multipart(v.scope, v.auth, v.keychain, path, file, field);
          },
          Text{"path"}, Text{"file"}, Text{"field"}),
      // length 14
      command(
          "api_fetch_file", Kind::NetworkTask,
          [](base::Shell &, const Services &v, const base::Call &, auto &path) {
            return server::api_fetch_file(v.auth, v.keychain, path);
          },
          Text{"path"}),
      command(
          "save_text_file", Kind::Immediate,
          [](base::Shell &, const Services &v, const base::Call &, auto &dest, auto &text) {
            return save_text_file(v.scope, dest, text);
          },
          Text{"dest"}, Text{"text"}),
      // length 15
      command(
          "save_bytes_file", Kind::Immediate,
          [](base::Shell &, const Services &v, const base::Call &, auto &dest, auto &bytes) {
            return save_bytes_file(v.scope, dest, bytes);
          },
          Text{"dest"}, Bytes{"bytes"}),
      // length 17
      command(
          "drive_fingerprint", Kind::Task,
          [](base::Shell &, const Services &v, const base::Call &, auto &root, auto &rel) {
            // This is the longest name in the table and sets the upper bound in find_command.
            return drive::drive_fingerprint(v.scope, root, rel);
          },
          Text{"root"}, Text{"relativePath"}),
  };
  return table;
}

const Command *find_command(std::string_view name) {
  // These bounds are the shortest and longest names in the table, api_meta with 8 characters and
  // drive_fingerprint with 17. A command with a name outside them is not found until they are
  // widened.
  if (name.size() < 8 || name.size() > 17)
    return nullptr;
  for (const auto &command : commands()) {
    // The first match wins, so a second entry with the same name would appear in command_table but
    // not run.
    if (command.name.size() == name.size() && command.name == name)
      return &command;
  }
  return nullptr;
}

// One backstop per command: an exception that escapes a body still answers the page.
[[nodiscard]] std::optional<base::Reply> run_guarded(const Command &command, base::Shell &shell,
                                                     const Services &services,
                                                     const base::Call &call) {
  // Covers the body only until it returns. Work that a Later body leaves running has to report its
  // own failures through its callback.
  try {
    return command.run(shell, services, call);
  } catch (const std::exception &e) {
    // The exception's own text is passed on: one saying "disk full" answers "Unexpected failure:
    // disk full".
    return base::Reply{false, base::AppError::with_message(
                                  0, "internal", std::string("Unexpected failure: ") + e.what())
                                  .to_json()};
  } catch (...) {
    // Something thrown that is not a std::exception carries no text to pass on, so the message is
    // fixed.
    return base::Reply{false, base::AppError::make(0, "internal", "Unexpected failure.").to_json()};
  }
}

} // namespace

// Uses the same lookup as dispatch_command, so the two agree on which names exist.
bool is_command(std::string_view name) { return find_command(name) != nullptr; }

// Lists the commands in table order, each with its arguments in the order they are read.
std::vector<CommandSpec> command_table() {
  std::vector<CommandSpec> table;
  for (const auto &command : commands())
    table.push_back(CommandSpec{command.name, command.args});
  return table;
}

// Returns false only for an unknown name, and then nothing has been answered, which leaves that to
// the caller. True means the command was taken on, even if it fails or could not be started; the
// outcome then travels in the reply.
bool dispatch_command(base::Shell &shell, const Services &services, base::Call call) {
  const Command *command = find_command(call.name);
  if (!command)
    return false;
  if (command->kind == Kind::Immediate) {
    // Runs on the caller's thread and replies before returning, unless the body answers later. A
    // slow immediate command therefore blocks the caller.
    if (auto reply = run_guarded(*command, shell, services, call))
      call.reply(std::move(*reply));
    return true;
  }
  // Nothing waits for or cancels the task; it answers even if its window has gone meanwhile.
  // Shared so that the call can still be answered here when no thread can take it.
  auto shared = std::make_shared<base::Call>(std::move(call));
  // With separate pools, requests stuck on a slow service cannot use up the threads that
  // drive_text or drive_status need.
  auto &lane = command->kind == Kind::NetworkTask ? support::network_pool() : support::task_pool();
  // The services are copied because the task may run after the caller's reference has ended. The
  // shell is held by reference, so it must outlive the pool tasks, and commands such as open_web
  // use it from a pool thread.
  const auto started = lane.submit([&shell, services, command, shared] {
    if (auto reply = run_guarded(*command, shell, services, *shared))
      shared->reply(std::move(*reply));
  });
  // The call was moved into shared, so the reply has to go through it. No task was queued in this
  // case, so this is the call's one answer.
  if (!started)
    shared->reply(base::Reply{
        false, base::AppError::with_message(0, "internal",
                                            "The command could not be started: " + started.error())
                   .to_json()});
  return true;
}

} // namespace ozt::app
