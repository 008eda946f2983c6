#pragma once
// The call log and scripting shared by the recording OpenGL tables: every call is kept with its
// arguments; a test scripts answers per slot name (hooks, queued results) and reads the log.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

namespace qdltest {

// One argument as passed: integers (booleans, enums, ids), floating-point values or pointers.
// A `const char*` argument also keeps a copy of its text.
struct GLArg {
    enum Kind { INTEGER, REAL, POINTER };
    Kind kind = INTEGER;
    std::int64_t integer = 0;
    double real = 0.0;
    const void* pointer = nullptr;
    std::string text;
};

struct GLCall {
    int slot = 0;
    std::string name;
    std::vector<GLArg> args;
    // The value the slot returns; hooks may change it.
    std::int64_t result = 0;
    // What a slot hands over by pointer: the joined source of glShaderSource, the bytes of
    // glBufferData.
    std::string data;

    std::int64_t i(size_t n) const;
    std::uint64_t u(size_t n) const;
    double f(size_t n) const;
    const void* p(size_t n) const;
    const std::string& text(size_t n) const;
    // An output pointer argument, for a hook to write through.
    template <typename T>
    T* out(size_t n) const
    {
        return static_cast<T*>(const_cast<void*>(p(n)));
    }
    // "glBindBuffer(34963, 0)"; pointers read "ptr" or "null".
    std::string str() const;
};

class GLCallRecorder {
public:
    typedef std::function<void(GLCall&)> Hook;

    GLCallRecorder();
    virtual ~GLCallRecorder();

    const std::deque<GLCall>& calls() const { return m_calls; }
    std::vector<std::string> callNames() const;
    std::vector<std::string> callTexts() const;
    std::vector<GLCall> callsNamed(const std::string& name) const;
    size_t count(const std::string& name) const;
    void clearCalls();

    // Runs after the built-in answer of the slot; replaces an earlier hook of that name.
    void onCall(const std::string& name, Hook hook);
    // The next calls of that slot return these values, one each, after the hooks.
    void scriptReturns(const std::string& name, std::vector<std::int64_t> values);

    template <typename Tuple>
    GLCall& record(int slot, const char* name, const Tuple& args)
    {
        GLCall call;
        call.slot = slot;
        call.name = name;
        std::apply([&call](const auto&... a) { (call.args.push_back(toArg(a)), ...); }, args);
        m_calls.push_back(call);
        return m_calls.back();
    }
    // Built-in answer, hook, scripted result: in that order.
    void respond(GLCall& call);

protected:
    void setBuiltin(const std::string& name, Hook hook);

private:
    template <typename T>
    static GLArg toArg(T value)
    {
        GLArg arg;
        if constexpr (std::is_pointer<T>::value) {
            arg.kind = GLArg::POINTER;
            arg.pointer = static_cast<const void*>(value);
            if constexpr (std::is_same<T, const char*>::value) {
                if (value) arg.text = value;
            }
        } else if constexpr (std::is_floating_point<T>::value) {
            arg.kind = GLArg::REAL;
            arg.real = static_cast<double>(value);
        } else {
            arg.kind = GLArg::INTEGER;
            arg.integer = static_cast<std::int64_t>(value);
        }
        return arg;
    }

    std::deque<GLCall> m_calls;
    std::map<std::string, Hook> m_builtins;
    std::map<std::string, Hook> m_hooks;
    std::map<std::string, std::deque<std::int64_t> > m_returns;
};

// Turns a recorded result into the slot's result type.
template <typename R>
struct GLCallResult {
    static R get(const GLCall& call) { return static_cast<R>(call.result); }
};
template <>
struct GLCallResult<void> {
    static void get(const GLCall&) {}
};

} // namespace qdltest
