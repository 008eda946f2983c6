#pragma once
// The declared types as the argument-null messages name them, for the core types that
// both libraries take. A library adds its own types in its header, inside namespace cs:
//     CS_TYPE_NAME("zek::qmfx::FileSettings", zek::qmfx::FileSettings);
// A check of a type without a name does not compile.

#include <vector>

namespace zek {
class CoreComponent;
class Globals;
class InitializationOptions;
class Instance;
class LogManager;
class RefCountedObject;
class Str;
} // namespace zek

namespace cs {

template <typename T>
struct TypeName;

#define CS_TYPE_NAME(text, ...)                     \
    template <>                                     \
    struct TypeName<__VA_ARGS__> {                  \
        static constexpr const char* value = text; \
    }

CS_TYPE_NAME("zek::CoreComponent", zek::CoreComponent);
CS_TYPE_NAME("zek::Globals", zek::Globals);
CS_TYPE_NAME("zek::InitializationOptions", zek::InitializationOptions);
CS_TYPE_NAME("zek::Instance", zek::Instance);
CS_TYPE_NAME("zek::LogManager", zek::LogManager);
CS_TYPE_NAME("zek::RefCountedObject", zek::RefCountedObject);
CS_TYPE_NAME("zek::Str", zek::Str);
CS_TYPE_NAME("std::vector< zek::Str >", std::vector<zek::Str>);

} // namespace cs
