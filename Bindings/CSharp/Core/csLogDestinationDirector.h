#pragma once
// The log destination that managed code implements: log calls the connected managed
// callback with the address of the very event it was given (borrowed for the call);
// targetName cannot be supplied and always throws. The callback is stored atomically:
// connecting from one thread while another logs is safe. Connecting null brings back
// the unconnected behaviour. Counted like every destination: a logger that holds it
// keeps it, and its callback, after the managed proxy's delete_LogDestination.

#include "zekLogDestination.h"

#include <atomic>
#include <stdexcept>
#include <string>

namespace Swig {

// The marker base of the objects whose virtual members managed code implements.
class Director {
public:
    virtual ~Director() {}
};

class DirectorException : public std::exception {
public:
    explicit DirectorException(std::string message) : m_message(std::move(message)) {}
    const char* what() const noexcept override { return m_message.c_str(); }

private:
    std::string m_message;
};

// "Attempt to invoke pure virtual method " followed by the method's name.
class DirectorPureVirtualException : public DirectorException {
public:
    explicit DirectorPureVirtualException(const char* method)
        : DirectorException(std::string("Attempt to invoke pure virtual method ") + method)
    {
    }
};

} // namespace Swig

class SwigDirector_LogDestination : public zek::LogDestination, public Swig::Director {
public:
    using LogCallback = void (*)(void* event);

    SwigDirector_LogDestination();
    ~SwigDirector_LogDestination() override;

    zek::Str targetName() const override;
    void log(const zek::LogEvent& event) override;

    void swig_connect_director(LogCallback log);

private:
    std::atomic<LogCallback> m_log;
};
