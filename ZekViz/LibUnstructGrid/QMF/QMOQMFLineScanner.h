#pragma once
// QMFLineScanner: reads the numbers of an ASCII data line one after another
// as the C library's wide formatted input reads "%d" and "%f" (white space
// skipped before each), by the C locale's rules whatever the process locale.
// A number that cannot be read leaves the cursor where it was, so every
// later read fails too, as a scan stops at its first failed conversion.

class QMFLineScanner {
public:
    // The text must stay alive and terminated while the scanner is used.
    explicit QMFLineScanner(const wchar_t* pText) : m_p(pText), m_bStopped(false) {}

    // A decimal integer with optional sign; values beyond int saturate.
    bool NextInt(int* piValue);
    // A real in any form of "%f" (fixed, exponent, hexadecimal, inf, nan).
    bool NextFloat(float* pfValue);

private:
    const wchar_t* m_p;
    bool m_bStopped;
};
