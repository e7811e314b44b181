/*
 * Keeps binary secrets in the Secret Service through libsecret's synchronous calls, where the pair
 * of service and account picks the item. Each call starts from a null GError; where a failure is
 * reported, text_of turns that error into the returned text and frees it. The methods share
 * nothing but the constant schema, so they need no order among themselves.
 */
#include "platform/keychain_secret.hpp"

#include <libsecret/secret.h>

namespace ozt::platform {
namespace {

const SecretSchema *schema() {
  // The attribute names must match those passed to the lookup, store and clear calls below, and
  // the entry with a null name ends the list. With SECRET_SCHEMA_NONE libsecret also matches items
  // by the schema's name, so a changed name would no longer find items stored under this one.
  static const SecretSchema kSchema = {"ved.udazidori.varazav.Password",
                                       SECRET_SCHEMA_NONE,
                                       {
                                           {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                           {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                           {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
                                       },
                                       0,
                                       nullptr,
                                       nullptr,
                                       nullptr,
                                       nullptr,
                                       nullptr,
                                       nullptr,
                                       nullptr};
  return &kSchema;
}

// Takes the error over and answers its text.
std::string text_of(GError *error) {
  // The message belongs to the error, so it is copied before the error is freed. The fixed text
  // covers a call that failed without setting an error, which `set` can pass on.
  std::string text = error && error->message ? error->message : "The keychain failed.";
  if (error)
    g_error_free(error);
  return text;
}

} // namespace

std::expected<std::optional<std::string>, std::string>
SecretKeychain::get(const std::string &service, const std::string &account) {
  GError *error = nullptr;
  SecretValue *value = secret_password_lookup_binary_sync(
      schema(), nullptr, &error, "service", service.c_str(), "account", account.c_str(), nullptr);
  if (error)
    return std::unexpected(text_of(error));
  // No value and no error means that no such item exists: the answer is an empty optional, not a
  // failure.
  if (!value)
    return std::optional<std::string>();
  gsize length = 0;
  const gchar *bytes = secret_value_get(value, &length);
  // The bytes belong to `value`, so they are copied before the unref; the explicit length keeps
  // zero bytes inside the secret.
  std::string secret(bytes, length);
  secret_value_unref(value);
  return std::optional<std::string>(std::move(secret));
}

std::expected<void, std::string> SecretKeychain::set(const std::string &service,
                                                     const std::string &account,
                                                     const std::string &secret) {
  GError *error = nullptr;
  const std::string label = "Brivel OZT (" + account + ")";
  SecretValue *value = secret_value_new(secret.data(), static_cast<gssize>(secret.size()),
                                        "application/octet-stream");
  // An item with the same service and account is updated, not doubled. The label is only what
  // keychain programs display.
  const gboolean stored = secret_password_store_binary_sync(
      schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), value, nullptr, &error, "service",
      service.c_str(), "account", account.c_str(), nullptr);
  secret_value_unref(value);
  if (!stored || error)
    return std::unexpected(text_of(error));
  return {};
}

std::expected<void, std::string> SecretKeychain::remove(const std::string &service,
                                                        const std::string &account) {
  GError *error = nullptr;
  // FALSE without an error means there was nothing to delete, which is fine.
  (void)secret_password_clear_sync(schema(), nullptr, &error, "service", service.c_str(), "account",
                                   account.c_str(), nullptr);
  if (error)
    return std::unexpected(text_of(error));
  return {};
}

void SecretKeychain::warm(const std::string &service) {
  GError *error = nullptr;
  SecretValue *value = secret_password_lookup_binary_sync(schema(), nullptr, &error, "service",
                                                          service.c_str(), "account", "", nullptr);
  if (value)
    secret_value_unref(value); // not ours: no server origin is empty
  if (error)
    g_error_free(error); // the first real call meets the failure and reports it
}

std::expected<void, std::string> SecretKeychain::available() {
  GError *error = nullptr;
  // The flag makes this open a session too, so success means more than a name on the bus.
  SecretService *service = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &error);
  if (!service)
    return std::unexpected(text_of(error));
  g_object_unref(service);
  return {};
}

} // namespace ozt::platform
