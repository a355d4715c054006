/*
 * Logs singleton lookups that found none or several components, naming the wanted type only when
 * none was found.
 */
#include "core/singleton.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "platform/log/log.h"

namespace game::detail {

std::string ShortTypeName(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle returns a malloc'd buffer, so it must be released with std::free.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    // Cuts after the last "::", so "game::Observer" becomes "Observer".
    const std::size_t scope = name.rfind("::");
    return scope == std::string::npos ? name : name.substr(scope + 2);
}

void ReportSingletonLookup(std::size_t found, const std::type_info& type) {
    if (found > 1)
        engine::Log::Error("В сцене найдено несколько синглтонов.");
    else if (found == 0)
        engine::Log::Error("В сцене не найдено синглтона" + ShortTypeName(type));
}

}  // namespace game::detail
