// Build step: turns config/app.json, the window capability and the scripts the shell places
// into pages into the compiled-in application context (C++ source), so nothing of it is read
// from disk at run time. Invalid configuration fails the build.
//
//   gen_context <app.json> <capability.json> <bridge.js> <out context.cpp> <out bridge.inc>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <openssl/evp.h>

namespace {

using Json = nlohmann::ordered_json;

std::string read_file(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    throw std::runtime_error("cannot read " + path);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void write_file(const std::string &path, const std::string &text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out)
    throw std::runtime_error("cannot write " + path);
}

// A C++ string literal of any bytes; octal escapes never run into the next character.
std::string literal(const std::string &text) {
  std::string out = "\"";
  for (const unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '\n') {
      out += "\\n\"\n\"";
    } else if (c < 0x20 || c >= 0x7f || c == '?') {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\%03o", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

std::string sha256_source(const std::string &text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (EVP_Digest(text.data(), text.size(), digest, &size, EVP_sha256(), nullptr) != 1)
    throw std::runtime_error("SHA-256 failed");
  unsigned char b64[64];
  const int n = EVP_EncodeBlock(b64, digest, static_cast<int>(size));
  return "'sha256-" + std::string(reinterpret_cast<char *>(b64), n) + "'";
}

const Json &need(const Json &object, const char *key) {
  if (!object.is_object() || !object.contains(key))
    throw std::runtime_error(std::string("missing key \"") + key + "\"");
  return object.at(key);
}

std::string text(const Json &object, const char *key) {
  const Json &v = need(object, key);
  if (!v.is_string())
    throw std::runtime_error(std::string("\"") + key + "\" must be a string");
  return v.get<std::string>();
}

double number(const Json &object, const char *key) {
  const Json &v = need(object, key);
  if (!v.is_number())
    throw std::runtime_error(std::string("\"") + key + "\" must be a number");
  return v.get<double>();
}

// A count of bytes: a whole number above 0, written as an unsigned literal.
std::string byte_count(const Json &object, const char *key) {
  const Json &v = need(object, key);
  if (!v.is_number_unsigned() || v.get<std::uint64_t>() == 0)
    throw std::runtime_error(std::string("\"") + key + "\" must be a whole number of bytes");
  return std::to_string(v.get<std::uint64_t>()) + "ull";
}

bool flag(const Json &object, const char *key, bool fallback) {
  if (!object.contains(key))
    return fallback;
  if (!object.at(key).is_boolean())
    throw std::runtime_error(std::string("\"") + key + "\" must be true or false");
  return object.at(key).get<bool>();
}

std::string texts(const Json &array) {
  if (!array.is_array())
    throw std::runtime_error("expected a list of texts");
  std::string out = "{";
  for (const auto &item : array) {
    if (!item.is_string())
      throw std::runtime_error("expected a list of texts");
    out += literal(item.get<std::string>()) + ", ";
  }
  return out + "}";
}

std::string number_text(double v) {
  std::ostringstream out;
  out << v;
  return out.str();
}

std::string generate(const Json &app, const Json &capability, const std::string &script_hash) {
  std::ostringstream out;
  out << "// Generated from config/ by tools/gen_context.cpp. Do not edit.\n"
      << "#include \"base/context.hpp\"\n\n"
      << "extern const ozt::base::AssetEntry kOztAssets[];\n"
      << "extern const std::size_t kOztAssetCount;\n\n"
      << "namespace ozt::base {\n\n"
      << "std::string compiled_default_server() {\n  return "
      << literal(text(need(app, "service"), "defaultServer")) << ";\n}\n\n";
  const Json &fetched = need(need(app, "service"), "fetchedFiles");
  out << "FetchedFileBudget compiled_fetched_file_budget() {\n  return {"
      << byte_count(fetched, "fileBytes") << ", " << byte_count(fetched, "sessionBytes")
      << "};\n}\n\n"
      << "AppContext make_app_context() {\n"
      << "  AppContext c;\n";
  out << "  c.identity = {" << literal(text(app, "productName")) << ", "
      << literal(text(app, "version")) << ", " << literal(text(app, "identifier")) << "};\n";
  const Json &package = need(app, "package");
  out << "  c.package = {" << literal(text(package, "name")) << ", "
      << literal(text(app, "version")) << ", " << literal(text(package, "description")) << ", "
      << literal(text(package, "packageName")) << ", " << texts(need(package, "authors")) << "};\n";
  for (const auto &w : need(app, "windows")) {
    const bool title_visible = !flag(w, "hiddenTitle", false);
    out << "  c.windows.push_back(DeclaredWindow{WindowSpec{" << literal(text(w, "label")) << ", "
        << literal(text(w, "url")) << ", " << literal(text(w, "title")) << ", "
        << number_text(number(w, "width")) << ", " << number_text(number(w, "height")) << ", "
        << number_text(number(w, "minWidth")) << ", " << number_text(number(w, "minHeight")) << ", "
        << (title_visible ? "true" : "false") << "}, "
        << (flag(w, "dragDropEnabled", true) ? "true" : "false") << ", "
        << (flag(w, "create", true) ? "true" : "false") << "});\n";
  }
  const Json &security = need(app, "security");
  for (const auto &directive : need(security, "csp")) {
    if (!directive.is_array() || directive.size() < 2 || !directive[0].is_string())
      throw std::runtime_error("each csp entry is [directive, source, ...]");
    Json sources(directive.begin() + 1, directive.end());
    out << "  c.csp.push_back({" << literal(directive[0].get<std::string>()) << ", "
        << texts(sources) << "});\n";
  }
  out << "  c.script_hashes = {" << literal(script_hash) << "};\n";
  const Json &asset = need(security, "assetProtocol");
  if (flag(asset, "enable", false))
    out << "  c.asset_scope = " << texts(need(asset, "scope")) << ";\n";
  const Json &updater = need(need(app, "plugins"), "updater");
  out << "  c.updater = {" << texts(need(updater, "endpoints")) << ", "
      << literal(text(updater, "pubkey")) << ", "
      << literal(text(need(updater, "windows"), "installMode")) << "};\n";
  if (!flag(capability, "local", false))
    throw std::runtime_error("the capability must be for local pages only");
  out << "  c.capability = {" << literal(text(capability, "identifier")) << ", "
      << texts(need(capability, "windows")) << ", " << texts(need(capability, "permissions"))
      << "};\n";
  out << "  c.assets = AssetTable({kOztAssets, kOztAssetCount});\n"
      << "  return c;\n}\n\n} // namespace ozt::base\n";
  return out.str();
}

} // namespace

int main(int argc, char **argv) {
  if (argc != 6) {
    std::cerr << "usage: gen_context <app.json> <capability.json> <bridge.js> <context.cpp> "
                 "<bridge.inc>\n";
    return 2;
  }
  try {
    const Json app = Json::parse(read_file(argv[1]));
    const Json capability = Json::parse(read_file(argv[2]));
    std::string bridge = read_file(argv[3]);
    while (!bridge.empty() && (bridge.back() == '\n' || bridge.back() == ' '))
      bridge.pop_back();
    write_file(argv[4], generate(app, capability, sha256_source(bridge)));
    write_file(argv[5], "// Generated from src/desktop/bridge.js. Do not edit.\n"
                        "inline constexpr std::string_view kBridgeScript =\n" +
                            literal(bridge) + ";\n");
  } catch (const std::exception &e) {
    std::cerr << "gen_context: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
