#include "drive/scope.hpp"

namespace ozt::drive {

// TODO: the wildcard scope arrives with the case-folder work; until then nothing is admitted.
void Scope::allow_pattern(std::string) {}
void Scope::allow_directory(const std::filesystem::path &, bool) {}
void Scope::allow_file(const std::filesystem::path &) {}
bool Scope::is_allowed(const std::filesystem::path &) const { return false; }

} // namespace ozt::drive
