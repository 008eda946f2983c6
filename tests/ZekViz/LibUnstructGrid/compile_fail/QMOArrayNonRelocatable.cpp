// Must not compile: std::string may point into itself (its short-string
// buffer), so QMOArray, which moves elements as raw bytes, refuses it.
#include "QMOTemplateArray.h"

#include <string>

int main()
{
    QMOArray<std::string, const std::string&> arr;
    arr.Add(std::string("x"));
    return arr.GetSize();
}
