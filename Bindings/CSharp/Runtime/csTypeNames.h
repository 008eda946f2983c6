#pragma once
// The declared types as the argument-null messages name them, for the core types that
// both libraries take. A library adds its own types in its header, inside namespace cs:
//     CS_TYPE_NAME("zek::qmfx::FileSettings", zek::qmfx::FileSettings);
// A check of a type without a name does not compile.

#include <cstddef>
#include <map>
#include <vector>

namespace zek {
class BoundingBox;
class Color3f;
class Color4f;
class CoreComponent;
class Globals;
class Image;
class InitializationOptions;
class Instance;
class LogManager;
class Mat4d;
class Plane;
class PropertySetCollection;
class Ray;
class RefCountedObject;
class SharedMemorySymmetricTensor;
class Str;
class SymmetricTensor;
class Variant;
class Vec2d;
class Vec2f;
class Vec3d;
class Vec3f;
} // namespace zek

namespace cs {

template <typename T>
struct TypeName;

#define CS_TYPE_NAME(text, ...)                     \
    template <>                                     \
    struct TypeName<__VA_ARGS__> {                  \
        static constexpr const char* value = text; \
    }

CS_TYPE_NAME("zek::BoundingBox", zek::BoundingBox);
CS_TYPE_NAME("zek::Color3f", zek::Color3f);
CS_TYPE_NAME("zek::Color4f", zek::Color4f);
CS_TYPE_NAME("zek::CoreComponent", zek::CoreComponent);
CS_TYPE_NAME("zek::Globals", zek::Globals);
CS_TYPE_NAME("zek::Image", zek::Image);
CS_TYPE_NAME("zek::InitializationOptions", zek::InitializationOptions);
CS_TYPE_NAME("zek::Instance", zek::Instance);
CS_TYPE_NAME("zek::LogManager", zek::LogManager);
CS_TYPE_NAME("zek::Mat4d", zek::Mat4d);
CS_TYPE_NAME("zek::Plane", zek::Plane);
// Both libraries take collections (case properties, the core's own exports).
CS_TYPE_NAME("zek::PropertySetCollection", zek::PropertySetCollection);
CS_TYPE_NAME("zek::Ray", zek::Ray);
CS_TYPE_NAME("zek::RefCountedObject", zek::RefCountedObject);
CS_TYPE_NAME("zek::SharedMemorySymmetricTensor", zek::SharedMemorySymmetricTensor);
CS_TYPE_NAME("zek::Str", zek::Str);
CS_TYPE_NAME("zek::SymmetricTensor", zek::SymmetricTensor);
CS_TYPE_NAME("zek::Variant", zek::Variant);
CS_TYPE_NAME("zek::Vec2d", zek::Vec2d);
CS_TYPE_NAME("zek::Vec2f", zek::Vec2f);
CS_TYPE_NAME("zek::Vec3d", zek::Vec3d);
CS_TYPE_NAME("zek::Vec3f", zek::Vec3f);

// The standard containers, as SWIG spells them.
CS_TYPE_NAME("std::vector< int >", std::vector<int>);
CS_TYPE_NAME("std::vector< unsigned int >", std::vector<unsigned int>);
CS_TYPE_NAME("std::vector< unsigned char >", std::vector<unsigned char>);
CS_TYPE_NAME("std::vector< size_t >", std::vector<size_t>);
CS_TYPE_NAME("std::vector< std::vector< unsigned int > >", std::vector<std::vector<unsigned int>>);
CS_TYPE_NAME("std::vector< std::vector< double > >", std::vector<std::vector<double>>);
CS_TYPE_NAME("std::vector< double >", std::vector<double>);
CS_TYPE_NAME("std::vector< double const * >", std::vector<const double*>);
CS_TYPE_NAME("std::vector< float >", std::vector<float>);
CS_TYPE_NAME("std::vector< bool >", std::vector<bool>);
CS_TYPE_NAME("std::vector< zek::Str >", std::vector<zek::Str>);
CS_TYPE_NAME("std::vector< zek::Color3f >", std::vector<zek::Color3f>);
CS_TYPE_NAME("std::vector< zek::Color4f >", std::vector<zek::Color4f>);
CS_TYPE_NAME("std::vector< zek::Vec3d >", std::vector<zek::Vec3d>);
CS_TYPE_NAME("std::vector< zek::Vec2f >", std::vector<zek::Vec2f>);
CS_TYPE_NAME("std::vector< zek::Vec3f >", std::vector<zek::Vec3f>);
CS_TYPE_NAME("std::vector< zek::Variant >", std::vector<zek::Variant>);
CS_TYPE_NAME("std::map< zek::Str,zek::Str,std::less< zek::Str > >", std::map<zek::Str, zek::Str>);

} // namespace cs
