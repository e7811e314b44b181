#pragma once

#include <nlohmann/json.hpp>

namespace ozt {

// Command results keep the member order they were built in: fixed records are written in their
// documented order, and free-form objects are built from sorted maps, so their keys ascend.
using Json = nlohmann::ordered_json;

} // namespace ozt
