#pragma once
// The options the core is started with.

namespace zek {

class InitializationOptions {
public:
    // What a failed assertion does. The fixed underlying type keeps any int value defined.
    enum FailedAssertAction : int {
        FAILED_ASSERT_CONTINUE = 0,
        FAILED_ASSERT_THROW_EXCEPTION = 1,
        FAILED_ASSERT_CONSOLE = 2,
        FAILED_ASSERT_DIALOG = 3
    };

    // Failed assertions show the dialog.
    InitializationOptions();

    FailedAssertAction failedAssertAction() const { return m_failedAssertAction; }
    // Kept as given, also a value outside the enumeration; whoever starts with the
    // options reports such a value.
    void setFailedAssertAction(FailedAssertAction action) { m_failedAssertAction = action; }

private:
    FailedAssertAction m_failedAssertAction;
};

} // namespace zek
